#pragma once
#include <QDateTime>

#include "mainwindow/SettingsSectionBody.h"

namespace zeto {

class ZRButton;

// The General page: the interface language, the updates (only with an update feed) and the way
// back into setup.
class GeneralSettingsSection : public SettingsSectionBody {
    Q_OBJECT
public:
    explicit GeneralSettingsSection(SettingsModel& model, QWidget* parent = nullptr);
    // "Last checked: …" in the interface language's date and time style.
    static QString lastCheckedText(const QDateTime& date);
    ZRButton* setupButton() const { return setup_; }

protected:
    QString shapeKey() const override;
    void build() override;

private:
    ZRButton* setup_ = nullptr;
};

// The About & privacy page: the application's card, whether Hebrew can be recognised, what leaves
// the computer with the telemetry switch, and the reading history with its clearing.
class AboutSettingsSection : public SettingsSectionBody {
    Q_OBJECT
public:
    // Debian's packages of the tesseract program and its Hebrew data.
    static constexpr const char* tesseractInstallCommand =
        "apt install tesseract-ocr tesseract-ocr-heb";
    // "Version …" between left-to-right isolates, with the direction mark.
    static QString versionLine();
    // The build's version, "dev" when it has none.
    static QString appVersionString();

    explicit AboutSettingsSection(SettingsModel& model, QWidget* parent = nullptr);
    ZRButton* clearButton() const { return clear_; }

protected:
    QString shapeKey() const override;
    void build() override;

private:
    ZRButton* clear_ = nullptr;
};

}  // namespace zeto
