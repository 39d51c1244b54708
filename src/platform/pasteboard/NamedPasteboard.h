#pragma once
#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace zeto {

// A pasteboard of its own name, apart from the desktop's clipboard and selections: what a drag
// writes, readable back by type. Boards live in this process until released. Main thread.
class NamedPasteboard {
public:
    // The type a file URL is written under.
    static const QString fileURLType;

    // The board of that name, made when it does not exist yet.
    static NamedPasteboard& withName(const QString& name);
    // Forgets the board; a later withName makes an empty one.
    static void releaseGlobally(const QString& name);

    QString name() const { return name_; }
    void clearContents();
    // Writes each object's representations; false when there is nothing to write.
    bool writeObjects(const QMimeData& data);
    QStringList types() const;
    // The URLs on the board, only file URLs when asked.
    QList<QUrl> readURLs(bool fileURLsOnly) const;
    std::optional<QString> string(const QString& type) const;

private:
    explicit NamedPasteboard(const QString& name);
    QString name_;
    std::unique_ptr<QMimeData> contents_;
};

}  // namespace zeto
