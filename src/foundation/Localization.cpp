/*
 * Looks up interface texts by their English wording and falls back to that wording when there is
 * no translation. The free functions go through one shared object, whose Hebrew table is merged
 * from the topic tables on first use. A separate helper lists a format's placeholders, so that a
 * text and its translation can be compared.
 */
#include "foundation/Localization.h"

#include <algorithm>
#include <mutex>

#include "foundation/LocalizationTable.h"

namespace zeto {

QString rawValue(AppLanguage language) {
    return language == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("he");
}

std::optional<AppLanguage> appLanguageFromRawValue(const QString& raw) {
    if (raw == QLatin1String("he")) return AppLanguage::hebrew;
    if (raw == QLatin1String("en")) return AppLanguage::english;
    return std::nullopt;
}

QString displayName(AppLanguage language) {
    return language == AppLanguage::english ? QStringLiteral("English") : QStringLiteral(u"עברית");
}

QList<AppLanguage> allAppLanguages() { return {AppLanguage::hebrew, AppLanguage::english}; }

QString Localization::string(const QString& english) const { return string(english, language); }

QString Localization::string(const QString& english, AppLanguage in) const {
    if (in == AppLanguage::english) return english;
    const auto table = tables.constFind(in);
    // Both a language without a table and a key without an entry give the English text back, so a
    // gap shows as English and not as an empty label.
    if (table == tables.constEnd()) return english;
    return table->value(english, english);
}

Localization& Localization::shared() {
    // Never deleted, so lookups still work while other static objects are being destroyed at exit.
    // The static's initialiser runs once, even with several threads.
    static Localization* instance = [] {
        auto* l = new Localization;
        l->tables.insert(AppLanguage::hebrew, mergeLocalizationTables(localizationTopicTables()));
        return l;
    }();
    return *instance;
}

QString localizedString(const QString& english) { return Localization::shared().string(english); }

QString localizedStringForLanguage(const QString& english, AppLanguage language) {
    return Localization::shared().string(english, language);
}

QStringList formatSpecifiers(const QString& format) {
    static const QString flagChars = QStringLiteral("0123456789.$+- ");
    QStringList found;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (format[i] != QLatin1Char('%')) continue;
        if (i + 1 < n && format[i + 1] == QLatin1Char('%')) {
            ++i;
            continue;
        }
        // For "%.1f" at 0, j stops at 3 and the four characters from i are taken; "%2$@" is
        // likewise kept whole, with its position.
        qsizetype j = i + 1;
        while (j < n && flagChars.contains(format[j])) ++j;
        if (j < n) {
            found.push_back(format.mid(i, j - i + 1));
            i = j;
        } else {
            // An unfinished "%.1" at the end is reported, a bare "%" is not.
            if (j > i + 1) found.push_back(format.mid(i));
            break;
        }
    }
    // Sorting lets lists compare equal when a translation only moves its placeholders.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace zeto
