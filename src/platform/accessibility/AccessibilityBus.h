#pragma once
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// Other applications' text through the desktop's accessibility bus. Every offset here counts
// UTF-16 code units of the element's whole text, whatever unit the application itself uses.
// Rectangles are desktop coordinates (X11 root window, y downwards). Every call is bounded by a
// per-call time-out, so a hung application cannot freeze the caller.
namespace zeto::accessibility {

// An element of another application; opaque outside the backend that made it.
class Element {
public:
    virtual ~Element() = default;
    // Stable while the element lives; equal elements have equal identities.
    virtual std::uint64_t identity() const = 0;
};
using ElementRef = std::shared_ptr<Element>;

struct CharRange {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype length() const { return end - start; }
    bool operator==(const CharRange&) const = default;
};

class AccessibilityBus {
public:
    virtual ~AccessibilityBus() = default;

    // False when the desktop has no accessibility bus; then every call gives nothing.
    virtual bool isAvailable() = 0;

    // The focused object with a text interface, searched in the application whose process is
    // `frontPid` (every application when it is 0). Our own process is never asked.
    virtual ElementRef focusedTextElement(qint64 frontPid) = 0;

    // The first selection of the element.
    virtual std::optional<CharRange> selectedRange(const ElementRef& element) = 0;
    virtual std::optional<QString> text(const ElementRef& element, CharRange range) = 0;
    virtual std::optional<qsizetype> characterCount(const ElementRef& element) = 0;

    // The box of a character range; nothing when the call fails, the box is empty or it lies
    // outside the element's own extents (text scrolled out of view). Waits at most `waitMs`
    // (when not negative) on top of the bus's own per-call bound.
    static constexpr int kOwnWait = -1;
    virtual std::optional<QRectF> rangeExtents(const ElementRef& element, CharRange range,
                                               int waitMs = kOwnWait) = 0;
    virtual std::optional<QRectF> extents(const ElementRef& element) = 0;

    // The element's role name as the bus reports it ("text", "document web", "scroll pane"...).
    virtual QString role(const ElementRef& element) = 0;
    virtual ElementRef parent(const ElementRef& element) = 0;
};

// The desktop's bus (AT-SPI 2). All calls go through one worker thread; `callTimeoutMs` bounds
// each call into another application.
std::shared_ptr<AccessibilityBus> makeDesktopAccessibilityBus(int callTimeoutMs = 250);

}  // namespace zeto::accessibility
