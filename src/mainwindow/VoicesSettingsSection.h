#pragma once
#include "mainwindow/SettingsSectionBody.h"
#include "mainwindow/SettingsVoiceList.h"
#include "speech/VoiceInfo.h"

namespace zeto {

// The Voices page: the engine, the voices it speaks with and its own speed.
class VoicesSettingsSection : public SettingsSectionBody {
    Q_OBJECT
public:
    explicit VoicesSettingsSection(SettingsModel& model, QWidget* parent = nullptr);

    // The row of an installed voice: its persona's name and description, else the language and
    // gender over the voice's name; "Enhanced" above the default quality.
    static SettingsVoiceItem item(const VoiceInfo& voice);
    // The row of a cloud voice: its persona, else the roster's name.
    static SettingsVoiceItem cloudItem(const QString& id, const QString& rosterName);
    // "1.5×" between left-to-right isolates.
    static QString rateReadout(double multiplier);

protected:
    QString shapeKey() const override;
    void build() override;
};

}  // namespace zeto
