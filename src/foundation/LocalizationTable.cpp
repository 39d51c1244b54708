/*
 * Folds the topic tables into one hash for lookup, and reports the keys that several tables
 * define, which the merge would otherwise pass over silently.
 */
#include "foundation/LocalizationTable.h"

#include <QSet>
#include <algorithm>

namespace zeto {

QHash<QString, QString> mergeLocalizationTables(const QList<LocalizationTopicTable>& tables) {
    QHash<QString, QString> merged;
    for (const LocalizationTopicTable& table : tables) {
        for (const auto& [english, hebrew] : table.pairs) {
            if (!merged.contains(english)) merged.insert(english, hebrew);
        }
    }
    return merged;
}

QStringList duplicateLocalizationKeys(const QList<LocalizationTopicTable>& tables) {
    QSet<QString> seen;
    QStringList duplicates;
    for (const LocalizationTopicTable& table : tables) {
        QSet<QString> inThisTable;
        for (const auto& pair : table.pairs) {
            // Checked against earlier tables only, since this table's keys join `seen` after the
            // loop. A key in three tables is listed twice; one repeated inside a single table is
            // not listed.
            if (seen.contains(pair.first)) duplicates.push_back(pair.first);
            inThisTable.insert(pair.first);
        }
        seen.unite(inThisTable);
    }
    std::sort(duplicates.begin(), duplicates.end());
    return duplicates;
}

}  // namespace zeto
