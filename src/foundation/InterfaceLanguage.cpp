#include "foundation/InterfaceLanguage.h"

#include <QLibraryInfo>
#include <QLocale>

#include "platform/log/Log.h"

namespace zeto {

AppLanguage applyInterfaceLanguage(Defaults& defaults) {
    const bool english = defaults.string(QStringLiteral("uiLanguage")) == QStringLiteral("en");
    const AppLanguage language = english ? AppLanguage::english : AppLanguage::hebrew;
    defaults.setValue(QStringLiteral("AppleLanguages"), QStringList{rawValue(language)});
    defaults.setValue(QStringLiteral("AppleTextDirection"), !english);
    defaults.setValue(QStringLiteral("NSForceRightToLeftWritingDirection"), !english);
    defaults.sync();
    Localization::shared().language = language;
    return language;
}

std::unique_ptr<QTranslator> qtTranslator(AppLanguage language) {
    if (language != AppLanguage::hebrew)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Hebrew, QLocale::Israel), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        qCWarning(log::app(),
                  "Qt's Hebrew translations are not in %s; its own dialogs stay English",
                  qUtf8Printable(folder));
        return nullptr;
    }
    return translator;
}

}  // namespace zeto
