#pragma once
#include <QColor>
#include <QList>

#include "mainwindow/SettingsSectionBody.h"

namespace zeto {

struct AppSettings;
class SettingsMenu;
class ZRSettingsRow;

// The Reading page: the reading pane with its font and size, the translation target, and the
// documents and Hebrew switches, with a live sample of the pane.
class ReadingSettingsSection : public SettingsSectionBody {
    Q_OBJECT
public:
    explicit ReadingSettingsSection(SettingsModel& model, QWidget* parent = nullptr);

    static const QList<double>& paneTextSizes();
    // The sample's highlight: the stored hex as a colour, else the system yellow.
    static QColor sampleHighlight(const AppSettings& settings);

    ZRSettingsRow* fontRow() const { return fontRow_; }
    ZRSettingsRow* sizeRow() const { return sizeRow_; }
    QWidget* sample() const { return sample_; }

protected:
    void build() override;

private:
    ZRSettingsRow* fontRow_ = nullptr;
    ZRSettingsRow* sizeRow_ = nullptr;
    QWidget* sample_ = nullptr;
};

// The Dyslexia page: the mode, its three spacings and two switches, with the same sample.
class DyslexiaSettingsSection : public SettingsSectionBody {
    Q_OBJECT
public:
    explicit DyslexiaSettingsSection(SettingsModel& model, QWidget* parent = nullptr);
    QWidget* sample() const { return sample_; }

protected:
    void build() override;

private:
    QWidget* sample_ = nullptr;
};

// The sample block both pages end with, following the settings at every refresh.
QWidget* makeReadingSample(SettingsModel& model);

}  // namespace zeto
