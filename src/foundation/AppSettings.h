#pragma once
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

#include "foundation/Hotkey.h"
#include "foundation/Localization.h"
#include "foundation/OCREngineKind.h"
#include "foundation/PlaybackControlsMode.h"
#include "foundation/SpeechRate.h"
#include "foundation/TTSEngineKind.h"

namespace zeto {

// Every user setting. Each field is stored under a defaults key spelled like the field.
struct AppSettings {
    AppLanguage uiLanguage = AppLanguage::hebrew;
    TTSEngineKind ttsEngine = TTSEngineKind::onDevice;
    std::optional<QString> englishVoiceID;
    std::optional<QString> hebrewVoiceID;
    std::optional<QString> singleVoiceID;
    std::optional<QString> premiumBestVoiceID;
    std::optional<QString> premiumMediumVoiceID;
    float speechRate = defaultSpeechRate;
    float cloudMediumSpeechRate = defaultSpeechRate;
    float cloudBestSpeechRate = defaultSpeechRate;
    QString highlightColorHex = QStringLiteral("#FFD60A");
    bool bilingualEnabled = true;
    PlaybackControlsMode playbackControls = PlaybackControlsMode::whileReading;
    double playbackControlsScale = 1.5;
    bool playbackControlsAutoHide = true;
    bool readingPaneEnabled = true;
    QString readingPaneFontName = QStringLiteral("system");
    double readingPaneFontSize = 26.0;
    bool dyslexiaModeEnabled = false;
    double dyslexiaLetterSpacing = 1.5;
    double dyslexiaWordSpacing = 2.0;
    double dyslexiaLineSpacing = 1.4;
    bool bionicReadingEnabled = false;
    bool lineFocusEnabled = false;
    Hotkey fullScreenHotkey{15, Hotkey::cmdKey | Hotkey::shiftKey};
    Hotkey regionHotkey{14, Hotkey::cmdKey | Hotkey::shiftKey};
    Hotkey translateHotkey{17, Hotkey::cmdKey | Hotkey::shiftKey};
    Hotkey readTextHotkey{1, Hotkey::cmdKey | Hotkey::shiftKey};
    Hotkey pauseHotkey{49, Hotkey::cmdKey | Hotkey::shiftKey};
    QString translateTargetLanguage = QStringLiteral("he");
    OCREngineKind ocrEngine = OCREngineKind::onDevice;
    bool nikudEnabled = false;
    bool continuousReadingEnabled = true;
    TTSEngineKind exportVoiceEngine = TTSEngineKind::onDevice;
    bool telemetryEnabled = true;
    bool readingHistoryEnabled = true;

    bool operator==(const AppSettings&) const = default;

    // The default value, built once per process (the voice identifiers come from the installed
    // default-voice provider).
    static AppSettings defaults();

    // The reading pane's font at readingPaneFontSize pixels.
    QFont readingPaneFont() const;

    // Each engine keeps a speech rate of its own.
    float speechRateFor(TTSEngineKind kind) const;
    void setSpeechRateFor(TTSEngineKind kind, float rate);
};

// The on-device default voice of a locale ("en-US", "he-IL"), or none. The speech layer installs
// it at start-up, before the settings are first used; without one the voice fields start absent.
using DefaultVoiceProvider = std::function<std::optional<QString>(const QString& locale)>;
void installDefaultVoiceProvider(DefaultVoiceProvider provider);

// (font identifier, localised label) for readingPaneFontName, in menu order.
QList<QPair<QString, QString>> readingPaneFontChoices();
// (language code, localised name) of the translation targets, in menu order.
QList<QPair<QString, QString>> translateTargetLanguages();

}  // namespace zeto
