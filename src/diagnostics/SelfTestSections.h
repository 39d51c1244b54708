#pragma once
#include <QRectF>
#include <QString>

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
// The audio sections: saving a reading, saving what was heard, joining audiobook chapters.
bool runSaveReadingAsAudioSection();
bool runSaveWhatWasHeardSection();
bool runAudiobookJoinSection();
bool runTrayIconsSection();
// The floating player: speed round trips, anchor snapping, the fade of floating cards, the
// player's hit testing, then the voice-routing scenarios.
bool runFloatingPlayerSection();
bool checkSpeedRoundTrip();
bool checkAnchorSnapping();
bool checkFadedCardOrderedOut();
bool checkPlayerHitTesting();

// Section 6: global and capture coordinates, and normalised boxes placed on the screen.
bool runCoordinateMathSection();
// Whether each of x, y, width and height differs by strictly less than the tolerance.
bool rectsNearlyEqual(const QRectF& a, const QRectF& b, qreal tolerance);
// "(x, y, w×h)" without decimals.
QString formatRect(const QRectF& rect);

// Section 18: readable highlight colours, line bands, the pane's vowel points, the overlay's
// glide rule and the per-word update time, then the selection-highlight scenarios.
bool runHighlightPolicySection();
// The mean cost of one word update (lookup among 600 words, then the overlay's move), in µs.
double measurePerWordUpdateMicroseconds(int updates);

}  // namespace zeto
