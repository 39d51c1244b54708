/*
 * Keeps pasteboards by name within this process, each holding its data in a QMimeData. withName
 * creates a board on first use and returns the same one until releaseGlobally deletes it.
 */
#include "platform/pasteboard/NamedPasteboard.h"

#include <QHash>

namespace zeto {
namespace {

QHash<QString, NamedPasteboard*>& boards() {
    static QHash<QString, NamedPasteboard*> all;
    return all;
}

}  // namespace

const QString NamedPasteboard::fileURLType = QStringLiteral("text/uri-list");

NamedPasteboard::NamedPasteboard(const QString& name)
    : name_(name), contents_(std::make_unique<QMimeData>()) {}

NamedPasteboard& NamedPasteboard::withName(const QString& name) {
    // The subscript inserts a null pointer for a new name, and the reference lets the new board go
    // straight into the table.
    NamedPasteboard*& board = boards()[name];
    if (!board)
        board = new NamedPasteboard(name);
    return *board;
}

void NamedPasteboard::releaseGlobally(const QString& name) {
    // References from withName end here. An unknown name gives null, and deleting that does
    // nothing.
    delete boards().take(name);
}

void NamedPasteboard::clearContents() {
    contents_ = std::make_unique<QMimeData>();
}

bool NamedPasteboard::writeObjects(const QMimeData& data) {
    if (data.formats().isEmpty())
        return false;
    // Adds to what is there: a format already present is replaced, others stay until
    // clearContents.
    for (const QString& format : data.formats()) contents_->setData(format, data.data(format));
    return true;
}

QStringList NamedPasteboard::types() const {
    return contents_->formats();
}

QList<QUrl> NamedPasteboard::readURLs(bool fileURLsOnly) const {
    QList<QUrl> urls;
    for (const QUrl& url : contents_->urls())
        if (!fileURLsOnly || url.isLocalFile())
            urls.append(url);
    return urls;
}

std::optional<QString> NamedPasteboard::string(const QString& type) const {
    if (!contents_->hasFormat(type))
        return std::nullopt;
    return QString::fromUtf8(contents_->data(type)).trimmed();
}

}  // namespace zeto
