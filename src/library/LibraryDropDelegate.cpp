/*
 * Accepts a drag that carries local files and passes on at most one importable document from the
 * drop. Entering and leaving only report the targeted state through a callback; a drop clears that
 * state, then tries its items in order. The callbacks are called without a check for empty ones,
 * so all three must be set.
 */
#include "library/LibraryDropDelegate.h"

#include <QMimeData>

#include "library/import/DocumentImporter.h"

namespace zeto {

namespace {

QList<QVariant> fileItems(const QMimeData* data) {
    QList<QVariant> items;
    if (!data || !data->hasUrls())
        return items;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            items.append(url);
    return items;
}

}  // namespace

LibraryDropDelegate::LibraryDropDelegate(std::function<void(bool)> setTargeted,
                                         std::function<void(const QUrl&)> onDrop,
                                         std::function<void()> alert)
    : setTargeted_(std::move(setTargeted)), onDrop_(std::move(onDrop)), alert_(std::move(alert)) {}

bool LibraryDropDelegate::validate(const QMimeData* data) const {
    return !fileItems(data).isEmpty();
}

void LibraryDropDelegate::entered() {
    setTargeted_(true);
}

void LibraryDropDelegate::exited() {
    setTargeted_(false);
}

bool LibraryDropDelegate::perform(const QMimeData* data) {
    setTargeted_(false);
    const QList<QVariant> items = fileItems(data);
    if (items.isEmpty())
        return false;
    return perform(items);
}

bool LibraryDropDelegate::perform(const QList<QVariant>& items) {
    // Repeated for callers that come straight here with a list; a drop that arrives as mime data
    // reports false twice, which must stay harmless.
    setTargeted_(false);
    if (items.isEmpty())
        return false;
    for (const QVariant& item : items) {
        const std::optional<QUrl> file = droppedFileURL(item);
        const std::optional<QUrl> document = file ? importableDocumentURL(*file) : std::nullopt;
        if (document) {
            onDrop_(*document);
            return true;
        }
    }
    // Files came but none could be imported. The drop still counts as handled, so false is left to
    // mean that there were no items.
    alert_();
    return true;
}

}  // namespace zeto
