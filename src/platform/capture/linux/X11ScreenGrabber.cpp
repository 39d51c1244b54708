#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <QMutex>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/capture/ScreenGrabber.h"

namespace zeto {
namespace {

constexpr std::uint8_t kBadAccess = 10;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> own(T* reply) {
    return Reply<T>(reply, &std::free);
}

class X11ScreenGrabber final : public ScreenGrabber {
public:
    ~X11ScreenGrabber() override {
        if (connection_)
            xcb_disconnect(connection_);
    }

    screen::ScreenLayout layout() override {
        QMutexLocker lock(&mutex_);
        xcb_screen_t* screen = connect();
        QList<QRectF> frames;
        QList<QString> names;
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
                    if (it.data->primary)
                        primary = int(frames.size());
                    frames.append(QRectF(it.data->x, it.data->y, it.data->width, it.data->height));
                    names.append(atomName(it.data->name));
                }
            }
        }
        if (frames.isEmpty())
            frames.append(QRectF(0, 0, screen->width_in_pixels, screen->height_in_pixels));
        return screen::ScreenLayout(frames, primary, names);
    }

    std::optional<QPointF> pointer() override {
        QMutexLocker lock(&mutex_);
        xcb_screen_t* screen = connect();
        auto reply = own(xcb_query_pointer_reply(
            connection_, xcb_query_pointer(connection_, screen->root), nullptr));
        if (!reply || !reply->same_screen)
            return std::nullopt;
        return QPointF(reply->root_x, reply->root_y);
    }

    // X11 counts in device pixels: one per point.
    double devicePixelRatio(std::uint32_t) override { return 1.0; }

    QImage grab(const QRect& r) override {
        QMutexLocker lock(&mutex_);
        xcb_screen_t* screen = connect();
        if (r.isEmpty())
            throw ScreenGrabError(false, "empty rectangle");
        xcb_generic_error_t* error = nullptr;
        auto reply = own(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, std::int16_t(r.x()),
                          std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height()),
                          ~0u),
            &error));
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
        const qsizetype stride = qsizetype(r.width()) * 4;
        if (length < stride * r.height() || !littleEndianPixels_)
            throw ScreenGrabError(false, "unsupported pixel format");
        QImage image(r.width(), r.height(), QImage::Format_RGB32);
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(image.scanLine(y), data + stride * y, std::size_t(stride));
        return image;
    }

private:
    // The root screen; throws when the display cannot be reached.
    xcb_screen_t* connect() {
        if (connection_ && xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
        if (!connection_) {
            int number = 0;
            connection_ = xcb_connect(nullptr, &number);
            if (xcb_connection_has_error(connection_)) {
                xcb_disconnect(connection_);
                connection_ = nullptr;
                throw ScreenGrabError(false, "cannot connect to the X display");
            }
            const xcb_setup_t* setup = xcb_get_setup(connection_);
            xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
            for (int i = 0; i < number && it.rem; ++i) xcb_screen_next(&it);
            screen_ = it.data;
            littleEndianPixels_ = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
            for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem;
                 xcb_format_next(&f))
                if (f.data->depth == screen_->root_depth && f.data->bits_per_pixel != 32)
                    littleEndianPixels_ = false;
        }
        if (!screen_)
            throw ScreenGrabError(false, "the X display has no screen");
        return screen_;
    }

    QString atomName(xcb_atom_t atom) {
        auto reply = own(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
        if (!reply)
            return {};
        return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                   xcb_get_atom_name_name_length(reply.get()));
    }

    QMutex mutex_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    bool littleEndianPixels_ = true;
};

}  // namespace

std::shared_ptr<ScreenGrabber> makeX11ScreenGrabber() {
    return std::make_shared<X11ScreenGrabber>();
}

}  // namespace zeto
