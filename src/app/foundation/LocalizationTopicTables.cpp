/*
 * Returns one shared, empty list of topic tables, built on first call.
 */
#include "app/foundation/LocalizationTable.h"

namespace zeto {

const QList<LocalizationTopicTable>& localizationTopicTables() {
    static const QList<LocalizationTopicTable> tables;
    return tables;
}

}  // namespace zeto
