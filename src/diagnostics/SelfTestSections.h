#pragma once
#include <QString>

// Sections of the `--selftest` run, each printing its own lines and returning its verdict.
namespace zeto {

// "  [ok] label" or "  [FAIL] label".
void selfTestCheck(const QString& label, bool ok);

bool runCloudHighlightEstimateSection();

}  // namespace zeto
