#pragma once
#include <QObject>
#include <QPointer>
#include <memory>

#include "designkit/ZRColor.h"
#include "platform/appearance/Appearance.h"

namespace zeto {

// The kit's appearance state: every token, curve and surface reads it when drawn. A change
// repaints every widget, so every token is resolved again.
class ZRAppearance : public QObject {
    Q_OBJECT
public:
    // Starts from the ZETO_APPEARANCE override when set, else light with standard contrast.
    static ZRAppearance& shared();

    appearance::AppearanceState state() const { return state_; }
    ZRColorVariant variant() const;
    bool isDarkScheme() const { return state_.scheme == appearance::ColorScheme::dark; }
    bool increasedContrast() const { return state_.increasedContrast; }
    bool reduceMotion() const { return state_.reduceMotion; }
    bool reduceTransparency() const { return state_.reduceTransparency; }
    // Asks for shapes and marks where colour alone tells states apart (no desktop setting feeds it
    // yet; a settings owner may set it).
    bool differentiateWithoutColor() const { return differentiateWithoutColor_; }
    void setDifferentiateWithoutColor(bool on);

    void setState(const appearance::AppearanceState& state);
    // Takes the source's state now and on every change; the caller keeps the source alive.
    void follow(appearance::AppearanceSource* source);
    // Follows the desktop (or the ZETO_APPEARANCE override) for the rest of the run.
    void followSystem();

signals:
    void changed();

private:
    ZRAppearance();
    appearance::AppearanceState state_;
    bool differentiateWithoutColor_ = false;
    QPointer<appearance::AppearanceSource> source_;
    std::unique_ptr<appearance::AppearanceSource> system_;
};

ZRColorVariant variantFor(const appearance::AppearanceState& state);

// Sets the appearance for a scope (tests and offscreen renders) and restores the previous one.
class ScopedAppearance {
public:
    explicit ScopedAppearance(const appearance::AppearanceState& state);
    explicit ScopedAppearance(ZRColorVariant variant);
    ~ScopedAppearance();
    ScopedAppearance(const ScopedAppearance&) = delete;
    ScopedAppearance& operator=(const ScopedAppearance&) = delete;

private:
    appearance::AppearanceState previous_;
};

// Set by the UI gallery before it renders surfaces offscreen; floating surfaces and the sidebar
// are drawn opaque while it is set.
bool isRenderingGallery();
void setRenderingGallery(bool rendering);

}  // namespace zeto
