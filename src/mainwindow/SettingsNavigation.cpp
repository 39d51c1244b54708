/*
 * Restores, changes and saves the section on screen, and passes on search text, announcing each
 * accepted change by signal.
 */
#include "mainwindow/SettingsNavigation.h"

#include "platform/defaults/Defaults.h"

namespace zeto {

SettingsNavigation::SettingsNavigation(QList<SettingsSection> sections, Defaults& defaults,
                                       QObject* parent)
    : QObject(parent), sections_(std::move(sections)), defaults_(defaults) {
    std::optional<SettingsSection> saved;
    if (const auto raw = defaults_.string(QString::fromLatin1(lastSectionKey)))
        saved = settingsSectionFromRawValue(*raw);
    // A remembered section that is not offered now is passed over but stays in the defaults.
    if (saved && sections_.contains(*saved))
        selection_ = *saved;
    else if (!sections_.isEmpty())
        selection_ = sections_.first();
}

void SettingsNavigation::select(SettingsSection section) {
    // An empty list accepts any section. Selecting the current one again still writes and signals,
    // unlike an unchanged query.
    if (!sections_.isEmpty() && !sections_.contains(section))
        return;
    selection_ = section;
    defaults_.setValue(QString::fromLatin1(lastSectionKey), rawValue(section));
    emit selectionChanged(section);
}

void SettingsNavigation::setQuery(const QString& query) {
    if (query == query_)
        return;
    query_ = query;
    emit queryChanged(query_);
}

}  // namespace zeto
