/*
 * Takes one read at a time from raw text, a screen region or a document through to spoken audio,
 * while moving a highlight over the word being spoken. Slow work (capture, recognition,
 * translation, nikud) runs on the global thread pool and posts its result back to the main thread,
 * where the read's text is stored and handed to the engine. Engine callbacks then drive the
 * position, the highlight and the step to the next section. Work that has been overtaken is
 * dropped by three shared marks: the task's cancelled flag, the read generation and the speak
 * token.
 */
#include "reading/ReadingSession.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

#include "foundation/Localization.h"
#include "foundation/PostToMain.h"
#include "platform/log/Log.h"
#include "reading/TextWords.h"
#include "reading/TranslateError.h"
#include "speech/CancellationError.h"
#include "speech/NetworkWaitProbe.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/SpeechRunBuilders.h"
#include "speech/VoiceInfo.h"

namespace zeto {

// Shared by the session and the closures of one background read, so the flag outlives the
// session's own pointer. The main thread sets it and the pool thread polls it, hence the atomic.
struct ReadingSession::Task {
    std::atomic_bool cancelled{false};
};

namespace {
// How soon a second press of Previous Sentence still counts as going on from the first.
constexpr qint64 kRepeatedBackPressMs = 3000;

// What the user is told: our own errors' fixed message in the interface language.
QString describe(const std::exception& e) {
    if (auto* c = dynamic_cast<const CaptureError*>(&e))
        return c->localizedDescription();
    if (auto* t = dynamic_cast<const TranslateError*>(&e))
        return t->localizedDescription();
    return QString::fromStdString(e.what());
}

// Qt strings count UTF-16 code units, and every offset in this class (words, sentences, engine
// positions) is in that unit. A character outside the basic plane therefore counts as two.
int utf16Length(const QString& s) {
    return int(s.size());
}

}  // namespace

ReadingSession::ReadingSession(std::shared_ptr<ScreenCapturing> capturer,
                               std::shared_ptr<TextRecognizing> recognizer,
                               std::shared_ptr<TextTranslating> translator,
                               std::shared_ptr<TTSEngine> engine,
                               std::shared_ptr<HighlightOverlaying> overlay,
                               std::function<AppSettings()> settingsProvider, QObject* parent)
    : QObject(parent),
      capturer_(std::move(capturer)),
      recognizer_(std::move(recognizer)),
      translator_(std::move(translator)),
      engine_(std::move(engine)),
      overlay_(std::move(overlay)),
      settingsProvider_(std::move(settingsProvider)) {
    // The engine is shared and may outlive this session, and the destructor does not detach these
    // callbacks. The guarded pointer turns a late call into a no-op.
    QPointer<ReadingSession> self(this);
    engine_->onWordBoundary = [self](TextRange range, double) {
        if (self)
            self->handleWordBoundary(range);
    };
    engine_->onSpeechStarted = [self] {
        if (self)
            self->handleSpeechStarted();
    };
    engine_->onFinish = [self] {
        if (self)
            self->handleFinish();
    };
    engine_->onError = [self](const QString& message) {
        if (self)
            self->handleError(message);
    };
}

ReadingSession::~ReadingSession() {
    cancelTask();
}

// ---- helpers

void ReadingSession::status(const std::optional<QString>& text) {
    if (onStatus)
        onStatus(text);
}

void ReadingSession::stateChanged() {
    if (onStateChanged)
        onStateChanged();
}

// Playback that is already running is left alone, so a section change does not start the warmup
// over.
void ReadingSession::wakeAudio() {
    if (audioWarmup && !audioWarmup->isPlaying())
        audioWarmup->playFromStart();
}

void ReadingSession::pauseAudio() {
    if (audioWarmup)
        audioWarmup->pause();
}

// Cancelling does not interrupt a call already running on the pool. It marks the task, and the
// result is discarded at the next check, so the flag must be set before the pointer is dropped.
void ReadingSession::cancelTask() {
    if (readingTask_)
        readingTask_->cancelled = true;
    readingTask_.reset();
}

void ReadingSession::readBegan(bool wasIdle) {
    if (wasIdle && onReadSessionBegan)
        onReadSessionBegan();
}

std::optional<screen::Screen> ReadingSession::mouseScreen() const {
    if (screenUnderMouse)
        return screenUnderMouse();
    const screen::ScreenLayout layout =
        screenLayout ? screenLayout() : screen::ScreenLayout::current();
    return layout.screenUnderMouse(layout.mouseLocation());
}

// Everything derived from the text is reset with it: the box layout, the sentence starts and the
// repeated-back memory all hold offsets into the old string. The position goes back to 0, so a
// caller that wants another start must set it afterwards.
void ReadingSession::setCurrentText(const RecognizedText& text) {
    currentText_ = text;
    screenHighlight_.reset();
    sentenceStarts_ = sentenceStartOffsets(text.string);
    lastBackTarget_.reset();
    currentLocation_ = 0;
    hasLoggedEmptyWordBounds_ = false;
    hasLoggedFirstMoveHighlight_ = false;
}

QList<int> ReadingSession::sentenceStartOffsets(const QString& text) {
    QList<int> out;
    for (qsizetype s : textwords::sentenceStarts(text)) out.append(int(s));
    return out;
}

// Finds the last sentence start at or before the offset. With starts 0, 12, 30 and length 45,
// offset 12 gives 12 to 30 (length 18), and offset 40 gives 30 to 45 (length 15). An offset before
// the first start gives an empty range there, and one outside the text gives none.
std::optional<TextRange> ReadingSession::sentenceRange(int offset) const {
    const int n = utf16Length(currentText_.string);
    if (sentenceStarts_.isEmpty() || offset < 0 || offset >= n)
        return std::nullopt;
    auto it = std::upper_bound(sentenceStarts_.begin(), sentenceStarts_.end(), offset);
    const int low = int(it - sentenceStarts_.begin()) - 1;
    const int start = sentenceStarts_[std::max(low, 0)];
    const int end = low + 1 < sentenceStarts_.size() ? sentenceStarts_[low + 1] : n;
    return TextRange{start, std::max(0, end - start)};
}

// ---- reads

void ReadingSession::readText(const QString& text, const QList<Word>& words,
                              const std::optional<screen::Screen>& screen) {
    // Blank text is refused before anything is touched, so a read in progress goes on.
    if (text.trimmed().isEmpty())
        return;
    if (onNewReading)
        onNewReading();
    // The word boxes are left behind on this path: their ranges index the text as passed in, not
    // the vocalized string that gets spoken.
    if (nikud && nikud->isEnabled() && textwords::containsHebrew(text)) {
        readTextWithNikud(text);
        return;
    }
    cancelTask();
    engine_->stop();
    wakeAudio();
    // Must come before the new text is set, because closing reports the current position and
    // setting the text zeroes it.
    closeDocument();
    readBegan(state_.beginSpeaking());
    isTranslatedRead_ = false;
    if (!words.isEmpty()) {
        beginSpeaking(text, words, screen ? screen : mouseScreen());
    } else {
        overlay_->hide();
        beginSpeaking(text, {}, std::nullopt);
    }
}

// Vocalizes on the pool first, with the session in its preparing state, and then speaks without
// boxes. The old read is stopped right away rather than when the new text arrives.
void ReadingSession::readTextWithNikud(const QString& text) {
    cancelTask();
    engine_->stop();
    overlay_->hide();
    wakeAudio();
    closeDocument();
    readBegan(state_.beginPreparing());
    ++readGeneration_;
    isTranslatedRead_ = false;
    status(localizedString(QStringLiteral(u"Adding nikud…")));
    stateChanged();
    auto task = std::make_shared<Task>();
    readingTask_ = task;
    QPointer<ReadingSession> self(this);
    // The worker holds its own reference, so replacing the public member meanwhile does not pull
    // the service from under it.
    std::shared_ptr<NikudService> service = nikud;
    QThreadPool::globalInstance()->start([self, task, service, text] {
        const QString vocalized = service->vocalize(text);
        // This check merely saves a pointless post. The one inside the posted closure decides,
        // since cancellation happens on the main thread and can fall between the two.
        if (task->cancelled)
            return;
        postToMain(self, [task, vocalized](ReadingSession& s) {
            if (task->cancelled)
                return;  // a later read or stop got here first
            s.beginSpeaking(vocalized, {}, std::nullopt);
        });
    });
}

void ReadingSession::beginSpeaking(const QString& text, const QList<Word>& words,
                                   const std::optional<screen::Screen>& screen) {
    // The state may refuse the text, and then nothing of the current read is changed.
    if (!state_.textReady())
        return;
    setCurrentText(RecognizedText{text, words});
    lastWordRange_.reset();
    status(std::nullopt);
    if (onReadingText)
        onReadingText(text);
    if (screen)
        overlay_->present(*screen);
    speak(0);
    stateChanged();
}

// Speaks from the given offset to the end of the current text. An offset outside the text, which
// includes 0 in an empty one, asks the engine for nothing and just clears the status.
void ReadingSession::speak(int location) {
    const int n = utf16Length(currentText_.string);
    if (location < 0 || location >= n) {
        status(std::nullopt);
        state_.speechAsked(false);
        return;
    }
    currentLocation_ = location;
    const QString remaining = currentText_.string.mid(location);
    // Waiting for the network is an optional ability of an engine. One without the probe interface
    // is treated as producing sound at once, so no waiting message is shown.
    auto* probe = dynamic_cast<NetworkWaitProbe*>(engine_.get());
    const bool waitsForSound = probe && probe->willUseNetwork();
    state_.speechAsked(waitsForSound);
    if (waitsForSound)
        status(localizedString(QStringLiteral(u"Generating speech…")));
    else
        status(std::nullopt);
    const AppSettings settings = settingsProvider_();
    engine_->stop();
    // Voids any deferred finish queued by an earlier call, which compares its saved token with
    // this one.
    ++speakToken_;
    if (document_ && remaining.trimmed().isEmpty()) {
        // Nothing left to say in this section: an engine would never report its end.
        const int token = speakToken_;
        // Deferred to the event loop so that the finish does not run inside the section start that
        // led here. The token check drops it if a stop or another speak comes first.
        QTimer::singleShot(0, this, [this, token] {
            if (token == speakToken_ && state_.isReading() && document_)
                handleFinish();
        });
        return;
    }
    QList<SpeechRun> runs;
    if (isTranslatedRead_) {
        // A translation goes out as a single run in the voice picked for its target language,
        // instead of being split into runs by the settings.
        runs.append(SpeechRun{remaining, translatedVoice_, location, TextScript::neutral});
    } else {
        runs = speechRuns(remaining, settings);
        // The runs are built from the remaining text, so their offsets start at 0 there. Speaking
        // from 30, a run at 5 becomes 35, which keeps word callbacks in whole-text offsets.
        for (SpeechRun& run : runs) run.globalOffset += location;
    }
    engine_->speakRuns(runs, settings.speechRate);
}

// ---- engine callbacks

void ReadingSession::handleWordBoundary(TextRange range) {
    // The position is the start of the word being spoken. Progress, sentence skips and speaking
    // again after a rate change all start from it.
    currentLocation_ = range.location;
    lastWordRange_ = range;
    const std::optional<TextRange> sentence = sentenceRange(range.location);
    if (onWordRange)
        onWordRange(range, sentence);
    moveHighlight(range, sentence);
}

void ReadingSession::handleSpeechStarted() {
    if (!state_.soundStarted())
        return;
    status(std::nullopt);
}

// In a continuous document of 3 sections, finishing index 1 moves on to index 2 from its beginning
// and returns with the read still running. Otherwise the read ends here.
void ReadingSession::handleFinish() {
    overlay_->clearBoxes();
    if (document_) {
        const int index = document_->index;
        const int count = int(document_->sections.size());
        if (documentContinuous_ && index + 1 < count) {
            document_->index = index + 1;
            wakeAudio();
            readDocumentSection(index + 1, 0);
            stateChanged();
            return;
        }
        // This drops the document itself, so the close below finds none and does not report the
        // finished section's old position over the new one.
        finishDocumentSection(index);
    }
    closeDocument();
    overlay_->hide();
    pauseAudio();
    // Ended before its first sound (nothing was left to say): its "Generating speech…" goes too.
    if (state_.end())
        status(std::nullopt);
    stateChanged();
}

void ReadingSession::handleError(const QString& message) {
    overlay_->hide();
    pauseAudio();
    // The state ends before the callbacks run, so a listener that asks the session already sees
    // the read as over.
    state_.end();
    status(std::nullopt);
    if (onReadingText)
        onReadingText(std::nullopt);
    if (onError)
        onError(message);
    stateChanged();
}

// ---- highlight

void ReadingSession::moveHighlight(TextRange word, std::optional<TextRange> sentence) {
    if (currentText_.words.isEmpty() || !makeWordBoxLayout || !paletteFor)
        return;
    // Boxes may cover just the front part of the text. If the last boxed word ends at 40, a word
    // at 44 clears the highlight instead of leaving it on an earlier word.
    int end = 0;
    for (const Word& w : currentText_.words) end = std::max(end, w.range.end());
    if (word.location >= end) {
        overlay_->clearBoxes();
        return;
    }
    // The layout is built at the first word that needs it and kept for later ones. New text or new
    // word boxes discard it.
    ScreenHighlightState state =
        screenHighlight_
            ? *screenHighlight_
            : ScreenHighlightState{makeWordBoxLayout(currentText_.words), std::nullopt, {}};
    // A word the layout cannot place leaves the previous box standing, while one that is placed
    // but has no rectangle clears it below.
    const std::optional<int> index = state.layout->wordIndex(word);
    if (!index) {
        screenHighlight_ = state;
        return;
    }
    const std::optional<QRectF> rect = state.layout->wordRect(*index);
    if (!rect) {
        overlay_->clearBoxes();
        if (!hasLoggedEmptyWordBounds_) {
            hasLoggedEmptyWordBounds_ = true;
            qCInfo(log::highlight(),
                   "Word map is non-empty but this word's bounds are empty (OCR gap, or scrolled "
                   "out of view); box cleared");
        }
        screenHighlight_ = state;
        return;
    }
    // Sentence rectangles are recomputed when the sentence changes, not at each word. If no
    // sentence is known, the previous rectangles stay.
    if (sentence && sentence != state.sentence) {
        state.sentence = sentence;
        state.sentenceRects = state.layout->sentenceRects(*sentence);
    }
    if (!hasLoggedFirstMoveHighlight_) {
        hasLoggedFirstMoveHighlight_ = true;
        qCInfo(log::highlight(), "First moveHighlight this read: rect=%s",
               qUtf8Printable(QStringLiteral("{{%1, %2}, {%3, %4}}")
                                  .arg(rect->x())
                                  .arg(rect->y())
                                  .arg(rect->width())
                                  .arg(rect->height())));
    }
    // A palette without a word ring passes an invalid colour to the overlay.
    const HighlightPalette palette = screenPaletteFor();
    overlay_->moveHighlight(*rect, state.sentenceRects, palette.sentence, palette.word,
                            palette.wordRing.value_or(QColor()));
    screenHighlight_ = state;
}

// Keeps one palette, keyed by colour and appearance together, so a change in either rebuilds it.
// The maker function is called unchecked: the caller has already made sure it is installed.
HighlightPalette ReadingSession::screenPaletteFor() {
    const QString hex = settingsProvider_().highlightColorHex;
    const QString appearance = appearanceName ? appearanceName() : QStringLiteral("light");
    const QString key = hex + QLatin1Char('|') + appearance;
    if (screenPalette_ && screenPalette_->first == key)
        return screenPalette_->second;
    const HighlightPalette palette = paletteFor(hex, appearance);
    screenPalette_ = std::make_pair(key, palette);
    return palette;
}

// ---- controls

void ReadingSession::togglePause() {
    if (!state_.isSpeaking())
        return;
    if (engine_->isPaused()) {
        // The rate changed while an on-device voice was paused, so the paused speech still has the
        // old rate. Speaking again from the current word picks up the new one.
        if (state_.respeaksOnResume() && settingsProvider_().ttsEngine == TTSEngineKind::onDevice) {
            speak(currentLocation_);
            stateChanged();
            return;
        }
        state_.resumed();
        engine_->resume();
    } else {
        engine_->pause();
    }
    stateChanged();
}

// A routing engine that can change the rate itself is done at once. Otherwise an on-device voice
// has to speak again from the current word, and other engine kinds are left as they are.
void ReadingSession::applyRateChange() {
    if (!state_.isSpeaking())
        return;
    if (auto* routing = dynamic_cast<RoutingTTSEngine*>(engine_.get());
        routing && routing->applyRate())
        return;
    if (settingsProvider_().ttsEngine != TTSEngineKind::onDevice)
        return;
    if (engine_->isPaused()) {
        // Speaking again now would break the pause, so the change is noted and acted on when the
        // user resumes.
        state_.pausedRateChange();
    } else {
        speak(currentLocation_);
        stateChanged();
    }
}

// Ends whatever is going on, preparing or speaking. The text and position are kept, which lets a
// later read from an offset start again from the same text.
void ReadingSession::stop() {
    cancelTask();
    ++speakToken_;
    engine_->stop();
    overlay_->hide();
    pauseAudio();
    closeDocument();
    state_.end();
    status(std::nullopt);
    if (onReadingText)
        onReadingText(std::nullopt);
    stateChanged();
}

void ReadingSession::reset() {
    // Stopping comes first because it reports an open document's position, which the lines below
    // wipe.
    stop();
    currentText_ = RecognizedText::empty();
    screenHighlight_.reset();
    sentenceStarts_.clear();
    currentLocation_ = 0;
}

// In a document this returns to the start of the current section, since the current text holds one
// section.
void ReadingSession::restart() {
    if (!state_.isSpeaking())
        return;
    moveTo(0);
}

// Seeks the engine there, or speaks again from there when it cannot seek.
void ReadingSession::moveTo(int offset) {
    // Set before the engine moves, so progress is right without waiting for the next word
    // callback.
    currentLocation_ = offset;
    if (!engine_->seekToCharacter(offset))
        speak(offset);
    stateChanged();
}

// Also works after a read has ended, by beginning a new one on the retained text. During
// preparation it is ignored, as the text held then belongs to the previous read.
void ReadingSession::readFrom(int offset) {
    if (state_.isPreparing() || currentText_.string.isEmpty())
        return;
    if (!state_.isReading()) {
        readBegan(state_.beginSpeaking());
        wakeAudio();
        stateChanged();
    }
    moveTo(offset);
}

// With starts 0, 12, 30, a press at 35 goes to 30, while one at 31 is within 3 units of the start
// and goes to 12. In the first sentence the target is 0. The loops take the last match, so they
// rely on the starts being in ascending order.
void ReadingSession::skipBackward() {
    if (!state_.isSpeaking())
        return;
    int start = 0;
    for (int s : sentenceStarts_)
        if (s <= currentLocation_)
            start = s;
    // Pressed again soon after it restarted this sentence, it means the one before: by then the
    // voice has gone a word on, past the few characters that tell the two apart.
    const bool pressedAgain = lastBackTarget_ == start && lastBackPress_.isValid() &&
                              !lastBackPress_.hasExpired(kRepeatedBackPressMs);
    int target = start;
    if (currentLocation_ - start < 3 || pressedAgain) {
        target = 0;
        for (int s : sentenceStarts_)
            if (s < start)
                target = s;
    }
    // The target is remembered, not the sentence left, so quick presses keep stepping back: 30,
    // then 12, then 0.
    lastBackTarget_ = target;
    lastBackPress_.start();
    moveTo(target);
}

void ReadingSession::skipForward() {
    if (!state_.isSpeaking())
        return;
    // Going forward breaks the chain, so the next back press is judged by its distance from the
    // sentence start alone.
    lastBackTarget_.reset();
    // Finds the first start strictly after the position: from 12 it is 30, not 12 again. In the
    // last sentence there is none and the read simply goes on, without moving to the next section.
    auto it = std::upper_bound(sentenceStarts_.begin(), sentenceStarts_.end(), currentLocation_);
    if (it == sentenceStarts_.end())
        return;
    const int target = *it;
    moveTo(target);
}

// The share of the text spoken, from 0 to 1. In a continuous document each section weighs the same
// whatever its length: 50 of 200 units in index 2 of 4 sections gives (0.25 + 2) / 4 = 0.5625.
std::optional<double> ReadingSession::progress() const {
    const int n = utf16Length(currentText_.string);
    if (!state_.isSpeaking() || n < 1)
        return std::nullopt;
    double f = double(currentLocation_) / n;
    if (!(f > 0))
        f = 0;
    if (f > 1)
        f = 1;
    if (document_ && documentContinuous_ && document_->sections.size() >= 2)
        return (f + document_->index) / double(document_->sections.size());
    return f;
}

// Attaches boxes that arrive after speech has begun. The text must equal the one being read, or
// the ranges would point at other words. Translations and document sections are refused.
void ReadingSession::applyWordBoxes(const QList<Word>& words, const QString& text,
                                    const std::optional<screen::Screen>& screen) {
    if (!state_.isSpeaking() || isTranslatedRead_ || document_ || currentText_.string != text)
        return;
    currentText_.words = words;
    screenHighlight_.reset();
    if (words.isEmpty()) {
        overlay_->clearBoxes();
        return;
    }
    if (screen)
        overlay_->present(*screen);
    // Draws the box for the word already being spoken instead of waiting for the next callback.
    if (lastWordRange_)
        moveHighlight(*lastWordRange_, sentenceRange(lastWordRange_->location));
}

// ---- documents

void ReadingSession::closeDocument() {
    // The position is reported before the document is dropped, so this has to run while the
    // current location still belongs to it.
    if (document_ && onDocumentProgress)
        onDocumentProgress(document_->index, currentLocation_);
    document_.reset();
}

void ReadingSession::reportDocumentPosition() {
    if (document_ && onDocumentProgress)
        onDocumentProgress(document_->index, currentLocation_);
}

void ReadingSession::readDocument(const QString& title, const QStringList& sections, int index,
                                  int offset, bool continuous) {
    if (sections.isEmpty()) {
        // Nothing to clamp to: refused, and whatever is playing goes on.
        // Without its title: document names stay out of the log.
        qCWarning(log::highlight(), "A document with no sections was not read");
        return;
    }
    if (onNewReading)
        onNewReading();
    cancelTask();
    engine_->stop();
    overlay_->hide();
    wakeAudio();
    readBegan(state_.beginSpeaking());
    isTranslatedRead_ = false;
    documentContinuous_ = continuous;
    // Index 7 of 3 sections becomes 2, and -1 becomes 0. The refusal of an empty list above is
    // needed here, because clamping with an upper bound below the lower one is undefined.
    const int clamped = std::clamp(index, 0, int(sections.size()) - 1);
    document_ = DocumentPlayback{title, sections, clamped};
    readDocumentSection(clamped, offset);
    stateChanged();
}

// Needs an open document. It loads one section as the current text and speaks it from the offset,
// both for a fresh start and when a continuous read moves on.
void ReadingSession::readDocumentSection(int index, int offset) {
    const QString section = document_->sections.value(index);
    setCurrentText(RecognizedText{section, {}});
    const int n = utf16Length(section);
    // Set after the text, which has just zeroed it. An offset of 250 in a section of 100 units
    // becomes 99, so a stale saved position still lands inside the text.
    currentLocation_ = n < 1 ? 0 : std::clamp(offset, 0, n - 1);
    status(std::nullopt);
    if (onReadingText)
        onReadingText(section);
    if (n < 1) {
        // An empty section: nothing to speak, so it ends at once.
        ++speakToken_;
        // The finish waits for the event loop, so this section is announced below before the next
        // one begins, and a series of empty sections does not nest calls.
        const int token = speakToken_;
        QTimer::singleShot(0, this, [this, token] {
            if (token == speakToken_ && state_.isReading() && document_)
                handleFinish();
        });
    } else {
        speak(currentLocation_);
    }
    if (document_ && onDocumentProgress)
        onDocumentProgress(document_->index, currentLocation_);
    // The section number is 1-based here (index 0 of 3 is announced as 1 of 3), whereas the
    // progress callback takes the 0-based index.
    if (onDocumentSection)
        onDocumentSection(index + 1, int(document_->sections.size()), document_->title);
}

// After the last section the document is reported finished. After an earlier one, in a read that
// is not continuous, the position moves on: finishing index 1 of 3 reports section 2, offset 0.
// The count is read before the document is dropped.
void ReadingSession::finishDocumentSection(int index) {
    const int count = document_ ? int(document_->sections.size()) : 0;
    document_.reset();
    if (index + 1 >= count) {
        if (onDocumentFinished)
            onDocumentFinished();
    } else if (onDocumentProgress) {
        onDocumentProgress(index + 1, 0);
    }
}

// ---- capture and translated reads

void ReadingSession::commonAcquisitionStart() {
    cancelTask();
    engine_->stop();
    overlay_->hide();
    wakeAudio();
    engine_->prewarm();
    closeDocument();
    readBegan(state_.beginPreparing());
    ++readGeneration_;
    status(localizedString(QStringLiteral(u"Recognizing…")));
    stateChanged();
}

// Delivering a result is up to the work itself, by posting to the session; this wrapper handles
// what it throws. Nothing may escape on the pool thread, as an uncaught exception there would end
// the process.
void ReadingSession::runAcquisition(
    std::function<void(const std::shared_ptr<Task>&, QPointer<ReadingSession>)> work) {
    commonAcquisitionStart();
    auto task = std::make_shared<Task>();
    // Stored after the common start, which cancels whatever task is stored and would otherwise
    // cancel this one.
    readingTask_ = task;
    const int generation = readGeneration_;
    QPointer<ReadingSession> self(this);
    QThreadPool::globalInstance()->start([self, task, generation, work = std::move(work)] {
        bool permission = false;
        bool translation = false;
        QString message;
        try {
            work(task, self);
            return;
        } catch (const CancellationError&) {
            return;  // whoever cancelled it has already set the state
        } catch (const CaptureError& e) {
            // What the main thread needs is copied into plain values, since the exception object
            // is gone once its handler ends.
            permission = e.permissionDenied();
            message = e.localizedDescription();
        } catch (const TranslateError& e) {
            translation = true;
            message = e.localizedDescription();
        } catch (const std::exception& e) {
            message = describe(e);
        }
        if (task->cancelled)
            return;
        // Only the newest read may fail: an older one's late failure is dropped, also when the
        // read that replaced it (a text read) raised no generation.
        postToMain(self, [task, generation, permission, translation, message](ReadingSession& s) {
            if (task->cancelled || generation != s.readGeneration_)
                return;
            if (permission)
                s.failForPermission();
            else
                s.failWithError(message, translation);
        });
    });
}

// Captures, recognizes and, where it applies, adds nikud, checking for cancellation after each
// slow step so that an abandoned read does not go on to the next.
void ReadingSession::readRegion(CaptureOperation capture) {
    // Copied on the main thread so the worker does not read the session's members.
    auto recognizer = recognizer_;
    auto service = nikud;
    runAcquisition([capture, recognizer, service](const std::shared_ptr<Task>& task,
                                                  QPointer<ReadingSession> self) {
        const CaptureResult captured = capture();
        if (task->cancelled)
            return;
        const RecognizedText recognized = recognizer->recognize(captured);
        if (task->cancelled)
            return;
        if (service && service->applies(recognized.string)) {
            postToMain(self, [task](ReadingSession& s) {
                if (!task->cancelled)
                    s.status(localizedString(QStringLiteral(u"Adding nikud…")));
            });
            const QString vocalized = service->vocalize(recognized.string);
            if (task->cancelled)
                return;
            postToMain(self, [task, recognized, vocalized, captured](ReadingSession& s) {
                if (task->cancelled)
                    return;
                // If nikud changed nothing, the word ranges still fit and the read gets its
                // highlight. Otherwise it is spoken without boxes.
                if (vocalized == recognized.string) {
                    s.startSpeaking(recognized, captured.displayID);
                } else if (s.state_.isReading()) {
                    // Tested before announcing a new reading, so none is announced for a read that
                    // has already ended.
                    if (s.onNewReading)
                        s.onNewReading();
                    s.isTranslatedRead_ = false;
                    s.overlay_->hide();
                    s.beginSpeaking(vocalized, {}, std::nullopt);
                }
            });
            return;
        }
        postToMain(self, [task, recognized, captured](ReadingSession& s) {
            if (!task->cancelled)
                s.startSpeaking(recognized, captured.displayID);
        });
    });
}

void ReadingSession::translateRegion(const QRectF& rect,
                                     const std::optional<screen::Screen>& screen) {
    const std::optional<std::uint32_t> display = screen ? screen->displayID : std::nullopt;
    // Read once, so the translation and the voice chosen for it agree even if the setting changes
    // while the work runs.
    const QString target = settingsProvider_().translateTargetLanguage;
    translatedVoice_ = translationVoice(target);
    auto capturer = capturer_;
    auto recognizer = recognizer_;
    auto translator = translator_;
    auto service = nikud;
    // The copies are all of locals. Naming a member in this closure would capture the session's
    // raw pointer and use it on the pool thread.
    runAcquisition([=](const std::shared_ptr<Task>& task, QPointer<ReadingSession> self) {
        const CaptureResult captured = capturer->capture(rect, display);
        if (task->cancelled)
            return;
        const RecognizedText recognized = recognizer->recognize(captured);
        if (task->cancelled)
            return;
        postToMain(self, [task](ReadingSession& s) {
            if (!task->cancelled)
                s.status(localizedString(QStringLiteral(u"Translating…")));
        });
        QString text = translator->translate(recognized.string, target);
        if (task->cancelled)
            return;
        // The translated text is tested here, not the recognized one, so it is the output language
        // that matters.
        if (service && service->applies(text)) {
            postToMain(self, [task](ReadingSession& s) {
                if (!task->cancelled)
                    s.status(localizedString(QStringLiteral(u"Adding nikud…")));
            });
            text = service->vocalize(text);
            if (task->cancelled)
                return;
        }
        postToMain(self, [task, text](ReadingSession& s) {
            if (!task->cancelled)
                s.speakTranslation(text);
        });
    });
}

void ReadingSession::startSpeaking(const RecognizedText& text, std::uint32_t display) {
    if (!state_.textReady())
        return;
    if (onNewReading)
        onNewReading();
    isTranslatedRead_ = false;
    setCurrentText(text);
    if (onReadingText)
        onReadingText(text.string);
    // The captured display's screen is preferred, and the one under the mouse stands in when it
    // cannot be found.
    std::optional<screen::Screen> screen =
        screenForDisplay ? screenForDisplay(display) : std::nullopt;
    if (!screen)
        screen = mouseScreen();
    const QRectF frame = screen ? screen->frame : QRectF();
    qCInfo(log::highlight(), "startSpeaking: capturedDisplay=%u overlayScreen=%s", display,
           qUtf8Printable(QStringLiteral("{{%1, %2}, {%3, %4}}")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height())));
    if (screen)
        overlay_->present(*screen);
    speak(0);
    stateChanged();
}

void ReadingSession::speakTranslation(const QString& text) {
    if (!state_.textReady())
        return;
    if (onNewReading)
        onNewReading();
    // Must be set before speaking starts, which uses it to choose the single translated run. No
    // boxes go with the text, as the words spoken are not those on the screen.
    isTranslatedRead_ = true;
    setCurrentText(RecognizedText{text, {}});
    if (onReadingText)
        onReadingText(text);
    overlay_->hide();
    speak(0);
    stateChanged();
}

// The first two letters decide, in lower case: "he-IL" and "HE" both use the chosen Hebrew voice.
// Other languages, or no chosen voice, fall back to the default for the prefix, which may be none.
std::optional<VoiceID> ReadingSession::translationVoice(const QString& target) const {
    const QString prefix = target.left(2).toLower();
    const AppSettings settings = settingsProvider_();
    std::optional<QString> chosen;
    if (prefix == QLatin1String("he"))
        chosen = settings.hebrewVoiceID;
    else if (prefix == QLatin1String("en"))
        chosen = settings.englishVoiceID;
    if (!chosen)
        chosen = VoiceInfo::defaultVoiceID(prefix);
    if (!chosen)
        return std::nullopt;
    return VoiceID{*chosen};
}

void ReadingSession::failForPermission() {
    endFailedRead([this] {
        if (onNeedsPermission)
            onNeedsPermission();
    });
}

void ReadingSession::failWithError(const QString& message, bool inTranslation) {
    // The message is captured by reference, which holds because the report is called before this
    // function returns.
    endFailedRead([this, &message, inTranslation] {
        if (inTranslation && onTranslationError)
            onTranslationError(message);
        else if (onError)
            onError(message);
    });
}

void ReadingSession::endFailedRead(const std::function<void()>& report) {
    state_.end();
    overlay_->hide();
    pauseAudio();
    status(std::nullopt);
    if (onReadingText)
        onReadingText(std::nullopt);
    report();
    stateChanged();
}

}  // namespace zeto
