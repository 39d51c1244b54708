/*
 * Reads focus, text, selections and boxes from other applications by running jobs on one worker
 * thread and waiting a bounded time for the answer. The constructor loads and initialises libatspi
 * there, and the remaining calls depend on that result. A search of the application tree yields an
 * element, whose reference is later released on the same worker. Text calls share one path: it
 * skips elements marked unresponsive, fetches the text interface, and converts between UTF-16
 * offsets and the application's own units, learnt once per element. Boxes are clipped to the
 * element's frame, which is kept briefly, like the last text read.
 */
#include <atspi/atspi.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <atomic>
#include <mutex>

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/accessibility/linux/AtspiText.h"
#include "platform/accessibility/linux/AtspiWorker.h"
#include "platform/log/Log.h"
#include "platform/paths/AppModules.h"

namespace zeto::accessibility {

namespace {

// libatspi, with GObject and the X input libraries it brings, is opened by the worker when the
// bus is made, not by the loader before main: the start's first screen asks nothing of it.
#define ZETO_ATSPI_FUNCTIONS(X)             \
    X(atspi_accessible_get_application)     \
    X(atspi_accessible_get_child_at_index)  \
    X(atspi_accessible_get_child_count)     \
    X(atspi_accessible_get_component_iface) \
    X(atspi_accessible_get_parent)          \
    X(atspi_accessible_get_process_id)      \
    X(atspi_accessible_get_role_name)       \
    X(atspi_accessible_get_state_set)       \
    X(atspi_accessible_get_text_iface)      \
    X(atspi_accessible_get_toolkit_name)    \
    X(atspi_component_get_extents)          \
    X(atspi_get_desktop)                    \
    X(atspi_init)                           \
    X(atspi_set_main_context)               \
    X(atspi_set_timeout)                    \
    X(atspi_state_set_contains)             \
    X(atspi_text_get_character_count)       \
    X(atspi_text_get_character_extents)     \
    X(atspi_text_get_n_selections)          \
    X(atspi_text_get_range_extents)         \
    X(atspi_text_get_selection)             \
    X(atspi_text_get_text)                  \
    X(g_object_ref)                         \
    X(g_object_unref)

struct Atspi {
// decltype takes the function's type from the header without referring to its symbol, so nothing
// has to be linked. A name added to the list gets both its pointer here and its lookup in
// `atspiLoaded`.
#define ZETO_ATSPI_POINTER(name) decltype(&::name) name = nullptr;
    ZETO_ATSPI_FUNCTIONS(ZETO_ATSPI_POINTER)
#undef ZETO_ATSPI_POINTER
};

// The pointers are null until `atspiLoaded` has succeeded, so code that uses them must come after
// a successful start of the bus.
Atspi atspi;

// False with the reason logged (once) when the library cannot be used.
bool atspiLoaded() {
    // The outcome is kept for the life of the process: a failed load is not tried again, even by a
    // bus made later.
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        QString error;
#define ZETO_ATSPI_SYMBOL(name) {#name, reinterpret_cast<void**>(&atspi.name)},
        loaded = paths::openSystemLibrary("libatspi.so.0",
                                          {ZETO_ATSPI_FUNCTIONS(ZETO_ATSPI_SYMBOL)}, error);
#undef ZETO_ATSPI_SYMBOL
        if (!loaded)
            qCWarning(log::highlight(), "AT-SPI cannot be loaded: %s", qUtf8Printable(error));
    });
    return loaded;
}

// Touched on the worker thread only, apart from the identity.
class AtspiElement final : public Element {
public:
    // Takes over the caller's reference to `object`; the destructor gives it back.
    AtspiElement(std::shared_ptr<AtspiWorker> worker, AtspiAccessible* object)
        : worker_(std::move(worker)), object(object) {}
    // The last holder may be on another thread, so the release is queued without waiting. The raw
    // pointer is copied because this object is gone by the time the job runs.
    ~AtspiElement() override {
        AtspiAccessible* o = object;
        worker_->post([o] { atspi.g_object_unref(o); });
    }
    std::uint64_t identity() const override { return reinterpret_cast<std::uintptr_t>(object); }

    // Shared ownership keeps the worker running after the bus itself is gone, as the destructor
    // still has to post to it.
    std::shared_ptr<AtspiWorker> worker_;
    AtspiAccessible* object;
    // Until `learnUnits` sets this, `utf16` is only a default. Code that branches on `utf16`
    // converts an offset first, which settles it.
    bool unitsKnown = false;
    bool utf16 = true;
    std::optional<QString> fullText;  // for code-point applications
    // Set by `failed` on the first reported error and never cleared, so later jobs on this element
    // return at once instead of waiting for another time-out.
    bool unresponsive = false;
    // What one read of boxes asks for again and again: the element's frame and the text last
    // read from it (UTF-16 applications), each kept for a moment only, as both can change.
    QElapsedTimer frameAt;
    std::optional<QRectF> frame;
    QElapsedTimer textAt;
    // Offset of the first unit of `text` within the element's whole text.
    int textStart = 0;
    QString text;

    // A timer that was never started is not valid, so an empty cache does not pass as fresh. The
    // limit is in milliseconds.
    static bool justNow(const QElapsedTimer& at) { return at.isValid() && at.elapsed() < 100; }
};

// Takes ownership of the string and frees it; null gives a null QString, and g_free accepts null.
QString fromGChar(gchar* s) {
    QString out = s ? QString::fromUtf8(s) : QString();
    g_free(s);
    return out;
}

class AtspiBus final : public AccessibilityBus {
public:
    explicit AtspiBus(int callTimeoutMs)
        : timeoutMs_(callTimeoutMs), worker_(std::make_shared<AtspiWorker>()) {
        // Loading and initialising happen on the worker so that the library sees one thread from
        // its first call on.
        const auto status = worker_->call<int>(
            [] {
                // 2: no accessibility bus; any further libatspi call would abort the process.
                if (!atspiLoaded())
                    return 2;
                const int rc = atspi.atspi_init();
                // The library gets a main context of its own, so its event sources do not land on
                // the default one, which another thread may be running.
                if (rc != 2)
                    atspi.atspi_set_main_context(g_main_context_new());
                return rc;
            },
            5000);
        // Running out of the five seconds counts as having no bus, and the answer stays fixed for
        // the life of this object.
        available_ = status && *status != 2;
        if (!available_)
            qCInfo(log::highlight(), "Accessibility bus not available");
    }

    // The empty job acts as a barrier: the queue is first in, first out, so its turn comes after
    // the jobs queued earlier.
    ~AtspiBus() override {
        // Jobs still queued may use this object: let them finish first.
        worker_->call<int>([] { return 0; }, 60000);
    }

    bool isAvailable() override { return available_; }

    ElementRef focusedTextElement(qint64 frontPid) override {
        if (!available_)
            return {};
        auto found = worker_->call<AtspiAccessible*>(
            [this, frontPid] { return findFocused(frontPid); }, 10000);
        // Two ways to get nothing: an empty optional means the wait ran out, a null pointer inside
        // it means the search found no match.
        if (!found || !*found)
            return {};
        return std::make_shared<AtspiElement>(worker_, *found);
    }

    std::optional<CharRange> selectedRange(const ElementRef& e) override {
        return onText<std::optional<CharRange>>(
            e, [this](AtspiElement* el, AtspiText* t) -> std::optional<CharRange> {
                GError* error = nullptr;
                arm();
                const int n = atspi.atspi_text_get_n_selections(t, &error);
                if (failed(el, error) || n < 1)
                    return std::nullopt;
                arm();
                AtspiRange* r = atspi.atspi_text_get_selection(t, 0, &error);
                // g_free accepts null, so a single branch serves both a reported error and a
                // missing range.
                if (failed(el, error) || !r) {
                    g_free(r);
                    return std::nullopt;
                }
                // For a code-point application whose text is "a", an emoji and "b", the selection
                // 1 to 2 becomes 1 to 3, since the emoji takes two UTF-16 units.
                CharRange out{toUtf16(el, t, r->start_offset), toUtf16(el, t, r->end_offset)};
                g_free(r);
                // A selection reported backwards, such as 9 to 4, becomes 4 to 9, so `length` is
                // not negative.
                if (out.end < out.start)
                    std::swap(out.start, out.end);
                return out;
            });
    }

    std::optional<QString> text(const ElementRef& e, CharRange range) override {
        return onText<std::optional<QString>>(
            e, [this, range](AtspiElement* el, AtspiText* t) -> std::optional<QString> {
                GError* error = nullptr;
                arm();
                const int start = fromUtf16(el, t, range.start);
                QString s = fromGChar(
                    atspi.atspi_text_get_text(t, start, fromUtf16(el, t, range.end), &error));
                if (failed(el, error))
                    return std::nullopt;
                // Only text counted in UTF-16 units is kept, because `qtRangeExtents` cuts it with
                // the application's own offsets. The flag is reliable here as `fromUtf16` has
                // already run.
                if (el->utf16) {
                    el->textStart = start;
                    el->text = s;
                    el->textAt.start();
                }
                return s;
            });
    }

    std::optional<qsizetype> characterCount(const ElementRef& e) override {
        return onText<std::optional<qsizetype>>(
            e, [this](AtspiElement* el, AtspiText* t) -> std::optional<qsizetype> {
                // On a first call the units are not known yet, so the bus is asked and `toUtf16`
                // learns them; later calls for a code-point application use the stored text.
                if (!el->utf16 && el->fullText)
                    return el->fullText->size();
                GError* error = nullptr;
                arm();
                const int n = atspi.atspi_text_get_character_count(t, &error);
                if (failed(el, error) || n < 0)
                    return std::nullopt;
                return toUtf16(el, t, n);
            });
    }

    // `waitMs` can shorten the wait but not extend it. With a call time-out of 250, the bus's own
    // wait is 4000: 500 stays 500, while 9000 becomes 4000.
    std::optional<QRectF> rangeExtents(const ElementRef& e, CharRange range,
                                       int waitMs = kOwnWait) override {
        return onText<std::optional<QRectF>>(
            e,
            [this, range](AtspiElement* el, AtspiText* t) -> std::optional<QRectF> {
                GError* error = nullptr;
                const int start = fromUtf16(el, t, range.start), end = fromUtf16(el, t, range.end);
                // An empty or reversed range is turned away before any box is requested.
                if (end <= start)
                    return std::nullopt;
                if (el->utf16)
                    return qtRangeExtents(el, t, start, end);
                arm();
                AtspiRect* r = atspi.atspi_text_get_range_extents(t, start, end,
                                                                  ATSPI_COORD_TYPE_SCREEN, &error);
                if (failed(el, error) || !r) {
                    g_free(r);
                    return std::nullopt;
                }
                QRectF box(r->x, r->y, r->width, r->height);
                g_free(r);
                return withinFrame(el, box);
            },
            waitMs < 0 ? this->waitMs() : std::min(waitMs, this->waitMs()));
    }

    std::optional<QRectF> extents(const ElementRef& e) override {
        // The cast is unchecked, so the element must come from this backend. The job below
        // captures the shared pointer by value, which keeps the element alive if the caller stops
        // waiting.
        auto el = std::static_pointer_cast<AtspiElement>(e);
        if (!available_ || !el)
            return std::nullopt;
        auto r = worker_->call<std::optional<QRectF>>(
            [this, el] { return componentExtents(el.get()); }, waitMs());
        return r ? *r : std::nullopt;
    }

    QString role(const ElementRef& e) override {
        auto el = std::static_pointer_cast<AtspiElement>(e);
        if (!available_ || !el)
            return {};
        auto r = worker_->call<QString>(
            [this, el] {
                if (el->unresponsive)
                    return QString();
                arm();
                // No error is collected, so a failure here does not mark the element unresponsive;
                // a null name ends up as an empty string.
                return fromGChar(atspi.atspi_accessible_get_role_name(el->object, nullptr));
            },
            waitMs());
        return r.value_or(QString());
    }

    ElementRef parent(const ElementRef& e) override {
        auto el = std::static_pointer_cast<AtspiElement>(e);
        if (!available_ || !el)
            return {};
        auto r = worker_->call<AtspiAccessible*>(
            [this, el]() -> AtspiAccessible* {
                if (el->unresponsive)
                    return nullptr;
                arm();
                return atspi.atspi_accessible_get_parent(el->object, nullptr);
            },
            waitMs());
        if (!r || !*r)
            return {};
        // The parent starts as a fresh element: its units are learnt anew and it does not inherit
        // the child's unresponsive mark.
        return std::make_shared<AtspiElement>(worker_, *r);
    }

private:
    // One job can make several bus calls, so the wait allows for more than one time-out: 250 gives
    // 250 * 8 + 2000 = 4000 ms.
    int waitMs() const { return timeoutMs_ * 8 + 2000; }
    void arm() const { atspi.atspi_set_timeout(timeoutMs_, -1); }

    // Frees the error and marks the element. Callers return as soon as this is true, which is why
    // they can reuse the same `error` variable, still null, for their next call.
    static bool failed(AtspiElement* el, GError* error) {
        if (!error)
            return false;
        qCDebug(log::highlight(), "Accessibility call failed: %s", error->message);
        g_error_free(error);
        el->unresponsive = true;
        return true;
    }

    // Each job holds its element: the caller may give up waiting and drop it while it runs.
    template <class R, class F>
    R onText(const ElementRef& e, F body, int waitMs = -1) {
        auto el = std::static_pointer_cast<AtspiElement>(e);
        if (!available_ || !el)
            return R{};
        auto r = worker_->call<R>(
            [el, body]() -> R {
                if (el->unresponsive)
                    return R{};
                // The interface comes with its own reference, released after `body` returns, so
                // `body` must not keep `t`.
                AtspiText* t = atspi.atspi_accessible_get_text_iface(el->object);
                if (!t)
                    return R{};
                R out = body(el.get(), t);
                atspi.g_object_unref(t);
                return out;
            },
            waitMs < 0 ? this->waitMs() : waitMs);
        // A wait that ran out looks the same to the caller as a job that found nothing: both give
        // an empty R.
        return r ? std::move(*r) : R{};
    }

    // Qt counts UTF-16 code units, GTK and the other toolkits code points.
    void learnUnits(AtspiElement* el, AtspiText* t) {
        if (el->unitsKnown)
            return;
        // Set before asking, so an application that does not answer is not asked again for this
        // element.
        el->unitsKnown = true;
        arm();
        AtspiAccessible* app = atspi.atspi_accessible_get_application(el->object, nullptr);
        QString toolkit;
        if (app) {
            arm();
            toolkit = fromGChar(atspi.atspi_accessible_get_toolkit_name(app, nullptr));
            atspi.g_object_unref(app);
        }
        // A missing application or toolkit name compares unequal, so the element is treated as
        // counting code points.
        el->utf16 = toolkit.compare(QLatin1String("Qt"), Qt::CaseInsensitive) == 0;
        if (el->utf16)
            return;
        GError* error = nullptr;
        arm();
        // The whole text is needed because converting an offset means counting the surrogate pairs
        // before it.
        const QString all = fromGChar(atspi.atspi_text_get_text(t, 0, -1, &error));
        if (failed(el, error))
            return;
        el->fullText = all;
    }

    qsizetype toUtf16(AtspiElement* el, AtspiText* t, qsizetype units) {
        learnUnits(el, t);
        // Without the full text there is nothing to count in, and the offset passes through
        // unchanged.
        if (el->utf16 || !el->fullText)
            return units;
        return utf16Offset(*el->fullText, units);
    }

    // The reverse of `toUtf16`. An offset inside a surrogate pair counts that character: in "a",
    // emoji, "b", offset 2 gives 2 code points, just as offset 3 does.
    int fromUtf16(AtspiElement* el, AtspiText* t, qsizetype offset) {
        learnUnits(el, t);
        if (el->utf16 || !el->fullText)
            return int(offset);
        return int(codePointOffset(*el->fullText, offset));
    }

    // Qt's range box unites one character too many and ignores the order of mixed-direction
    // text, so the word's box is built from its characters' own boxes.
    std::optional<QRectF> qtRangeExtents(AtspiElement* el, AtspiText* t, int start, int end) {
        GError* error = nullptr;
        QString chars;
        // Reuses the last text read if it is fresh and covers the range. With "hello world" read
        // from offset 10, the range 16 to 21 is cut as mid(6, 5), "world", which saves a bus call.
        if (AtspiElement::justNow(el->textAt) && start >= el->textStart &&
            end <= el->textStart + el->text.size()) {
            chars = el->text.mid(start - el->textStart, end - start);
        } else {
            arm();
            chars = fromGChar(atspi.atspi_text_get_text(t, start, end, &error));
            if (failed(el, error))
                return std::nullopt;
        }
        // A word of one direction lies in one piece: its first two characters and its last
        // give the box the others would.
        const QList<qsizetype> asked = qtBoxedCharacters(chars.left(end - start));
        // `boxes` and `askedChars` grow in step, because `qtWordBox` pairs them by index. For
        // "reading" the characters asked are 0, 1 and 6, so it receives "reg" and three boxes.
        QList<QRectF> boxes;
        QString askedChars;
        for (const qsizetype k : asked) {
            // One call per character asked: a long word in a slow application would hold the
            // worker long after its caller stopped waiting.
            if (AtspiWorker::abandoned())
                return std::nullopt;
            arm();
            // `k` counts from the start of the range: character 6 of a word starting at 40 is
            // asked for as 46.
            AtspiRect* r = atspi.atspi_text_get_character_extents(t, start + int(k),
                                                                  ATSPI_COORD_TYPE_SCREEN, &error);
            if (failed(el, error) || !r) {
                g_free(r);
                return std::nullopt;
            }
            boxes.append(QRectF(r->x, r->y, r->width, r->height));
            askedChars.append(chars.at(k));
            g_free(r);
        }
        const std::optional<QRectF> box = qtWordBox(askedChars, boxes);
        return box ? withinFrame(el, *box) : std::nullopt;
    }

    // Nothing for an empty box or one outside the element (scrolled out of view).
    std::optional<QRectF> withinFrame(AtspiElement* el, QRectF box) {
        if (box.width() <= 0 || box.height() <= 0)
            return std::nullopt;
        // The timer starts even when no frame was obtained, so a missing frame is also remembered
        // for that moment rather than requested for each box.
        if (!AtspiElement::justNow(el->frameAt)) {
            el->frame = componentExtents(el);
            el->frameAt.start();
        }
        // With no frame the box is returned unclipped. In a frame spanning x 0 to 100, a box from
        // 90 to 130 is cut to 90 to 100, and one starting at 120 is dropped.
        if (const std::optional<QRectF> frame = el->frame) {
            box = box.intersected(*frame);
            if (box.width() <= 0 || box.height() <= 0)
                return std::nullopt;
        }
        return box;
    }

    std::optional<QRectF> componentExtents(AtspiElement* el) {
        if (el->unresponsive)
            return std::nullopt;
        AtspiComponent* c = atspi.atspi_accessible_get_component_iface(el->object);
        if (!c)
            return std::nullopt;
        GError* error = nullptr;
        arm();
        AtspiRect* r = atspi.atspi_component_get_extents(c, ATSPI_COORD_TYPE_SCREEN, &error);
        // Released before the result is examined, so the early return needs no clean-up of its
        // own.
        atspi.g_object_unref(c);
        if (failed(el, error) || !r) {
            g_free(r);
            return std::nullopt;
        }
        QRectF out(r->x, r->y, r->width, r->height);
        g_free(r);
        if (out.width() <= 0 || out.height() <= 0)
            return std::nullopt;
        return out;
    }

    // No "focused element" call exists: search each application depth-first for a FOCUSED
    // object with a text interface, skipping subtrees that are not SHOWING below depth 1.
    AtspiAccessible* findFocused(qint64 frontPid) {
        arm();
        AtspiAccessible* desktop = atspi.atspi_get_desktop(0);
        if (!desktop)
            return nullptr;
        arm();
        const int apps = atspi.atspi_accessible_get_child_count(desktop, nullptr);
        AtspiAccessible* hit = nullptr;
        const guint self = guint(getpid());
        for (int i = 0; i < apps && !hit; ++i) {
            arm();
            AtspiAccessible* app = atspi.atspi_accessible_get_child_at_index(desktop, i, nullptr);
            if (!app)
                continue;
            const guint pid = atspi.atspi_accessible_get_process_id(app, nullptr);  // asks the bus
            // Our own process is skipped even if `frontPid` names it, in which case nothing is
            // found. Zero or a negative `frontPid` admits the other applications.
            if (pid != self && (frontPid <= 0 || pid == guint(frontPid))) {
                // Budget and time-out flag are fresh for each application, so a huge or hung one
                // does not end the search in those after it.
                int budget = 4000;
                bool timedOut = false;
                hit = walk(app, 0, budget, timedOut);
            }
            atspi.g_object_unref(app);
        }
        atspi.g_object_unref(desktop);
        return hit;
    }

    AtspiAccessible* walk(AtspiAccessible* a, int depth, int& budget, bool& timedOut) {
        // Both are passed by reference: the budget counts objects over the whole tree of one
        // application, not per level, and the flag unwinds the recursion from any depth.
        if (--budget < 0 || timedOut)
            return nullptr;
        arm();
        AtspiStateSet* states = atspi.atspi_accessible_get_state_set(a);
        // No state set is treated as a time-out, which gives up on the rest of this application.
        if (!states) {
            timedOut = true;
            return nullptr;
        }
        const bool focused = atspi.atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
        const bool showing =
            depth < 2 || atspi.atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        atspi.g_object_unref(states);
        // Focus is tested before visibility, so a focused text object counts even if it is not
        // showing. A focused object without a text interface is no hit, and its children are
        // searched.
        if (focused) {
            if (AtspiText* t = atspi.atspi_accessible_get_text_iface(a)) {
                atspi.g_object_unref(t);
                // The extra reference lets the hit survive the releases made by the callers on the
                // way up. The parentheses keep GLib's function-like macro of the same name from
                // expanding here.
                return static_cast<AtspiAccessible*>((atspi.g_object_ref)(a));
            }
        }
        if (!showing)
            return nullptr;
        arm();
        const int n = atspi.atspi_accessible_get_child_count(a, nullptr);
        if (n < 0) {  // time-out: give up on this application
            timedOut = true;
            return nullptr;
        }
        for (int i = 0; i < n && !timedOut; ++i) {
            arm();
            AtspiAccessible* child = atspi.atspi_accessible_get_child_at_index(a, i, nullptr);
            if (!child)
                continue;
            AtspiAccessible* found = walk(child, depth + 1, budget, timedOut);
            // Safe to order before the test of `found`, since a hit carries its own reference even
            // when it is this child.
            atspi.g_object_unref(child);
            if (found)
                return found;
        }
        return nullptr;
    }

    int timeoutMs_;
    std::shared_ptr<AtspiWorker> worker_;
    bool available_ = false;
};

}  // namespace

std::shared_ptr<AccessibilityBus> makeDesktopAccessibilityBus(int callTimeoutMs) {
    // libatspi is process-wide: one bus, one worker thread, for the whole run.
    static std::mutex mutex;
    // Weak, so the bus ends with its last user and a later call makes a new one.
    static std::weak_ptr<AccessibilityBus> shared;
    // Held while the bus is being made, so simultaneous callers wait for that one instead of
    // making a second.
    std::lock_guard lock(mutex);
    // While a bus is alive its time-out stands: after a first call with 250, a call with 1000 gets
    // the same bus, still at 250.
    if (auto bus = shared.lock())
        return bus;
    auto bus = std::make_shared<AtspiBus>(callTimeoutMs);
    shared = bus;
    return bus;
}

}  // namespace zeto::accessibility
