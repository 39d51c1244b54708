#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace zeto {

// One topic table of (English literal, Hebrew text) pairs, in its own order.
struct LocalizationTopicTable {
    QString topic;
    QList<std::pair<QString, QString>> pairs;
};

// The 14 topic tables of the Hebrew interface, in merge order.
const QList<LocalizationTopicTable>& localizationTopicTables();

// Merges the tables in order; on a repeated key the earlier table wins.
QHash<QString, QString> mergeLocalizationTables(const QList<LocalizationTopicTable>& tables);

// Keys that occur in more than one table (each listed once per repeat), sorted.
QStringList duplicateLocalizationKeys(const QList<LocalizationTopicTable>& tables);

}  // namespace zeto
