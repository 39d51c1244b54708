#include "diagnostics/ReadingSessionRig.h"

#include "highlight/SessionScreenHighlight.h"

#include "reading/TextWords.h"
#include "speech/CancellationError.h"
#include "speech/ConnectivityProviding.h"
#include "speech/TTSEngineRegistry.h"

namespace zeto {

namespace {
// No scenario captures: a capture is a cancelled task.
class RigCapturer : public ScreenCapturing {
public:
    CaptureResult captureDisplay(std::optional<std::uint32_t>) override {
        throw CancellationError();
    }
    CaptureResult capture(const QRectF&, std::optional<std::uint32_t>) override {
        throw CancellationError();
    }
};
class RigRecognizer : public TextRecognizing {
public:
    QString engineName() const override { return QStringLiteral("rig"); }
    RecognizedText recognize(const CaptureResult&) override { return {}; }
};
class RigTranslator : public TextTranslating {
public:
    QString translate(const QString& text, const QString&) override { return text; }
};
}  // namespace

void RigEngine::speakRuns(const QList<SpeechRun>& runs, float) {
    spoken.append(runs);
    paused = false;
    if (failNextSpeak) {
        speaking = false;
        const QString message = *failNextSpeak;
        // The failure applies to one call. It is cleared before onError runs, so a handler that
        // speaks again on this engine gets through; the message is copied first because reset
        // destroys it.
        failNextSpeak.reset();
        if (onError)
            onError(message);
        return;
    }
    speaking = true;
    if (onSpeechStarted)
        onSpeechStarted();
}

void RigEngine::pause() {
    if (speaking)
        paused = true;
}

void RigEngine::stop() {
    ++stops;
    speaking = false;
    paused = false;
}

void RigEngine::emitWord(TextRange range) {
    if (speaking && onWordBoundary)
        onWordBoundary(range, 0);
}

void RigEngine::finish() {
    if (!speaking)
        return;
    // Cleared before the callback, because onFinish may start the next speech, and clearing it
    // afterwards would mark that speech as ended.
    speaking = false;
    if (onFinish)
        onFinish();
}

void RigEngine::emitEveryWord() {
    if (spoken.isEmpty())
        return;
    // A copy, since a word callback may lead to speakRuns, which appends to spoken while this loop
    // is running.
    const QList<SpeechRun> runs = spoken.last();
    for (const SpeechRun& run : runs)
        for (const TextRange& w : textwords::wordRanges(run.text))
            emitWord(TextRange{run.globalOffset + w.location, w.length});
}

// Must come before moveHighlight, which subtracts this frame's origin: on a screen starting at x
// 1440, a word at 1500 is stored at 60.
void RigOverlay::present(const screen::Screen& screen) {
    hasWindow = true;
    visible = true;
    screenFrame_ = screen.frame;
}

void RigOverlay::moveHighlight(const QRectF& word, const QList<QRectF>&, const QColor&,
                               const QColor&, const QColor&) {
    ++wordUpdates;
    // In the window's own coordinates: global ones less the screen's origin.
    lastWordRect = word.translated(-screenFrame_.topLeft());
}

ReadingSessionRig::ReadingSessionRig(TTSEngineKind kind)
    : settings(AppSettings::defaults()),
      settingsBox_(std::make_shared<std::function<AppSettings()>>(&AppSettings::defaults)) {
    settings.ttsEngine = kind;
    settings.bilingualEnabled = false;
    auto always = [](const AppSettings&) { return true; };
    auto registry = std::make_shared<TTSEngineRegistry>(
        TTSProviderDescriptor{TTSEngineKind::onDevice, onDevice, false, always},
        QList<TTSProviderDescriptor>{{TTSEngineKind::cloudBest, cloud, true, always}});
    // The provider holds the box and not the rig, and looks inside it at each call. It yields
    // defaults during construction and the live settings member once the box is refilled below, so
    // a scenario can change settings between reads.
    auto box = settingsBox_;
    auto provider = [box] { return (*box)(); };
    router = std::make_shared<RoutingTTSEngine>(
        registry, provider, std::make_shared<AlwaysOnlineConnectivity>(), false);
    session = std::make_unique<ReadingSession>(
        std::make_shared<RigCapturer>(), std::make_shared<RigRecognizer>(),
        std::make_shared<RigTranslator>(), router, overlay, provider);
    installScreenHighlight(*session);
    *settingsBox_ = [this] { return settings; };
    session->onWordRange = [this](TextRange r, std::optional<TextRange>) { wordRanges.append(r); };
    session->onNewReading = [this] { events.append(QStringLiteral("newReading")); };
    session->onReadingText = [this](const std::optional<QString>& text) {
        if (text)
            events.append(QStringLiteral("readingText"));
    };
}

// Afterwards the box returns to defaults, so a provider still held elsewhere no longer reads the
// settings of a destroyed rig.
ReadingSessionRig::~ReadingSessionRig() {
    // The session's callbacks point into this rig: let them go first.
    session.reset();
    *settingsBox_ = &AppSettings::defaults;
}

// Returns a list and not a single engine, so a scenario can notice both speaking at once.
QList<std::shared_ptr<RigEngine>> ReadingSessionRig::speakingEngines() const {
    QList<std::shared_ptr<RigEngine>> out;
    for (const auto& e : {onDevice, cloud})
        if (e->speaking)
            out.append(e);
    return out;
}

}  // namespace zeto
