/*
 * Answers the bus interface from records held in memory, with no desktop and no worker thread. A
 * test sets the focused element and its fields, and the overrides read them back directly. Calls
 * given a null element, or one of another type, yield an empty result.
 */
#pragma once
#include <QHash>
#include <functional>

#include "platform/accessibility/AccessibilityBus.h"

namespace zeto::accessibility {

// A scriptable bus for tests: elements are plain records the test fills in.
class FakeElement final : public Element {
public:
    std::uint64_t identity() const override { return reinterpret_cast<std::uintptr_t>(this); }
    QString text;
    std::optional<CharRange> selection;
    bool textInterface = true;
    QString role = QStringLiteral("text");
    ElementRef parent;
    std::optional<QRectF> frame;
    // Box of a range (desktop coordinates); unset: no box.
    std::function<std::optional<QRectF>(CharRange)> boxes;
    // Counts only the requests that reach `boxes`; a call on an element without that function
    // leaves it unchanged.
    int boxCalls = 0;
};

class FakeAccessibilityBus final : public AccessibilityBus {
public:
    bool available = true;
    std::shared_ptr<FakeElement> focused;
    qint64 lastFrontPid = -1;

    bool isAvailable() override { return available; }
    // The pid is recorded even when the bus is set unavailable, and it does not filter the result.
    ElementRef focusedTextElement(qint64 frontPid) override {
        lastFrontPid = frontPid;
        return available ? focused : nullptr;
    }
    std::optional<CharRange> selectedRange(const ElementRef& e) override {
        auto* f = get(e);
        return f ? f->selection : std::nullopt;
    }
    std::optional<QString> text(const ElementRef& e, CharRange r) override {
        auto* f = get(e);
        if (!f || !f->textInterface)
            return std::nullopt;
        // A negative end reads to the end of the text. With "hello", {1, 3} gives mid(1, 2), "el",
        // and {1, -1} gives "ello".
        return f->text.mid(r.start, r.end < 0 ? -1 : r.end - r.start);
    }
    std::optional<qsizetype> characterCount(const ElementRef& e) override {
        auto* f = get(e);
        if (!f || !f->textInterface)
            return std::nullopt;
        return f->text.size();
    }
    std::optional<QRectF> rangeExtents(const ElementRef& e, CharRange r,
                                       int waitMs = kOwnWait) override {
        auto* f = get(e);
        if (!f || !f->boxes)
            return std::nullopt;
        ++f->boxCalls;
        return f->boxes(r);
    }
    std::optional<QRectF> extents(const ElementRef& e) override {
        auto* f = get(e);
        return f ? f->frame : std::nullopt;
    }
    QString role(const ElementRef& e) override {
        auto* f = get(e);
        return f ? f->role : QString();
    }
    ElementRef parent(const ElementRef& e) override {
        auto* f = get(e);
        return f ? f->parent : nullptr;
    }

private:
    // The dynamic cast gives null for a null reference as well as for a foreign element, so one
    // test in each caller covers both.
    static FakeElement* get(const ElementRef& e) { return dynamic_cast<FakeElement*>(e.get()); }
};

}  // namespace zeto::accessibility
