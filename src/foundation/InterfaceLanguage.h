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

// Installed after qtTranslator's, so it is asked first: our own words for the texts of Qt's file
// panel that its Hebrew leaves English or words otherwise than this interface does (the plural
// address and verbal nouns of our buttons; "ספרייה" is our Library, not a folder).
std::unique_ptr<QTranslator> qtTranslationMends(AppLanguage language);

// The locale Qt formats dates, sizes and file types in follows the interface language, not the
// desktop's: called before the application object is made (Qt reads the system locale's
// variables once). A desktop locale already in the interface's language is kept.
void applyInterfaceLocale(AppLanguage language);

}  // namespace zeto
