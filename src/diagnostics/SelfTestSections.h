#pragma once

// Sections of the --selftest runner; each prints its own lines and returns its verdict.
namespace zeto {

bool runSingleInstanceLockSection();
bool runCloudHighlightEstimateSection();
bool runVoicePersonasSection();
// The selection-highlight groups: coordinates, aligner, walk, highlighter, scroll, route.
bool runSelectionHighlightScenarios();
// Restarts, skips and voice changes over the routing engine: one voice plays at a time.
bool runVoiceRoutingScenarios();
bool runDesignKitContrastSection();
bool runQuoteNeutralizationSection();
bool runSpeedReadoutsSection();
// Document import with the drop-to-convert checks (one combined line).
bool runDocumentImportSection();
bool runDropToConvertChecks();
bool runContinuousReadingSection();
bool runCoverPlaceholderColorSection();

}  // namespace zeto
