#pragma once
#include "mainwindow/SettingsSectionBody.h"

namespace zeto {

class HotkeyRecorderField;

// The Highlight & player page: the highlight colour with its preview, and the floating player's
// showing, hiding and size.
class HighlightSettingsSection : public SettingsSectionBody {
    Q_OBJECT
public:
    explicit HighlightSettingsSection(SettingsModel& model, QWidget* parent = nullptr);

protected:
    void build() override;
};

// The Text recognition page: the engine, with a warning while the cloud engine is chosen.
class TextRecognitionSettingsSection : public SettingsSectionBody {
    Q_OBJECT
public:
    explicit TextRecognitionSettingsSection(SettingsModel& model, QWidget* parent = nullptr);

protected:
    QString shapeKey() const override;
    void build() override;
};

// The Shortcuts page: one recorder per global action, in action order.
class ShortcutsSettingsSection : public SettingsSectionBody {
    Q_OBJECT
public:
    explicit ShortcutsSettingsSection(SettingsModel& model, QWidget* parent = nullptr);
    const QList<HotkeyRecorderField*>& recorders() const { return recorders_; }

protected:
    void build() override;

private:
    QList<HotkeyRecorderField*> recorders_;
};

}  // namespace zeto
