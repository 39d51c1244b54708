#pragma once
#include <QList>
#include <Qt>

#include "app/foundation/Localization.h"
#include "app/foundation/LocalizationTable.h"

namespace zeto {

// Checks `tables` and the interface direction, prints the report, returns the exit status.
int checkLocalization(const QList<LocalizationTopicTable>& tables, AppLanguage language,
                      Qt::LayoutDirection layoutDirection);

// --selftest-l10n over the compiled-in tables; ends the process.
[[noreturn]] void runLocalizationSelfTest();

}  // namespace zeto
