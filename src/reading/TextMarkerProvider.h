#pragma once
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>

namespace zeto {

// A position in another application's text. Only the provider that made it interprets it:
// `owner` names the text object, `offset` a character offset in it.
struct TextMarker {
    std::uint64_t owner = 0;
    qsizetype offset = 0;
    bool operator==(const TextMarker&) const = default;
};

struct TextMarkerRange {
    TextMarker start;
    TextMarker end;
    bool operator==(const TextMarkerRange&) const = default;
};

// The seam through which a page's text is walked word by word. Rectangles are top-left based
// (origin at the primary screen's top-left corner, y downwards).
class TextMarkerProvider {
public:
    virtual ~TextMarkerProvider() = default;
    virtual std::optional<TextMarkerRange> selectedMarkerRange() = 0;
    virtual std::optional<TextMarker> startMarker(const TextMarkerRange& range) = 0;
    virtual std::optional<TextMarker> nextWordEnd(const TextMarker& marker) = 0;
    virtual std::optional<TextMarker> previousWordStart(const TextMarker& marker) = 0;
    virtual std::optional<TextMarkerRange> markerRange(const TextMarker& start,
                                                       const TextMarker& end) = 0;
    virtual std::optional<QString> string(const TextMarkerRange& range) = 0;
    virtual std::optional<QRectF> bounds(const TextMarkerRange& range) = 0;
    virtual bool isSameMarker(const TextMarker& a, const TextMarker& b) = 0;
    virtual std::optional<QRectF> visibleFrame() = 0;
};

}  // namespace zeto
