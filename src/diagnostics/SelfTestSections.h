#pragma once

// Sections of the --selftest runner; each prints its own lines and returns its verdict.
namespace zeto {

bool runSingleInstanceLockSection();
bool runDesignKitContrastSection();
bool runQuoteNeutralizationSection();
bool runSpeedReadoutsSection();

}  // namespace zeto
