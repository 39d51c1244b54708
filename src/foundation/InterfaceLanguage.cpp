/*
 * Chooses the interface language from the stored setting and brings Qt's own texts and locale into
 * line with it. The functions share no state beyond the language passed to them, but their order
 * matters: the locale must be set before Qt first reads the system's variables. Both translator
 * functions give their result to the caller, who must keep it alive while it is installed.
 */
#include "foundation/InterfaceLanguage.h"

#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <utility>

#include "platform/log/Log.h"

namespace zeto {

AppLanguage applyInterfaceLanguage(Defaults& defaults) {
    // A missing or unknown value therefore gives Hebrew.
    const bool english = defaults.string(QStringLiteral("uiLanguage")) == QStringLiteral("en");
    const AppLanguage language = english ? AppLanguage::english : AppLanguage::hebrew;
    Localization::shared().language = language;
    return language;
}

std::unique_ptr<QTranslator> qtTranslator(AppLanguage language) {
    if (language != AppLanguage::hebrew)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt tries the most specific name first, qtbase_he_IL, and then shorter ones such as
    // qtbase_he.
    if (!translator->load(QLocale(QLocale::Hebrew, QLocale::Israel), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        qCWarning(log::app(),
                  "Qt's Hebrew translations are not in %s; its own dialogs stay English",
                  qUtf8Printable(folder));
        return nullptr;
    }
    return translator;
}

namespace {

// A translator that answers from a hash in memory, keyed by context and source text together,
// instead of from a loaded .qm file.
class MendedTexts final : public QTranslator {
public:
    explicit MendedTexts(QHash<std::pair<QString, QString>, QString> texts)
        : texts_(std::move(texts)) {}

    // The base class judges by its loaded file, and there is none here, so the hash must answer.
    bool isEmpty() const override { return texts_.isEmpty(); }

    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        // An unknown pair gives a null string, which makes Qt ask the next installed translator;
        // an entry with its own text ends the search.
        return texts_.value({QString::fromLatin1(context), QString::fromLatin1(sourceText)});
    }

private:
    QHash<std::pair<QString, QString>, QString> texts_;
};

}  // namespace

std::unique_ptr<QTranslator> qtTranslationMends(AppLanguage language) {
    if (language != AppLanguage::hebrew)
        return nullptr;
    // Keys must match Qt's source texts exactly, ampersand included: "&Open" and "Open" are
    // separate entries. The ampersand in a translation marks its shortcut letter.
    const QString dialog = QStringLiteral("QFileDialog");
    return std::make_unique<MendedTexts>(QHash<std::pair<QString, QString>, QString>{
        {{QStringLiteral("QAbstractFileIconProvider"), QStringLiteral("Folder")},
         QStringLiteral(u"תיקייה")},
        {{dialog, QStringLiteral("Parent Directory")}, QStringLiteral(u"תיקיית האב")},
        {{dialog, QStringLiteral("Look in:")}, QStringLiteral(u"מיקום:")},
        {{dialog, QStringLiteral("&Open")}, QStringLiteral(u"פ&תיחה")},
        {{dialog, QStringLiteral("Open")}, QStringLiteral(u"פתיחה")},
        {{dialog, QStringLiteral("Create New Folder")}, QStringLiteral(u"יצירת תיקייה חדשה")},
        {{dialog, QStringLiteral("&New Folder")}, QStringLiteral(u"&תיקייה חדשה")},
        {{dialog, QStringLiteral("Back")}, QStringLiteral(u"אחורה")},
        {{dialog, QStringLiteral("Forward")}, QStringLiteral(u"קדימה")},
        {{dialog, QStringLiteral("List View")}, QStringLiteral(u"תצוגת רשימה")},
        {{dialog, QStringLiteral("Detail View")}, QStringLiteral(u"תצוגת פרטים")},
    });
}

void applyInterfaceLocale(AppLanguage language) {
    const bool hebrew = language == AppLanguage::hebrew;
    const QLocale wanted = hebrew ? QLocale(QLocale::Hebrew, QLocale::Israel)
                                  : QLocale(QLocale::English, QLocale::UnitedStates);
    // The variable Qt takes the system's dates from: LC_ALL before LC_TIME before LANG.
    const char* variables[] = {"LC_ALL", "LC_TIME", "LANG"};
    // The first variable that is set decides, and later ones are not looked at. For Hebrew,
    // LC_TIME=he_IL.UTF-8 is cut to he_IL, matches and leaves everything untouched;
    // LANG=en_US.UTF-8 alone does not match, so LC_TIME is set below.
    for (const char* variable : variables) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        if (QLocale(value.section(QLatin1Char('.'), 0, 0)).language() == wanted.language())
            return;
        break;
    }
    // Before anything asks for a locale: Qt reads the system's variables the first time.
    // A desktop that sets LC_ALL keeps it for everything.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", hebrew ? "he_IL.UTF-8" : "en_US.UTF-8");
    // This covers QLocale objects made without arguments, while the variable above covers
    // QLocale::system().
    QLocale::setDefault(wanted);
}

}  // namespace zeto
