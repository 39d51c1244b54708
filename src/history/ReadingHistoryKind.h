#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace zeto {

// How a read came about, in case order.
enum class ReadingHistoryKind { screen, region, translation, selection, document, text };

QString rawValue(ReadingHistoryKind kind);
std::optional<ReadingHistoryKind> readingHistoryKindFromRawValue(const QString& raw);
QList<ReadingHistoryKind> allReadingHistoryKinds();
// Reads of a captured screen add one recognised page to their day.
bool countsAsPage(ReadingHistoryKind kind);

}  // namespace zeto
