#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/AppSettings.h"
#include "platform/screen/ScreenCoordinates.h"
#include "reading/AudioWarmupPlayer.h"
#include "reading/HighlightOverlaying.h"
#include "reading/HighlightPalette.h"
#include "reading/NikudService.h"
#include "reading/ReadState.h"
#include "reading/RecognizedText.h"
#include "reading/ScreenCapturing.h"
#include "reading/TextTranslating.h"
#include "reading/WordBoxLayout.h"
#include "speech/TTSEngine.h"

namespace zeto {

struct DocumentPlayback {
    QString title;
    QStringList sections;
    int index = 0;
    bool operator==(const DocumentPlayback&) const = default;
};

// One read at a time, from the text (or its acquisition) to the end of speech: speech runs, word
// callbacks, the on-screen highlight, the player's controls and document playback. Main thread.
class ReadingSession : public QObject {
    Q_OBJECT
public:
    using CaptureOperation = std::function<CaptureResult()>;

    ReadingSession(std::shared_ptr<ScreenCapturing> capturer,
                   std::shared_ptr<TextRecognizing> recognizer,
                   std::shared_ptr<TextTranslating> translator, std::shared_ptr<TTSEngine> engine,
                   std::shared_ptr<HighlightOverlaying> overlay,
                   std::function<AppSettings()> settingsProvider, QObject* parent = nullptr);
    ~ReadingSession() override;

    // Callbacks to the coordinator.
    std::function<void(const QString&)> onError;
    // A read whose translation failed, after its text was recognised; `onError` when unset.
    std::function<void(const QString&)> onTranslationError;
    std::function<void()> onNeedsPermission;
    std::function<void()> onStateChanged;
    std::function<void(const std::optional<QString>&)> onStatus;
    std::function<void(const std::optional<QString>&)> onReadingText;
    std::function<void(TextRange, std::optional<TextRange>)> onWordRange;
    std::function<void(int, int, const QString&)> onDocumentSection;
    std::function<void(int, int)> onDocumentProgress;
    std::function<void()> onDocumentFinished;
    std::function<void()> onNewReading;
    // An idle session starts a read.
    std::function<void()> onReadSessionBegan;

    // Installed after construction.
    std::shared_ptr<NikudService> nikud;
    std::shared_ptr<AudioWarmupPlayer> audioWarmup;
    // The screens (global coordinates) and the mouse; the desktop's own by default.
    std::function<screen::ScreenLayout()> screenLayout;
    std::function<std::optional<screen::Screen>()> screenUnderMouse;
    std::function<std::optional<screen::Screen>(std::uint32_t)> screenForDisplay;
    // The on-screen highlight's layout of boxed words and its colours for a colour and an
    // appearance (the highlight layer's, installed by the coordinator); without them a read moves
    // no box.
    WordBoxLayoutMaker makeWordBoxLayout;
    std::function<HighlightPalette(const QString& hex, const QString& appearance)> paletteFor;
    std::function<QString()> appearanceName;

    // Reads.
    void readText(const QString& text, const QList<Word>& words,
                  const std::optional<screen::Screen>& screen);
    void readRegion(CaptureOperation capture);
    void translateRegion(const QRectF& rect, const std::optional<screen::Screen>& screen);
    void readDocument(const QString& title, const QStringList& sections, int index, int offset,
                      bool continuous);
    void reportDocumentPosition();

    // Controls.
    void togglePause();
    void stop();
    void reset();
    void restart();
    void readFrom(int offset);
    void skipBackward();
    void skipForward();
    std::optional<double> progress() const;
    void applyRateChange();
    void applyWordBoxes(const QList<Word>& words, const QString& text,
                        const std::optional<screen::Screen>& screen);

    // State the coordinator reads.
    bool isReading() const { return state_.isReading(); }
    bool isPreparing() const { return state_.isPreparing(); }
    const RecognizedText& currentText() const { return currentText_; }
    int currentLocation() const { return currentLocation_; }
    int readGeneration() const { return readGeneration_; }
    bool isTranslatedRead() const { return isTranslatedRead_; }
    const std::optional<DocumentPlayback>& document() const { return document_; }
    bool hasReadingTask() const { return readingTask_ != nullptr; }

    static QList<int> sentenceStartOffsets(const QString& text);
    std::optional<TextRange> sentenceRange(int offset) const;
    // The voice a translation into `target` is spoken with; none when no voice speaks it.
    std::optional<VoiceID> translationVoice(const QString& target) const;

private:
    struct Task;
    void readTextWithNikud(const QString& text);
    void beginSpeaking(const QString& text, const QList<Word>& words,
                       const std::optional<screen::Screen>& screen);
    void speak(int location);
    void moveTo(int offset);
    void setCurrentText(const RecognizedText& text);
    void closeDocument();
    void readDocumentSection(int index, int offset);
    void finishDocumentSection(int index);
    void moveHighlight(TextRange word, std::optional<TextRange> sentence);
    HighlightPalette screenPaletteFor();
    void handleWordBoundary(TextRange range);
    void handleSpeechStarted();
    void handleFinish();
    void handleError(const QString& message);
    void wakeAudio();
    void pauseAudio();
    void cancelTask();
    // `wasIdle`: what the state answered to the read's begin.
    void readBegan(bool wasIdle);
    void commonAcquisitionStart();
    // The common start, then `work` off the main thread; its failure ends the read.
    void runAcquisition(
        std::function<void(const std::shared_ptr<Task>&, QPointer<ReadingSession>)> work);
    void startSpeaking(const RecognizedText& text, std::uint32_t display);
    void speakTranslation(const QString& text);
    void failForPermission();
    void failWithError(const QString& message, bool inTranslation = false);
    // Ends the read after a failure; `report` tells the owner why, before the state change.
    void endFailedRead(const std::function<void()>& report);
    void status(const std::optional<QString>& text);
    void stateChanged();
    std::optional<screen::Screen> mouseScreen() const;

    std::shared_ptr<ScreenCapturing> capturer_;
    std::shared_ptr<TextRecognizing> recognizer_;
    std::shared_ptr<TextTranslating> translator_;
    std::shared_ptr<TTSEngine> engine_;
    std::shared_ptr<HighlightOverlaying> overlay_;
    std::function<AppSettings()> settingsProvider_;

    RecognizedText currentText_;
    struct ScreenHighlightState {
        std::shared_ptr<const WordBoxLayout> layout;
        std::optional<TextRange> sentence;
        QList<QRectF> sentenceRects;
    };
    std::optional<ScreenHighlightState> screenHighlight_;
    std::optional<std::pair<QString, HighlightPalette>> screenPalette_;
    std::shared_ptr<Task> readingTask_;
    ReadState state_;
    int readGeneration_ = 0;
    int currentLocation_ = 0;
    std::optional<TextRange> lastWordRange_;
    QList<int> sentenceStarts_;
    std::optional<int> lastBackTarget_;
    QElapsedTimer lastBackPress_;
    bool isTranslatedRead_ = false;
    bool hasLoggedEmptyWordBounds_ = false;
    bool hasLoggedFirstMoveHighlight_ = false;
    std::optional<VoiceID> translatedVoice_;
    std::optional<DocumentPlayback> document_;
    bool documentContinuous_ = false;
    int speakToken_ = 0;
};

}  // namespace zeto
