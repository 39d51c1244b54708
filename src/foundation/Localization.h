#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zeto {

// The interface languages, in this order.
enum class AppLanguage { hebrew, english };

QString rawValue(AppLanguage language);                        // "he", "en"
std::optional<AppLanguage> appLanguageFromRawValue(const QString& raw);
QString displayName(AppLanguage language);                     // each in its own language
QList<AppLanguage> allAppLanguages();

// The one lookup every user-visible English literal passes through. English is the key.
class Localization {
public:
    AppLanguage language = AppLanguage::hebrew;
    QHash<AppLanguage, QHash<QString, QString>> tables;

    QString string(const QString& english) const;
    QString string(const QString& english, AppLanguage in) const;

    // Made on first use with the merged Hebrew table; its language is set once at launch.
    static Localization& shared();
};

QString localizedString(const QString& english);
QString localizedStringForLanguage(const QString& english, AppLanguage language);

// The format specifiers of a string ("%d", "%@", "%.1f"...), sorted; "%%" is not one.
QStringList formatSpecifiers(const QString& format);

}  // namespace zeto
