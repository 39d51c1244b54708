#include "reading/SelectionCapture.h"

#include "platform/log/Log.h"

namespace zeto {

QString selectionSourceName(SelectionSource s) {
    switch (s) {
        case SelectionSource::accessibility:
            return QStringLiteral("accessibility");
        case SelectionSource::primary:
            return QStringLiteral("PRIMARY");
        case SelectionSource::copy:
            return QStringLiteral("Copy");
    }
    return {};
}

SelectionCapture::SelectionCapture(std::shared_ptr<AccessibilitySelectionReader> reader,
                                   std::shared_ptr<x11::Clipboard> clipboard,
                                   CopySelectionFallback* copy, QObject* parent)
    : QObject(parent), reader_(std::move(reader)), clipboard_(std::move(clipboard)), copy_(copy) {}

void SelectionCapture::read(std::function<void(std::optional<CapturedSelection>)> completion) {
    AXSelection ax = reader_ ? reader_->readAXSelection() : AXSelection{};
    if (ax.text) {
        completion(CapturedSelection{SelectionSource::accessibility, ax});
        return;
    }
    if (clipboard_) {
        const std::optional<QString> primary = clipboard_->primaryText();
        if (primary && !primary->trimmed().isEmpty()) {
            qCInfo(log::highlight(), "Selection via PRIMARY, text-only");
            completion(CapturedSelection{SelectionSource::primary, AXSelection{primary, {}, {}}});
            return;
        }
    }
    if (!copy_) {
        completion(std::nullopt);
        return;
    }
    qCInfo(log::highlight(), "Selection via AX unavailable — falling back to ⌘C, text-only");
    copy_->copySelectionWithCommandC([completion](std::optional<QString> text) {
        if (!text || text->trimmed().isEmpty()) {
            completion(std::nullopt);
            return;
        }
        completion(CapturedSelection{SelectionSource::copy, AXSelection{text, {}, {}}});
    });
}

}  // namespace zeto
