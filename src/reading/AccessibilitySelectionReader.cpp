/*
 * Reads the focused element's selected text over the accessibility bus, or failing that the
 * selection of the web page around it, and finds the screen boxes of the first words. Text and
 * boxes are separate steps, because each box is a query of its own: readAXSelectionText() returns
 * the text with `unboxedFrom` set, and boxSelection() can follow later. readAccessibleSelection()
 * runs both in turn. A word cap and a time budget bound the boxing, so a result may hold boxes for
 * some of the words or for none.
 */
#include "reading/AccessibilitySelectionReader.h"

#include <QElapsedTimer>
#include <utility>

#include "platform/log/Log.h"
#include "reading/TextWords.h"

namespace zeto {

using accessibility::CharRange;
using accessibility::ElementRef;

// `frontPid` and `layout` may be empty, and are checked before use; the bus is used unchecked and
// must not be null.
AccessibilitySelectionReader::AccessibilitySelectionReader(
    std::shared_ptr<accessibility::AccessibilityBus> bus, std::function<qint64()> frontPid,
    std::function<screen::ScreenLayout()> layout)
    : bus_(std::move(bus)), frontPid_(std::move(frontPid)), layout_(std::move(layout)) {}

QString AccessibilitySelectionReader::axRole(const ElementRef& element) {
    const QString role = bus_->role(element);
    return role.isEmpty() ? QStringLiteral("unknown") : role;
}

void AccessibilitySelectionReader::noteFrontApplication() {
    // Stores 0 when there is no source, so the next read still counts as noted.
    notedFrontPid_ = frontPid_ ? frontPid_() : 0;
}

AccessibleSelection AccessibilitySelectionReader::readAXSelectionText() {
    // Taken out at once, so a note serves one read even if that read finds nothing. A noted 0
    // still wins over asking again, which is why the member is optional.
    const std::optional<qint64> noted = std::exchange(notedFrontPid_, std::nullopt);
    const qint64 pid = noted ? *noted : frontPid_ ? frontPid_() : 0;
    const ElementRef focused = bus_->isAvailable() ? bus_->focusedTextElement(pid) : nullptr;
    if (!focused) {
        qCInfo(log::highlight(), "Selection via AX: no focused element");
        return {};
    }
    const std::optional<CharRange> range = bus_->selectedRange(focused);
    std::optional<QString> text;
    if (range && range->length() > 0)
        text = bus_->text(focused, *range);
    // A selection of white space alone counts as none and sends the search on to the web page.
    if (!text || text->trimmed().isEmpty()) {
        auto page = webPageSelection(focused);
        qCInfo(log::highlight(),
               "Selection via AX: focused %s has no selected text; web-page selection %s",
               qUtf8Printable(axRole(focused)), page ? "found" : "none");
        if (!page)
            return {};
        // An empty word list with no `unboxedFrom` says that this text will not be boxed, whereas
        // unset words mean "not boxed yet".
        return AccessibleSelection{page->first, QList<Word>{}, page->second, std::nullopt};
    }
    return AccessibleSelection{text, std::nullopt, focused, int(range->start)};
}

AccessibleSelection AccessibilitySelectionReader::readAccessibleSelection() {
    AccessibleSelection selection = readAXSelectionText();
    // Nothing was read, or the text came from a web page: there is nothing to box.
    if (!selection.unboxedFrom)
        return selection;
    QList<Word> boxed;
    boxSelection(selection, layout_ ? layout_() : screen::ScreenLayout::current(),
                 [&boxed](const QList<Word>& words) { boxed += words; });
    // Cleared only after the boxing, which needs it.
    selection.unboxedFrom.reset();
    selection.words = boxed;
    // The element is kept only when no word got a box.
    if (!boxed.isEmpty())
        selection.element = nullptr;
    return selection;
}

void AccessibilitySelectionReader::boxSelection(
    const AccessibleSelection& selection, const screen::ScreenLayout& layout,
    const std::function<void(const QList<Word>&)>& slice, const std::function<bool()>& cancelled) {
    if (!selection.text || !selection.unboxedFrom || !selection.element)
        return;
    const ElementRef element = selection.element;
    QElapsedTimer clock;
    clock.start();
    // The budget bounds the whole wait: each call may take what is left of it.
    auto box = [&](CharRange r) -> std::optional<QRectF> {
        // After 480 of the 500 ms, a query may take 20 ms. Once cancelled, the remaining words go
        // by without a query, but boxes already gathered are still handed over.
        const qint64 left = kBoxBudgetMs - clock.elapsed();
        if (left <= 0 || (cancelled && cancelled()))
            return std::nullopt;
        return bus_->rangeExtents(element, r, int(left));
    };
    qsizetype count = 0;
    boxWordsInSlices(
        *selection.text, *selection.unboxedFrom, box,
        [&](const QRectF& box) { return layout.toGlobal(box); },
        [&] { return clock.nsecsElapsed() / 1e9; },
        [&](const QList<Word>& words) {
            count += words.size();
            slice(words);
        });
    qCInfo(log::highlight(),
           "Selection via AX: %ld of the read's words got screen bounds in %lld ms (cap %ld)",
           long(count), static_cast<long long>(clock.elapsed()), long(kWordCap));
}

QList<Word> AccessibilitySelectionReader::boxWords(
    const QString& text, int selectionStart,
    const std::function<std::optional<QRectF>(CharRange)>& query,
    const std::function<QRectF(const QRectF&)>& toGlobal, const std::function<double()>& now,
    int* examined) {
    QList<Word> boxed;
    boxWordsInSlices(
        text, selectionStart, query, toGlobal, now,
        [&boxed](const QList<Word>& words) { boxed += words; }, examined);
    return boxed;
}

void AccessibilitySelectionReader::boxWordsInSlices(
    const QString& text, int selectionStart,
    const std::function<std::optional<QRectF>(CharRange)>& query,
    const std::function<QRectF(const QRectF&)>& toGlobal, const std::function<double()>& now,
    const std::function<void(const QList<Word>&)>& slice, int* examined) {
    const QList<TextRange> collected = textwords::wordRanges(text, kWordCap);
    const double deadline = now() + kBoxBudgetMs / 1000.0;
    QList<Word> boxed;
    int asked = 0;
    // Counts words asked for, not words boxed: slices end after 6, 46, 86 and so on up to 286, and
    // a full 300 leaves the last 14 to the hand-over after the loop.
    int sliceEnd = kFirstSlice;
    for (const TextRange& w : collected) {
        if (!(now() < deadline))
            break;
        ++asked;
        // The query counts in the source element, the word in `text`: with a selection starting at
        // 120, a word from 4 to 9 is asked for as 124 to 129 and stored as 4 to 9.
        const std::optional<QRectF> box =
            query(CharRange{selectionStart + w.location, selectionStart + w.end()});
        // A word with no box or an empty one is left out, but still counts as asked.
        if (box && box->width() > 0 && box->height() > 0)
            boxed.append(Word{text.mid(w.location, w.length), w, toGlobal(*box)});
        if (asked == sliceEnd) {
            sliceEnd += kLaterSlice;
            if (!boxed.isEmpty())
                slice(std::exchange(boxed, {}));
        }
    }
    // Hands over what is left when the words or the time run out in the middle of a slice.
    if (!boxed.isEmpty())
        slice(boxed);
    if (examined)
        *examined = asked;
}

std::optional<std::pair<QString, ElementRef>> AccessibilitySelectionReader::webPageSelection(
    const ElementRef& element) {
    ElementRef current = element;
    int steps = kParentSteps;
    while (current && axRole(current) != kWebAreaRole) {
        // The element itself is tested before any step; 40 moves to a parent are allowed and the
        // next is refused, which also ends a walk through parents that form a loop.
        if (steps-- <= 0)
            return std::nullopt;
        current = bus_->parent(current);
    }
    if (!current)
        return std::nullopt;
    const auto range = bus_->selectedRange(current);
    if (!range || range->length() <= 0)
        return std::nullopt;
    const auto text = bus_->text(current, *range);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return std::make_pair(*text, current);
}

}  // namespace zeto
