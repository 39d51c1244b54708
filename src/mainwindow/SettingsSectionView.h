#pragma once
#include <QWidget>

#include "mainwindow/SettingsSection.h"

namespace zeto {

class SettingsModel;

// The page of one settings section, the same in the settings window and the main window. The
// account page is empty when the model has no account section.
class SettingsSectionView : public QWidget {
    Q_OBJECT
public:
    SettingsSectionView(SettingsSection section, SettingsModel& model, QWidget* parent = nullptr);
    SettingsSection section() const { return section_; }
    // The section's own page, or none for an empty account page.
    QWidget* page() const { return page_; }

    static QWidget* makePage(SettingsSection section, SettingsModel& model, QWidget* parent);

private:
    SettingsSection section_;
    QWidget* page_;
};

}  // namespace zeto
