#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "mainwindow/SettingsSection.h"

namespace zeto {

// The main window's destinations, in sidebar order.
enum class MainDestination { home, library, voices, shortcuts, settings, account, help };

QList<MainDestination> allMainDestinations();
QString rawValue(MainDestination destination);
// Exactly the seven raw values.
std::optional<MainDestination> mainDestinationFromRawValue(const QString& raw);

namespace MainDestinations {
QString title(MainDestination destination);  // localised
QString symbol(MainDestination destination);
// Every destination, without `account` unless it is enabled.
QList<MainDestination> visible(bool accountEnabled);
}  // namespace MainDestinations

// The destination on screen and, inside Settings, the settings page open (none: the index).
// Main thread only.
class MainNavigation : public QObject {
    Q_OBJECT
public:
    explicit MainNavigation(bool accountEnabled, QObject* parent = nullptr);

    MainDestination destination() const { return destination_; }
    std::optional<SettingsSection> settingsSection() const { return settingsSection_; }
    const QList<MainDestination>& destinations() const { return destinations_; }

    // False, changing nothing, for a destination that is not listed. Any destination but Settings
    // closes the open settings page first; Settings keeps it.
    bool select(MainDestination destination);
    void setDestination(MainDestination destination);
    void setSettingsSection(std::optional<SettingsSection> section);
    // The section the page on screen shows, if any.
    std::optional<SettingsSection> activeSettingsSection() const;

signals:
    void destinationChanged();
    void settingsSectionChanged();

private:
    QList<MainDestination> destinations_;
    MainDestination destination_ = MainDestination::home;
    std::optional<SettingsSection> settingsSection_;
};

}  // namespace zeto
