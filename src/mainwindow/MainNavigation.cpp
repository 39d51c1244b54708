/*
 * Holds which destination and settings section the main window shows, and a table that gives each
 * destination its raw name, title and symbol. The list of destinations is fixed when
 * MainNavigation is built, and select checks against it, while the two setters assign and signal
 * without a check. Listeners read the new state back through the getters, since the signals carry
 * no values.
 */
#include "mainwindow/MainNavigation.h"

#include "foundation/Localization.h"

namespace zeto {
namespace {

struct Row {
    MainDestination destination;
    const char* raw;
    const char* title;
    const char* symbol;
};

// Entries must stay in the enum's order, because row() uses the enum value as an index: voices is
// 2 and so reads kRows[2]. allMainDestinations returns them in this order too.
const Row kRows[] = {
    {MainDestination::home, "home", "Home", "house"},
    {MainDestination::library, "library", "Library", "books.vertical"},
    {MainDestination::voices, "voices", "Voices", "waveform"},
    {MainDestination::shortcuts, "shortcuts", "Shortcuts", "keyboard"},
    {MainDestination::settings, "settings", "Settings", "gearshape"},
    {MainDestination::account, "account", "Account", "person.crop.circle"},
    {MainDestination::help, "help", "Help", "questionmark.circle"},
};

const Row& row(MainDestination destination) {
    return kRows[static_cast<int>(destination)];
}

}  // namespace

QList<MainDestination> allMainDestinations() {
    QList<MainDestination> all;
    for (const Row& r : kRows) all.append(r.destination);
    return all;
}

QString rawValue(MainDestination destination) {
    return QString::fromLatin1(row(destination).raw);
}

std::optional<MainDestination> mainDestinationFromRawValue(const QString& raw) {
    // The match is exact, case included: "home" is found, "Home" is not.
    for (const Row& r : kRows)
        if (raw == QLatin1String(r.raw))
            return r.destination;
    return std::nullopt;
}

namespace MainDestinations {

QString title(MainDestination destination) {
    return localizedString(QString::fromLatin1(row(destination).title));
}

QString symbol(MainDestination destination) {
    return QString::fromLatin1(row(destination).symbol);
}

QList<MainDestination> visible(bool accountEnabled) {
    QList<MainDestination> list;
    for (MainDestination d : allMainDestinations())
        if (d != MainDestination::account || accountEnabled)
            list.append(d);
    return list;
}

}  // namespace MainDestinations

MainNavigation::MainNavigation(bool accountEnabled, QObject* parent)
    : QObject(parent), destinations_(MainDestinations::visible(accountEnabled)) {}

bool MainNavigation::select(MainDestination destination) {
    if (!destinations_.contains(destination))
        return false;
    // The section is cleared while destination_ still holds the old value, so listeners get
    // settingsSectionChanged first and destinationChanged second.
    if (destination != MainDestination::settings)
        setSettingsSection(std::nullopt);
    setDestination(destination);
    return true;
}

void MainNavigation::setDestination(MainDestination destination) {
    // Signals even when the value is unchanged; listeners decide whether there is anything to do.
    destination_ = destination;
    emit destinationChanged();
}

void MainNavigation::setSettingsSection(std::optional<SettingsSection> section) {
    settingsSection_ = section;
    emit settingsSectionChanged();
}

std::optional<SettingsSection> MainNavigation::activeSettingsSection() const {
    switch (destination_) {
        case MainDestination::voices:
            return SettingsSection::voices;
        case MainDestination::shortcuts:
            return SettingsSection::shortcuts;
        case MainDestination::settings:
            // Empty while the index is shown.
            return settingsSection_;
        case MainDestination::account:
            return SettingsSection::account;
        case MainDestination::home:
        case MainDestination::library:
        case MainDestination::help:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace zeto
