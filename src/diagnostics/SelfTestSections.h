#pragma once

// Sections of the --selftest runner; each prints its own lines and returns its verdict.
namespace zeto {

bool runSingleInstanceLockSection();
// The selection-highlight groups: coordinates, aligner, walk, highlighter, scroll, route.
bool runSelectionHighlightScenarios();
bool runDesignKitContrastSection();
bool runQuoteNeutralizationSection();
bool runSpeedReadoutsSection();

}  // namespace zeto
