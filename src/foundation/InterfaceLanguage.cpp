#include "foundation/InterfaceLanguage.h"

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

}  // namespace zeto
