/*
 * Reads the root window's pixels, the monitor layout and the pointer over one XCB connection,
 * opened on first use and replaced after it breaks. Calls lock the grabber's mutex and then go
 * through connect(), which sets the connection and screen that the private helpers rely on.
 * Monitor sizes arrive in device pixels and become points through ratios copied from Qt's screens,
 * kept under a separate mutex. Uncovering starts a DAMAGE watch, runs the caller's function
 * unlocked, then polls until the windows are gone and drawing has paused.
 */
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>

#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/capture/ScreenGrabber.h"
#include "platform/x11/linux/XcbConnection.h"

namespace zeto {
namespace {

using x11::own;
using x11::XcbReply;

constexpr std::uint8_t kBadAccess = 10;
// How long the screen under windows just taken away must stay unchanged before it counts as
// drawn again: the windows beneath answer their exposure within a frame or two.
constexpr qint64 kRepaintedQuietMs = 100;

// The device pixel ratio Qt gives each of its screens, copied on the main thread whenever the
// screens change, so that a capture thread reads the ratio the application's windows are drawn
// at. Qt's screens are this display's only on its xcb platform; elsewhere every ratio is 1.
class QtScreenRatios {
public:
    // Connects Qt's screen signals to refresh() and takes a first copy before returning. Call it
    // on the main thread once the QGuiApplication exists: without one, or on another platform than
    // xcb, nothing is connected and ratio() keeps answering 1.
    static std::shared_ptr<QtScreenRatios> follow() {
        auto ratios = std::make_shared<QtScreenRatios>();
        if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
            return ratios;
        // The connections can outlive this object, since they last as long as the application. A
        // weak pointer lets it go with its grabber, and a later signal then does nothing.
        std::weak_ptr<QtScreenRatios> weak = ratios;
        const auto refresh = [weak] {
            if (const auto r = weak.lock())
                r->refresh();
        };
        const auto watch = [refresh](QScreen* screen) {
            QObject::connect(screen, &QScreen::geometryChanged, qGuiApp, refresh);
        };
        for (QScreen* screen : QGuiApplication::screens()) watch(screen);
        // A new screen needs a geometry watch of its own besides the refresh, or later changes to
        // it would not trigger one.
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp,
                         [refresh, watch](QScreen* screen) {
                             watch(screen);
                             refresh();
                         });
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp, refresh);
        QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, qGuiApp, refresh);
        ratios->refresh();
        return ratios;
    }

    // The ratio of the screen of that name, else of Qt's primary screen.
    qreal ratio(const QString& name) const {
        // Called with the grabber's mutex held. refresh() takes only this one, so the two locks
        // cannot wait on each other.
        QMutexLocker lock(&mutex_);
        return byName_.value(name, primary_);
    }

private:
    void refresh() {
        // Filled before locking, so a capture thread in ratio() waits only for the assignment.
        QHash<QString, qreal> byName;
        for (QScreen* screen : QGuiApplication::screens())
            byName.insert(screen->name(), screen->devicePixelRatio());
        const QScreen* primary = QGuiApplication::primaryScreen();
        QMutexLocker lock(&mutex_);
        byName_ = byName;
        primary_ = primary ? primary->devicePixelRatio() : 1.0;
    }

    mutable QMutex mutex_;
    QHash<QString, qreal> byName_;
    qreal primary_ = 1.0;
};

class X11ScreenGrabber final : public ScreenGrabber {
public:
    X11ScreenGrabber() : ratios_(QtScreenRatios::follow()) {}
    ~X11ScreenGrabber() override {
        if (connection_)
            xcb_disconnect(connection_);
    }

    screen::ScreenLayout layout() override {
        QMutexLocker lock(&mutex_);
        return layoutLocked();
    }

    // None when the server gives no reply or the pointer is on another X screen; a display that
    // cannot be reached throws from connect() instead.
    std::optional<QPointF> pointer() override {
        QMutexLocker lock(&mutex_);
        xcb_screen_t* screen = connect();
        auto reply = own(xcb_query_pointer_reply(
            connection_, xcb_query_pointer(connection_, screen->root), nullptr));
        if (!reply || !reply->same_screen)
            return std::nullopt;
        const QPointF device(reply->root_x, reply->root_y);
        // layoutLocked() and not layout(), which would lock the mutex a second time and hang. The
        // rectangle only carries the position through the conversion.
        return layoutLocked().fromDevicePixels(QRectF(device, QSizeF())).topLeft();
    }

    // Takes no lock here because layout() does. Each call builds the layout anew, with its round
    // trips to the server; an id that no screen has gives 1.
    double devicePixelRatio(std::uint32_t displayID) override {
        for (const screen::Screen& s : layout().screens())
            if (s.displayID == displayID)
                return s.devicePixelRatio;
        return 1.0;
    }

    QImage grab(const QRect& r) override {
        QMutexLocker lock(&mutex_);
        xcb_screen_t* screen = connect();
        // Width and height are cast to 16 unsigned bits below, where a negative size would turn
        // into a huge one: -1 becomes 65535.
        if (r.isEmpty())
            throw ScreenGrabError(false, "empty rectangle");
        xcb_generic_error_t* error = nullptr;
        auto reply = own(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, std::int16_t(r.x()),
                          std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height()),
                          ~0u),
            &error));
        // The error is allocated by xcb and ours to free, so its code is copied out first. Neither
        // an error nor a reply means the connection broke.
        if (error) {
            const std::uint8_t code = error->error_code;
            std::free(error);
            if (code == kBadAccess)
                throw ScreenGrabError(true, "the X server refused to give the screen's pixels");
            throw ScreenGrabError(
                false, code == 8 ? "BadMatch: the rectangle is outside the screen"
                                 : "GetImage failed with X error " + std::to_string(code));
        }
        if (!reply)
            throw ScreenGrabError(false, "the X server did not answer");
        if (reply->depth != 24 && reply->depth != 32)
            throw ScreenGrabError(false, "unsupported pixel depth " + std::to_string(reply->depth));
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        const int length = xcb_get_image_data_length(reply.get());
        // Four bytes a pixel leave no padding between rows: 100 by 50 pixels have a stride of 400
        // and need 20000 bytes. The length is checked before copying, so memcpy cannot read past
        // the reply.
        const qsizetype stride = qsizetype(r.width()) * 4;
        if (length < stride * r.height() || !littleEndianPixels_)
            throw ScreenGrabError(false, "unsupported pixel format");
        QImage image(r.width(), r.height(), QImage::Format_RGB32);
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(image.scanLine(y), data + stride * y, std::size_t(stride));
        return image;
    }

    bool uncover(const std::function<QList<std::uint32_t>()>& takeOff, const QRect& area,
                 int timeoutMs) override {
        QElapsedTimer clock;
        clock.start();
        // Watching for drawing starts before the windows go, so no repaint is missed.
        xcb_damage_damage_t damage = XCB_NONE;
        {
            QMutexLocker lock(&mutex_);
            damage = watchDrawing(connect()->root);
        }
        // Runs unlocked: the mutex is not recursive, so a function that called back into this
        // grabber would otherwise hang.
        const QList<std::uint32_t> windows = takeOff();
        QMutexLocker lock(&mutex_);
        // No windows means nothing to wait for. Otherwise the lock is held for the whole wait, and
        // other calls on this grabber block meanwhile. The clock already ran during takeOff: with
        // a timeout of 300 ms, 120 ms spent there leave 180.
        const bool done =
            windows.isEmpty() || waitUntilGoneAndRedrawn(windows, area, clock, timeoutMs, damage);
        if (damage != XCB_NONE) {
            xcb_damage_destroy(connection_, damage);
            // The destroy request only sits in xcb's output buffer until something flushes it.
            xcb_flush(connection_);
        }
        return done;
    }

private:
    // A damage watch on the root (the whole screen without a compositor); none without DAMAGE.
    xcb_damage_damage_t watchDrawing(xcb_window_t root) {
        // This reply belongs to xcb's cache for the connection and must not be freed.
        const xcb_query_extension_reply_t* ext =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!ext || !ext->present)
            return XCB_NONE;
        if (!damageFirstEvent_) {
            auto version = own(xcb_damage_query_version_reply(
                connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
            if (!version)
                return XCB_NONE;
            damageFirstEvent_ = ext->first_event;
        }
        const xcb_damage_damage_t damage = xcb_generate_id(connection_);
        // Raw rectangles report each drawing as it happens. The other levels hold back reports for
        // damage already accumulated, which would need subtracting after each event.
        xcb_damage_create(connection_, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        // A round trip: the watch is in place before anyone else's unmap reaches the server.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return damage;
    }

    // Viewable means mapped with all ancestors mapped. A window already destroyed yields no reply
    // and counts as not viewable.
    bool viewable(xcb_window_t window) {
        auto reply = own(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The window's frame: its ancestor just below the root (itself when unframed).
    xcb_window_t frameOf(xcb_window_t window) {
        // For a client inside one frame, the first pass climbs to the frame and the second finds
        // the root as parent and returns the frame. The bound keeps the climb finite, as the tree
        // may change between round trips.
        for (int depth = 0; depth < 16; ++depth) {
            auto tree = own(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root)
                return window;
            window = tree->parent;
        }
        return window;
    }

    // The frame is asked separately because it can stay mapped after the client inside it is
    // unmapped.
    bool shows(xcb_window_t window) { return viewable(window) || viewable(frameOf(window)); }

    // Until the windows (and their window manager's frames) are unmapped and nothing has been
    // drawn inside `area` for a moment since.
    bool waitUntilGoneAndRedrawn(const QList<std::uint32_t>& windows, const QRect& area,
                                 const QElapsedTimer& clock, int timeoutMs,
                                 xcb_damage_damage_t damage) {
        // Unset while a window still shows, then the time of the last drawing in the area. Gone at
        // 40 ms and repainted at 60, the wait succeeds from 160 ms on; a timeout of 150 fails it.
        std::optional<qint64> settledFrom;
        const int fd = xcb_get_file_descriptor(connection_);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // The mask drops the top bit, which marks events sent by another client.
                if (damage != XCB_NONE &&
                    (event->response_type & 0x7f) == damageFirstEvent_ + XCB_DAMAGE_NOTIFY) {
                    const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                    const QRect drawn(notify->geometry.x + notify->area.x,
                                      notify->geometry.y + notify->area.y, notify->area.width,
                                      notify->area.height);
                    if (settledFrom && drawn.intersects(area))
                        settledFrom = clock.elapsed();
                }
                std::free(event);
            }
            if (xcb_connection_has_error(connection_))
                return false;
            if (!settledFrom) {
                bool gone = true;
                for (const std::uint32_t w : windows) gone = gone && !shows(w);
                if (gone)
                    settledFrom = clock.elapsed();
            }
            const qint64 now = clock.elapsed();
            // Tested before the timeout, so a wait that completes just at the limit still
            // succeeds. Without a damage watch, the windows being gone is enough.
            if (settledFrom && (damage == XCB_NONE || now - *settledFrom >= kRepaintedQuietMs))
                return true;
            if (now >= timeoutMs)
                return false;
            // Unmapping is not announced on this connection, so the sleep is capped at 10 ms to
            // ask about the windows again. The rest is above zero here, so poll never gets a
            // negative, endless timeout.
            pollfd watch{fd, POLLIN, 0};
            ::poll(&watch, 1, int(std::min<qint64>(10, timeoutMs - now)));
        }
    }

    // RandR's monitors, in device pixels, as points: each keeps its top-left corner and is
    // scaled by its ratio from there, as Qt places its screens.
    screen::ScreenLayout layoutLocked() {
        xcb_screen_t* screen = connect();
        QList<QRectF> frames;
        QList<QString> names;
        QList<qreal> ratios;
        int primary = 0;
        const xcb_query_extension_reply_t* randr =
            xcb_get_extension_data(connection_, &xcb_randr_id);
        if (randr && randr->present) {
            auto monitors = own(xcb_randr_get_monitors_reply(
                connection_, xcb_randr_get_monitors(connection_, screen->root, 1), nullptr));
            if (monitors) {
                xcb_randr_monitor_info_iterator_t it =
                    xcb_randr_get_monitors_monitors_iterator(monitors.get());
                for (; it.rem; xcb_randr_monitor_info_next(&it)) {
                    // The index this monitor is about to get; frames, names and ratios grow
                    // together to share it.
                    if (it.data->primary)
                        primary = int(frames.size());
                    names.append(atomName(it.data->name));
                    const qreal r = ratios_->ratio(names.last());
                    ratios.append(r);
                    // Only the size is divided: 3840 by 2160 pixels at x 1920 with ratio 2 become
                    // 1920 by 1080 points, still at x 1920.
                    frames.append(
                        QRectF(it.data->x, it.data->y, it.data->width / r, it.data->height / r));
                }
            }
        }
        // Without RandR monitors, the whole X screen counts as one, without a name.
        if (frames.isEmpty()) {
            const qreal r = ratios_->ratio(QString());
            ratios.append(r);
            frames.append(QRectF(0, 0, screen->width_in_pixels / r, screen->height_in_pixels / r));
        }
        return screen::ScreenLayout(frames, primary, names, ratios);
    }

    // The root screen; throws when the display cannot be reached.
    xcb_screen_t* connect() {
        // A broken XCB connection never recovers, so it is replaced. The screen pointer lies in
        // the old connection's setup data and is set again below.
        if (connection_ && xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
        if (!connection_) {
            int number = 0;
            connection_ = x11::openXcbConnection(&number);
            if (!connection_)
                throw ScreenGrabError(false, "cannot connect to the X display");
            const xcb_setup_t* setup = xcb_get_setup(connection_);
            xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
            for (int i = 0; i < number && it.rem; ++i) xcb_screen_next(&it);
            screen_ = it.data;
            littleEndianPixels_ = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
            // The flag also turns false when pixels of the root's depth are not stored in 32 bits,
            // since grab() copies rows unconverted.
            for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem;
                 xcb_format_next(&f))
                if (f.data->depth == screen_->root_depth && f.data->bits_per_pixel != 32)
                    littleEndianPixels_ = false;
        }
        if (!screen_)
            throw ScreenGrabError(false, "the X display has no screen");
        return screen_;
    }

    // Empty without a reply, for which ratio() falls back to the primary screen's. The name in the
    // reply has no terminator, hence the explicit length.
    QString atomName(xcb_atom_t atom) {
        auto reply = own(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
        if (!reply)
            return {};
        return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                   xcb_get_atom_name_name_length(reply.get()));
    }

    std::shared_ptr<QtScreenRatios> ratios_;
    // Zero until DAMAGE has answered the version query; then the base its event codes are counted
    // from.
    std::uint8_t damageFirstEvent_ = 0;
    QMutex mutex_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    bool littleEndianPixels_ = true;
};

}  // namespace

// Opens no connection yet: an unreachable display shows as an exception from the first call that
// needs it. Create it on the main thread after the QGuiApplication, because the ratios start being
// followed here.
std::shared_ptr<ScreenGrabber> makeX11ScreenGrabber() {
    return std::make_shared<X11ScreenGrabber>();
}

}  // namespace zeto
