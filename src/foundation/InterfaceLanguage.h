#pragma once
#include <QTranslator>
#include <memory>

#include "foundation/Localization.h"
#include "platform/defaults/Defaults.h"

namespace zeto {

// Reads "uiLanguage" (only the exact "en" gives English), writes the language keys the rest of the
// desktop reads, and sets the shared localisation's language. Returns the language applied.
AppLanguage applyInterfaceLanguage(Defaults& defaults);

// Qt's own texts in the language (its file panels, colour panels and standard buttons), from
// the system's Qt translations; none for English, or when they are not installed.
std::unique_ptr<QTranslator> qtTranslator(AppLanguage language);

}  // namespace zeto
