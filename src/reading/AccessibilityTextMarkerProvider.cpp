/*
 * Serves text markers for one accessible object by turning each request into character offsets and
 * bus calls. The factory settles on an object that has a selection and gathers the elements that
 * can clip it; later calls work on that choice. Word stepping and substring reads share one cached
 * copy of the object's text, while the selection, character boxes and clip extents are asked from
 * the bus at every call. Methods given markers to resolve first check that these belong to the
 * chosen object.
 */
#include "reading/AccessibilityTextMarkerProvider.h"

#include "reading/AccessibilitySelectionReader.h"
#include "reading/TextWords.h"

namespace zeto {

using accessibility::CharRange;
using accessibility::ElementRef;

namespace {
// Bounds each climb through parents, so a very deep or circular tree ends after 40 elements
// instead of looping on.
constexpr int kAncestors = 40;

// The climb starts at the element itself, so a web area passed in is returned unchanged.
ElementRef findWebArea(accessibility::AccessibilityBus& bus, ElementRef e) {
    for (int i = 0; e && i < kAncestors; ++i) {
        if (bus.role(e) == kWebAreaRole)
            return e;
        e = bus.parent(e);
    }
    return nullptr;
}

// The null test comes first because the web area candidate may not exist. Only the presence of a
// range counts; its length is not looked at.
bool hasSelection(accessibility::AccessibilityBus& bus, const ElementRef& e) {
    return e && bus.selectedRange(e).has_value();
}
}  // namespace

std::shared_ptr<AccessibilityTextMarkerProvider> AccessibilityTextMarkerProvider::make(
    std::shared_ptr<accessibility::AccessibilityBus> bus, ElementRef element,
    std::function<screen::ScreenLayout()> layout) {
    if (!bus || !element)
        return nullptr;
    const ElementRef webArea = findWebArea(*bus, element);
    ElementRef chosen;
    // The element's own selection wins; the web area is tried only when the element reports none.
    for (const ElementRef& candidate : {element, webArea})
        if (hasSelection(*bus, candidate)) {
            chosen = candidate;
            break;
        }
    if (!chosen)
        return nullptr;
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<AccessibilityTextMarkerProvider> p(new AccessibilityTextMarkerProvider);
    p->bus_ = bus;
    p->element_ = chosen;
    p->layout_ = std::move(layout);
    const ElementRef area =
        webArea ? webArea : (bus->role(chosen) == kWebAreaRole ? chosen : nullptr);
    if (area) {
        p->clipElements_.append(area);
        // A page can be larger than the part scrolled into view, so an enclosing scroll pane is
        // kept to narrow the visible area.
        const ElementRef parent = bus->parent(area);
        if (parent && bus->role(parent) == QLatin1String("scroll pane"))
            p->clipElements_.append(parent);
    }
    // The window: the nearest ancestor that is a frame or window.
    ElementRef w = bus->parent(chosen);
    for (int i = 0; w && i < kAncestors; ++i, w = bus->parent(w)) {
        const QString role = bus->role(w);
        if (role == QLatin1String("frame") || role == QLatin1String("window")) {
            p->clipElements_.append(w);
            break;
        }
    }
    return p;
}

// Offsets mean something only within one object's text, so a marker from another object is refused
// rather than applied here.
bool AccessibilityTextMarkerProvider::ours(const TextMarker& m) const {
    return m.owner == element_->identity();
}

// The text is fetched once and kept for the provider's life, so word offsets and substrings agree
// with each other even if the object's text changes later. A failed read is kept as empty text,
// which yields no words and is not retried.
const QList<TextRange>& AccessibilityTextMarkerProvider::words() {
    if (!text_) {
        const qsizetype n = bus_->characterCount(element_).value_or(0);
        text_ = bus_->text(element_, CharRange{0, n}).value_or(QString());
        words_ = textwords::wordRanges(*text_);
    }
    return words_;
}

std::optional<TextMarkerRange> AccessibilityTextMarkerProvider::selectedMarkerRange() {
    const auto r = bus_->selectedRange(element_);
    if (!r)
        return std::nullopt;
    const std::uint64_t id = element_->identity();
    return TextMarkerRange{{id, r->start}, {id, r->end}};
}

std::optional<TextMarker> AccessibilityTextMarkerProvider::startMarker(const TextMarkerRange& r) {
    if (!ours(r.start))
        return std::nullopt;
    return r.start;
}

// The comparison is strict, so stepping from a word's end moves on. With words at 0-5 and 6-11,
// offset 3 gives 5 and offset 5 gives 11; offset 11 gives nothing.
std::optional<TextMarker> AccessibilityTextMarkerProvider::nextWordEnd(const TextMarker& m) {
    if (!ours(m))
        return std::nullopt;
    for (const TextRange& w : words())
        if (w.end() > m.offset)
            return TextMarker{m.owner, w.end()};
    return std::nullopt;
}

// Searches backwards with a strict comparison: with words starting at 0 and 6, offset 8 gives 6,
// offset 6 gives 0 and offset 0 gives nothing.
std::optional<TextMarker> AccessibilityTextMarkerProvider::previousWordStart(const TextMarker& m) {
    if (!ours(m))
        return std::nullopt;
    const auto& all = words();
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        if (all[i].location < m.offset)
            return TextMarker{m.owner, all[i].location};
    return std::nullopt;
}

std::optional<TextMarkerRange> AccessibilityTextMarkerProvider::markerRange(const TextMarker& a,
                                                                            const TextMarker& b) {
    if (!ours(a) || !ours(b))
        return std::nullopt;
    return TextMarkerRange{a, b};
}

std::optional<QString> AccessibilityTextMarkerProvider::string(const TextMarkerRange& r) {
    if (!ours(r.start) || !ours(r.end))
        return std::nullopt;
    // Called for its side effect: it fills the cached text that the next line dereferences.
    words();
    // The end offset is exclusive and becomes a length: markers 2 and 7 take 5 units from offset
    // 2.
    return text_->mid(r.start.offset, r.end.offset - r.start.offset);
}

std::optional<QRectF> AccessibilityTextMarkerProvider::bounds(const TextMarkerRange& r) {
    if (!ours(r.start) || !ours(r.end))
        return std::nullopt;
    const auto box = bus_->rangeExtents(element_, CharRange{r.start.offset, r.end.offset});
    if (!box)
        return std::nullopt;
    // The layout is fetched per call, so boxes follow a change of screens; without a supplied
    // function the current layout is used.
    const screen::ScreenLayout layout = layout_ ? layout_() : screen::ScreenLayout::current();
    return layout.globalToTopLeft(layout.toGlobal(*box));
}

bool AccessibilityTextMarkerProvider::isSameMarker(const TextMarker& a, const TextMarker& b) {
    return a == b;
}

// Intersects the extents of the clip elements and converts the result once at the end.
// Horizontally, a page at 0-1000 in a window at 100-600 leaves 100-600. An element without extents
// is skipped, and an empty overlap gives nothing.
std::optional<QRectF> AccessibilityTextMarkerProvider::visibleFrame() {
    std::optional<QRectF> frame;
    for (const ElementRef& e : clipElements_) {
        const auto f = bus_->extents(e);
        if (!f)
            continue;
        frame = frame ? frame->intersected(*f) : *f;
    }
    if (!frame || frame->isEmpty())
        return std::nullopt;
    const screen::ScreenLayout layout = layout_ ? layout_() : screen::ScreenLayout::current();
    return layout.globalToTopLeft(layout.toGlobal(*frame));
}

}  // namespace zeto
