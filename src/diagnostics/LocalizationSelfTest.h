#pragma once
#include <QList>
#include <Qt>

#include "foundation/Localization.h"
#include "foundation/LocalizationTable.h"

namespace zeto {

// Checks `tables` and the interface direction, prints the report, returns the exit status.
int checkLocalization(const QList<LocalizationTopicTable>& tables, AppLanguage language,
                      Qt::LayoutDirection layoutDirection);

// --selftest-l10n over the compiled-in tables; ends the process.
[[noreturn]] void runLocalizationSelfTest();

}  // namespace zeto
