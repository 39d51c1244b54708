/*
 * Adds each charge to its total before comparing, so landing exactly on the limit passes, and
 * every charge first checks one process-wide flag.
 */
#include "library/import/ImportBudget.h"

namespace zeto {

namespace {
std::atomic<bool> everyImportAbandoned{false};
}  // namespace

void ImportBudget::spendArchiveBytes(qint64 bytes) {
    checkAbandoned();
    archiveBytes_ += bytes;
    if (archiveBytes_ > limits_.archiveBytes)
        throw ImportBudgetExceeded{};
}

void ImportBudget::spendText(qint64 length) {
    checkAbandoned();
    text_ += length;
    if (text_ > limits_.textLength)
        throw ImportBudgetExceeded{};
}

void ImportBudget::checkAbandoned() const {
    // Relaxed order is enough, as the flag guards no other data.
    if (everyImportAbandoned.load(std::memory_order_relaxed))
        throw ImportBudgetExceeded{};
}

void ImportBudget::abandonAll() {
    everyImportAbandoned.store(true);
}

}  // namespace zeto
