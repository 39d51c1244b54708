#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zeto {

// The settings sections, in the order of every list of them.
enum class SettingsSection {
    general,
    voices,
    reading,
    dyslexia,
    highlight,
    textRecognition,
    shortcuts,
    account,
    feedback,
    about
};

QList<SettingsSection> allSettingsSections();
QString rawValue(SettingsSection section);
// Exact, case-sensitive.
std::optional<SettingsSection> settingsSectionFromRawValue(const QString& raw);

namespace SettingsSections {
// Localised at each call.
QString title(SettingsSection section);
QString symbol(SettingsSection section);
// Localised at each call, in order.
QStringList keywords(SettingsSection section);

// Every section, without `account` unless the account is enabled.
QList<SettingsSection> visible(bool accountEnabled);

// The query trimmed of spaces and tabs at both ends (line breaks stay).
QString trimmedQuery(const QString& query);
// A text folded for matching: no case, no diacritics.
QString folded(const QString& text);
// An empty trimmed query matches every section; otherwise the title or a keyword must contain it.
bool matches(SettingsSection section, const QString& query);
QList<SettingsSection> filter(const QList<SettingsSection>& sections, const QString& query);
std::optional<SettingsSection> firstMatch(const QList<SettingsSection>& sections,
                                          const QString& query);
}  // namespace SettingsSections

}  // namespace zeto
