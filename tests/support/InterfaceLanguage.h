#pragma once
#include <QGuiApplication>

#include "foundation/Localization.h"

namespace zeto::test {

// The interface in one language for a scope, with its layout direction.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(AppLanguage language) : previous_(Localization::shared().language) {
        Localization::shared().language = language;
        QGuiApplication::setLayoutDirection(language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                            : Qt::LeftToRight);
    }
    ~InterfaceLanguage() {
        Localization::shared().language = previous_;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

private:
    AppLanguage previous_;
};

}  // namespace zeto::test
