/*
 * Tries the sources of a selection in turn and hands the first text found to one completion, which
 * also shortens it. The accessibility and PRIMARY paths call that completion before read returns;
 * the Copy path calls it from the fallback's callback. Each source object may be null, and its
 * step is then passed over.
 */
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

namespace {

// Cuts a text longer than the cap at the last white space before it (at the cap itself when the
// last stretch has none), never inside a surrogate pair.
void capText(CapturedSelection& captured) {
    std::optional<QString>& text = captured.selection.text;
    if (!text || text->size() <= SelectionCapture::kTextCap)
        return;
    qsizetype cut = SelectionCapture::kTextCap;
    // Starts at the first character that would be dropped, so a word ending exactly at the cap
    // stays whole. The search covers 1,000 positions, 100,000 down to 99,001; with no white space
    // there, the cut stays at the cap.
    for (qsizetype i = cut; i > SelectionCapture::kTextCap - 1000; --i) {
        if (text->at(i).isSpace()) {
            cut = i;
            break;
        }
    }
    // A low surrogate here has its high half at cut - 1, which would be left alone at the end of
    // the text; one step back drops the pair.
    if (text->at(cut).isLowSurrogate())
        --cut;
    qCInfo(log::highlight(), "Selection via %s: text cut to %lld of its %lld characters",
           qUtf8Printable(selectionSourceName(captured.source)), static_cast<long long>(cut),
           static_cast<long long>(text->size()));
    text->truncate(cut);
    // Word ranges index the text, so a word reaching past the cut would point outside it.
    if (captured.selection.words)
        captured.selection.words->removeIf([cut](const Word& w) { return w.range.end() > cut; });
}

}  // namespace

SelectionCapture::SelectionCapture(std::shared_ptr<AccessibilitySelectionReader> reader,
                                   std::shared_ptr<x11::Clipboard> clipboard,
                                   CopySelectionFallback* copy, QObject* parent)
    : QObject(parent), reader_(std::move(reader)), clipboard_(std::move(clipboard)), copy_(copy) {}

void SelectionCapture::prepare() {
    if (reader_)
        reader_->noteFrontApplication();
}

void SelectionCapture::read(std::function<void(std::optional<CapturedSelection>)> whenRead) {
    auto completion = [whenRead = std::move(whenRead)](std::optional<CapturedSelection> captured) {
        if (captured)
            capText(*captured);
        whenRead(std::move(captured));
    };
    AccessibleSelection ax = reader_ ? reader_->readAXSelectionText() : AccessibleSelection{};
    if (ax.text) {
        completion(CapturedSelection{SelectionSource::accessibility, ax});
        return;
    }
    if (clipboard_) {
        const std::optional<QString> primary = clipboard_->primaryText();
        // White space alone counts as no selection and lets the Copy step run.
        if (primary && !primary->trimmed().isEmpty()) {
            qCInfo(log::highlight(), "Selection via PRIMARY, text-only");
            completion(CapturedSelection{SelectionSource::primary,
                                         AccessibleSelection{primary, {}, {}, {}}});
            return;
        }
    }
    // Also null once the fallback object is destroyed, as copy_ is a QPointer. The caller still
    // gets its one answer.
    if (!copy_) {
        completion(std::nullopt);
        return;
    }
    qCInfo(log::highlight(), "Selection via AX unavailable — falling back to ⌘C, text-only");
    // Holds its own copy of the completion and not this, as the answer may come after read has
    // returned.
    copy_->copySelectionWithCommandC([completion](std::optional<QString> text) {
        if (!text || text->trimmed().isEmpty()) {
            completion(std::nullopt);
            return;
        }
        completion(CapturedSelection{SelectionSource::copy, AccessibleSelection{text, {}, {}, {}}});
    });
}

}  // namespace zeto
