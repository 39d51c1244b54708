#pragma once
#include <QList>
#include <functional>
#include <memory>

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/screen/ScreenCoordinates.h"
#include "reading/TextMarkerProvider.h"
#include "reading/Word.h"

namespace zeto {

// Text markers over the accessibility bus: a marker is (text object, UTF-16 offset), and words
// are stepped with the word enumeration over the object's text. Calls block on the bus (each
// bounded by its time-out), so they belong on a worker queue.
class AccessibilityTextMarkerProvider final : public TextMarkerProvider {
public:
    // Nothing when neither the element nor its web page has a selection.
    static std::shared_ptr<AccessibilityTextMarkerProvider> make(
        std::shared_ptr<accessibility::AccessibilityBus> bus, accessibility::ElementRef element,
        std::function<screen::ScreenLayout()> layout);

    std::optional<TextMarkerRange> selectedMarkerRange() override;
    std::optional<TextMarker> startMarker(const TextMarkerRange& range) override;
    std::optional<TextMarker> nextWordEnd(const TextMarker& marker) override;
    std::optional<TextMarker> previousWordStart(const TextMarker& marker) override;
    std::optional<TextMarkerRange> markerRange(const TextMarker& start,
                                               const TextMarker& end) override;
    std::optional<QString> string(const TextMarkerRange& range) override;
    std::optional<QRectF> bounds(const TextMarkerRange& range) override;
    bool isSameMarker(const TextMarker& a, const TextMarker& b) override;
    std::optional<QRectF> visibleFrame() override;

private:
    AccessibilityTextMarkerProvider() = default;
    bool ours(const TextMarker& m) const;
    const QList<TextRange>& words();

    std::shared_ptr<accessibility::AccessibilityBus> bus_;
    accessibility::ElementRef element_;
    QList<accessibility::ElementRef> clipElements_;
    std::function<screen::ScreenLayout()> layout_;
    std::optional<QString> text_;
    QList<TextRange> words_;
};

}  // namespace zeto
