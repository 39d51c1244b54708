#pragma once
#include "foundation/Localization.h"
#include "platform/defaults/Defaults.h"

namespace zeto {

// Reads "uiLanguage" (only the exact "en" gives English), writes the language keys the rest of the
// desktop reads, and sets the shared localisation's language. Returns the language applied.
AppLanguage applyInterfaceLanguage(Defaults& defaults);

}  // namespace zeto
