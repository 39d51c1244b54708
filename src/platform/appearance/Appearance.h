#pragma once
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace zeto::appearance {

enum class ColorScheme { light, dark };

// What the desktop asks of every window's look.
struct AppearanceState {
    ColorScheme scheme = ColorScheme::light;
    bool increasedContrast = false;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool operator==(const AppearanceState&) const = default;
};

// "light", "dark", "light-contrast" or "dark-contrast", optionally followed by ",reduce-motion"
// and ",reduce-transparency" in any order; nothing for any other text.
std::optional<AppearanceState> parseOverride(const QString& text);
QString overrideText(const AppearanceState& state);

// The environment variable that overrides the desktop's settings (tests, renders).
inline constexpr const char* kOverrideVariable = "ZETO_APPEARANCE";

// Where the appearance comes from; emits changed() whenever current() differs from before.
class AppearanceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AppearanceSource() override = default;
    virtual AppearanceState current() const = 0;

signals:
    void changed();
};

// The override of ZETO_APPEARANCE when set and valid, else the desktop's settings portal
// (light, standard contrast until it answers or when none answers).
std::unique_ptr<AppearanceSource> makeSystemAppearanceSource();

}  // namespace zeto::appearance
