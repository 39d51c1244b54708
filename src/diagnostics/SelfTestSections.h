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
bool runMenuBarStatusIconsSection();
// The floating player: speed round trips, anchor snapping, the fade of floating cards, the
// player's hit testing, then the voice-routing scenarios.
bool runFloatingPlayerSection();
bool checkSpeedRoundTrip();
bool checkAnchorSnapping();
bool checkFadedCardOrderedOut();
bool checkPlayerHitTesting();

}  // namespace zeto
