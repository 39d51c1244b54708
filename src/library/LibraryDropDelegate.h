#pragma once
#include <QList>
#include <QUrl>
#include <QVariant>
#include <functional>

class QMimeData;

namespace zeto {

// Turns a drag over the library into at most one document to convert.
class LibraryDropDelegate {
public:
    LibraryDropDelegate(std::function<void(bool)> setTargeted,
                        std::function<void(const QUrl&)> onDrop, std::function<void()> alert);

    // Accepted when it carries at least one file URL.
    bool validate(const QMimeData* data) const;
    void entered();
    void exited();
    // Hides the overlay first; false when the drop carries no file URL. Otherwise the first item
    // that names a PDF, EPUB or DOCX goes to onDrop, or the alert sounds.
    bool perform(const QMimeData* data);
    bool perform(const QList<QVariant>& items);

private:
    std::function<void(bool)> setTargeted_;
    std::function<void(const QUrl&)> onDrop_;
    std::function<void()> alert_;
};

}  // namespace zeto
