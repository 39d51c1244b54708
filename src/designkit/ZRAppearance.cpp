#include "designkit/ZRAppearance.h"

#include <QApplication>
#include <QWidget>
#include <atomic>

namespace zeto {
namespace {
std::atomic<bool> renderingGallery{false};

// Every widget draws again, so each token is resolved for the new appearance.
void repaintAll() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* widget : QApplication::allWidgets()) widget->update();
}
}  // namespace

ZRAppearance::ZRAppearance() {
    if (const auto state =
            appearance::parseOverride(qEnvironmentVariable(appearance::kOverrideVariable)))
        state_ = *state;
}

ZRAppearance& ZRAppearance::shared() {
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
    state_ = state;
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
    system_ = appearance::makeSystemAppearanceSource();
    follow(system_.get());
}

void ZRAppearance::follow(appearance::AppearanceSource* source) {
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
    appearance::AppearanceState state = previous_;
    state.scheme = isDark(variant) ? appearance::ColorScheme::dark : appearance::ColorScheme::light;
    state.increasedContrast = isHighContrast(variant);
    ZRAppearance::shared().setState(state);
}

ScopedAppearance::~ScopedAppearance() {
    ZRAppearance::shared().setState(previous_);
}

bool isRenderingGallery() {
    return renderingGallery.load();
}
void setRenderingGallery(bool rendering) {
    renderingGallery.store(rendering);
}

}  // namespace zeto
