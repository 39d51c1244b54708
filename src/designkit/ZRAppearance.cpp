/*
 * Holds the shared appearance state that the kit's colours are resolved against, and passes its
 * changes on. A new state comes in through setState, whether called directly, by a followed source
 * or by a ScopedAppearance; it is stored, turned into an application palette, announced by
 * changed() and followed by a request to redraw the widgets. Setting an equal state does nothing.
 * The gallery flag stands apart from all this, in an atomic of its own.
 */
#include "designkit/ZRAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <atomic>

#include "designkit/ZRColor.h"

namespace zeto {
namespace {
std::atomic<bool> renderingGallery{false};

// Every widget draws again, so each token is resolved for the new appearance.
void repaintAll() {
    // The cast gives null when there is no QApplication, as in a program with just a core
    // application, and the widget list is then left alone.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* widget : QApplication::allWidgets()) widget->update();
}
// Qt's own widgets (scroll bars, plain buttons, menus, tool tips) draw from the application
// palette. In dark it is made of the kit's tokens, so they do not stay light; in light it is the
// desktop's own.
void applyPalette(ZRColorVariant variant) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Taken on the first call that finds an application, before this function has set a palette,
    // so it can be put back when a light variant returns.
    static const QPalette desktop = QApplication::palette();
    if (variant != ZRColorVariant::dark && variant != ZRColorVariant::darkHighContrast) {
        QApplication::setPalette(desktop);
        return;
    }
    auto token = [variant](ZRColor color) { return zrcolor::resolvedColor(color, variant); };
    const QColor canvas = token(ZRColor::canvas), surface = token(ZRColor::surface);
    // The arguments are, in order, window text, button, light, dark, mid, text, bright text, base
    // and window.
    QPalette palette(token(ZRColor::ink), surface, surface.lighter(140), canvas.darker(160),
                     token(ZRColor::separator), token(ZRColor::ink), token(ZRColor::onAccent),
                     token(ZRColor::surfaceSunk), canvas);
    palette.setColor(QPalette::ButtonText, token(ZRColor::ink));
    palette.setColor(QPalette::AlternateBase, surface);
    palette.setColor(QPalette::Highlight, token(ZRColor::accent));
    palette.setColor(QPalette::HighlightedText, token(ZRColor::onAccent));
    palette.setColor(QPalette::Link, token(ZRColor::link));
    palette.setColor(QPalette::ToolTipBase, surface);
    palette.setColor(QPalette::ToolTipText, token(ZRColor::ink));
    palette.setColor(QPalette::PlaceholderText, token(ZRColor::inkTertiary));
    // setColor without a group writes all groups, the disabled one included, so the dimmed text
    // has to be set after the calls above.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, token(ZRColor::inkTertiary));
    QApplication::setPalette(palette);
}

void setApplicationPalette(ZRColorVariant variant) {
    applyPalette(variant);
    // Qt tells only shown windows of the new palette; a top-level widget not shown yet would
    // show the old one.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QEvent changed(QEvent::ApplicationPaletteChange);
            QCoreApplication::sendEvent(top, &changed);
        }
}
}  // namespace

ZRAppearance::ZRAppearance() {
    if (const auto state =
            appearance::parseOverride(qEnvironmentVariable(appearance::kOverrideVariable)))
        state_ = *state;
}

ZRAppearance& ZRAppearance::shared() {
    // Allocated once and not deleted, so it still exists for code that runs during static
    // destruction.
    static ZRAppearance* instance = new ZRAppearance();
    return *instance;
}

ZRColorVariant ZRAppearance::variant() const {
    return variantFor(state_);
}

ZRColorVariant variantFor(const appearance::AppearanceState& state) {
    const bool dark = state.scheme == appearance::ColorScheme::dark;
    if (state.increasedContrast)
        return dark ? ZRColorVariant::darkHighContrast : ZRColorVariant::lightHighContrast;
    return dark ? ZRColorVariant::dark : ZRColorVariant::light;
}

void ZRAppearance::setState(const appearance::AppearanceState& state) {
    if (state == state_)
        return;
    // Stored first, because variant() and the slots of changed() read it. The palette comes before
    // the signal, so slots find that updated too.
    state_ = state;
    setApplicationPalette(variant());
    emit changed();
    repaintAll();
}

void ZRAppearance::setDifferentiateWithoutColor(bool on) {
    if (on == differentiateWithoutColor_)
        return;
    differentiateWithoutColor_ = on;
    emit changed();
    repaintAll();
}

void ZRAppearance::followSystem() {
    // Replacing system_ destroys the source of an earlier call. source_ is a QPointer and turns
    // null with it, so follow() does not touch the old object.
    system_ = appearance::makeSystemAppearanceSource();
    follow(system_.get());
    setApplicationPalette(variant());  // also when the start's appearance came from the override
}

void ZRAppearance::follow(appearance::AppearanceSource* source) {
    // Without this a replaced source would go on changing the state, and following one source
    // twice would connect it twice.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (!source)
        return;
    connect(source, &appearance::AppearanceSource::changed, this, [this] {
        if (source_)
            setState(source_->current());
    });
    setState(source->current());
}

ScopedAppearance::ScopedAppearance(const appearance::AppearanceState& state)
    : previous_(ZRAppearance::shared().state()) {
    ZRAppearance::shared().setState(state);
}

ScopedAppearance::ScopedAppearance(ZRColorVariant variant)
    : previous_(ZRAppearance::shared().state()) {
    // Starting from the previous state carries reduced motion and transparency over; the variant
    // decides just the scheme and the contrast.
    appearance::AppearanceState state = previous_;
    state.scheme = isDark(variant) ? appearance::ColorScheme::dark : appearance::ColorScheme::light;
    state.increasedContrast = isHighContrast(variant);
    ZRAppearance::shared().setState(state);
}

ScopedAppearance::~ScopedAppearance() {
    // Nested scopes must end in reverse order, since each puts back the state it found.
    ZRAppearance::shared().setState(previous_);
}

bool isRenderingGallery() {
    return renderingGallery.load();
}
void setRenderingGallery(bool rendering) {
    renderingGallery.store(rendering);
}

}  // namespace zeto
