#pragma once
#include <QDBusVariant>

#include "platform/appearance/Appearance.h"

namespace zeto::appearance {

// The desktop's settings portal (org.freedesktop.portal.Settings): the colour scheme and contrast
// of org.freedesktop.appearance, and GNOME's animation switch for reduced motion. Asked without
// blocking; followed through SettingChanged.
class PortalAppearanceSource : public AppearanceSource {
    Q_OBJECT
public:
    PortalAppearanceSource();
    AppearanceState current() const override { return state_; }

    // The state after one portal value; unknown keys leave it unchanged.
    static AppearanceState applied(AppearanceState state, const QString& nameSpace,
                                   const QString& key, const QVariant& value);

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void ask(const QString& nameSpace, const QString& key);
    void take(const QString& nameSpace, const QString& key, const QVariant& value);

    AppearanceState state_;
};

}  // namespace zeto::appearance
