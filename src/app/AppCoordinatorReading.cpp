// Reading: the session that runs one read at a time, the selection read, and what the session
// reports while it reads.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <utility>

#include "app/AppCoordinator.h"
#include "foundation/Localization.h"
#include "highlight/HighlightOverlay.h"
#include "highlight/ReadingPaneController.h"
#include "highlight/SessionScreenHighlight.h"
#include "history/ReadingHistoryRecorder.h"
#include "library/DocumentReadFlow.h"
#include "mainwindow/MainSidebar.h"
#include "mainwindow/MainWindowController.h"
#include "mainwindow/SettingsWindowController.h"
#include "platform/http/HttpTransport.h"
#include "platform/http/TimeoutTransport.h"
#include "platform/log/Log.h"
#include "platform/permissions/Permissions.h"
#include "player/HotkeyManager.h"
#include "player/StatusHUD.h"
#include "reading/AccessibilityTextMarkerProvider.h"
#include "reading/GoogleTranslateClient.h"
#include "reading/NikudClient.h"
#include "reading/NikudService.h"
#include "reading/ReadingSession.h"
#include "reading/SelectionCapture.h"
#include "reading/SelectionReadGate.h"
#include "reading/SelectionWordBoxer.h"
#include "reading/WebSelectionHighlighter.h"
#include "recognition/CaptureGeometry.h"
#include "speech/RoutingTTSEngine.h"

namespace zeto {

namespace {
// Limits in milliseconds, 20 s for a translation request and 8 s for a vocalization request, each
// enforced by a TimeoutTransport of its own around the same network.
constexpr int kTranslationTimeoutMs = 20000;
constexpr int kVocalizationTimeoutMs = 8000;
// How long a held chord may delay a selection read.
constexpr int kKeyReleaseWaitMs = 1000;

// Returns a factory and not a provider: each call of the result makes a new provider from the same
// bus and element. The closure owns what it captured and does not refer to the coordinator.
std::function<std::shared_ptr<TextMarkerProvider>()> markerProviderFactory(
    std::shared_ptr<accessibility::AccessibilityBus> bus, accessibility::ElementRef element,
    std::function<screen::ScreenLayout()> layout) {
    // The layout stays a function, so the screens can be looked up when they are needed and not
    // frozen here.
    if (!layout)
        layout = &screen::ScreenLayout::current;
    return [bus = std::move(bus), element = std::move(element), layout = std::move(layout)] {
        return std::shared_ptr<TextMarkerProvider>(
            AccessibilityTextMarkerProvider::make(bus, element, layout));
    };
}
}  // namespace

std::shared_ptr<TextTranslating> AppCoordinator::makeTranslator() {
    return std::make_shared<GoogleTranslateClient>(
        std::make_shared<TimeoutTransport>(environment_.network, kTranslationTimeoutMs));
}

ReadingSession& AppCoordinator::readingSession() {
    // Built on first use and kept, so a caller may hold the reference as long as the coordinator
    // keeps the session. Everything below this return runs once.
    if (readingSession_)
        return *readingSession_;
    // The result is dropped on purpose: the call is made for engine_, which is handed to the
    // session below.
    engine();
    readingSession_ = std::make_unique<ReadingSession>(capturer_, recognizer(), translator_,
                                                       engine_, overlay_, settingsProvider());
    readingSession_->audioWarmup = makeWarmupPlayer();
    if (environment_.screenLayout)
        readingSession_->screenLayout = environment_.screenLayout;
    // The marks go on the screen that was read, wherever the pointer went meanwhile.
    QPointer<AppCoordinator> self(this);
    readingSession_->screenForDisplay = [self](std::uint32_t display) {
        return self ? screenForDisplay(self->screenLayout(), display)
                    : std::optional<screen::Screen>();
    };
    installScreenHighlight(*readingSession_);
    return *readingSession_;
}

// Creates the session if there is none yet, so a pause or stop with nothing being read still
// reaches a real session.
void AppCoordinator::withReadingSession(const std::function<void(ReadingSession&)>& operation) {
    operation(readingSession());
}

// The session may have been created earlier by readingSession, but its callbacks are set only
// here, so this must run before the first read. Until then state changes, errors and text have
// nobody to go to.
void AppCoordinator::installSessionHandlers() {
    ReadingSession& session = readingSession();
    QPointer<AppCoordinator> self(this);
    session.onStateChanged = [self] {
        if (self)
            self->readingStateChanged();
    };
    session.onNewReading = [self] {
        if (self)
            self->newReadingBegan();
    };
    session.onNeedsPermission = [self] {
        if (self)
            self->showPermissionOnboarding();
    };
    session.onError = [self](const QString& message) {
        if (self)
            self->showReadError(message);
    };
    session.onTranslationError = [self](const QString& message) {
        if (self)
            self->showAlert(localizedString(QStringLiteral("Couldn't Translate")), message);
    };
    session.onStatus = [self](const std::optional<QString>& text) {
        if (self)
            self->showSessionStatus(text);
    };
    session.onReadingText = [self](const std::optional<QString>& text) {
        if (self)
            self->readingTextChanged(text);
    };
    session.onWordRange = [self](TextRange word, std::optional<TextRange> sentence) {
        if (self)
            self->spokenWordChanged(word, sentence);
    };
    installDocumentSessionHandlers();
    readingPane_->onAction = [self](const ReadingPaneAction& action) {
        if (self)
            self->applyReadingPaneAction(action);
    };
    readingPane_->onWordClicked = [self](int offset) {
        if (self)
            self->readingSession().readFrom(offset);
    };
    readingPane_->ownWindowFrames = [self] {
        QList<QRect> frames;
        if (!self)
            return frames;
        // Worked out afresh at every call, since windows move and close. Windows not yet created,
        // hidden or minimized are left out, and the frames include the window manager's borders.
        for (QWidget* window : {self->mainWindow_ ? self->mainWindow_->window() : nullptr,
                                self->settingsWindow_ ? self->settingsWindow_->window() : nullptr})
            if (window && window->isVisible() && !window->isMinimized())
                frames.append(window->frameGeometry());
        return frames;
    };
    readingPane_->ownWindowControls = [self] {
        QList<QRect> parts;
        QWidget* window = self && self->mainWindow_ ? self->mainWindow_->window() : nullptr;
        // The sidebar's corner is mapped to global coordinates, the same space as the frames
        // above. With its corner on the screen at (100, 50) and a size of 200 by 600, it yields
        // the rectangle (100, 50, 200, 600).
        if (window && window->isVisible() && !window->isMinimized())
            if (const QWidget* sidebar = self->mainWindow_->rootView()->sidebar())
                parts.append(QRect(sidebar->mapToGlobal(QPoint(0, 0)), sidebar->size()));
        return parts;
    };
    wireWebSelectionHighlighter();
    session.nikud = std::make_shared<NikudService>(
        std::make_shared<NikudClient>(
            std::make_shared<TimeoutTransport>(environment_.network, kVocalizationTimeoutMs)),
        settingsProvider());
}

// Every kind of read calls this before it hands work to the session. The advance comes first and
// the kind is named last, so the name belongs to the new read; a caller that wants to set
// askForPane does so after this, never before.
void AppCoordinator::beginRead(TelemetryReadKind kind) {
    readStart_.advance();
    documentRead_->forgetDocument();
    endContinuousRead();
    readStart_.name(kind);
}

void AppCoordinator::readSelection() {
    if (!environment_.permissions->isAccessibilityTrusted()) {
        statusHUD_->show(
            localizedString(QStringLiteral(
                "Reading selected text needs Accessibility permission (then relaunch).")),
            ZRStatusKind::idle, 3.5);
        // The message appears at every refused press, but the system request is made only once in
        // the coordinator's lifetime.
        if (!didNudgeAccessibility_) {
            didNudgeAccessibility_ = true;
            environment_.permissions->requestAccessibility();
        }
        return;
    }
    // No number means this press starts nothing of its own. A number identifies the attempt
    // through the two waits that follow, for the keys and for the captured text.
    const std::optional<int> preparation = selectionGate_->press();
    if (!preparation)
        return;
    QPointer<AppCoordinator> self(this);
    const int number = *preparation;
    // While the hot key's chord is held our grab has the keyboard, and a GTK application then
    // reports no focused text: what needs no focus is asked for meanwhile. The accessibility
    // reader answers at once; the PRIMARY selection and the Copy keystroke stand in when it has
    // no text (the keystroke answers later).
    selectionCapture_->prepare();
    whenKeysReleased([self, number] {
        if (!self)
            return;
        qCDebug(log::app(), "hop keys released at %lld us", log::monotonicMicroseconds());
        self->selectionCapture_->read([self, number](std::optional<CapturedSelection> result) {
            qCDebug(log::highlight(), "hop selection read at %lld us",
                    log::monotonicMicroseconds());
            // The answer may come late, so the gate decides by number whether it still counts; a
            // refused one is dropped without a message.
            if (!self || !self->selectionGate_->answered(number))
                return;
            self->readCapturedSelection(result);
            // Deferred to the next turn of the event loop, so a repeat does not start inside the
            // callback of the read that just ended. When the gate asks for one, readSelection runs
            // from the top, permission check included.
            QTimer::singleShot(0, self, [self, number] {
                if (self && self->selectionGate_->prepared(number))
                    self->readSelection();
            });
        });
    });
}

void AppCoordinator::whenKeysReleased(std::function<void()> then) {
    // The focused window has its focus back once the chord no longer holds the keyboard: at once
    // where the hot keys let go at the press, else when the chord's key comes up. The modifiers
    // may still be down, which only the synthetic Copy keys mind (they wait for every key
    // themselves). The release arrives as an event: asking the server whether keys are down
    // would wait behind a busy application's redraw.
    if (!hotkeyManager_->chordHeld()) {
        then();
        return;
    }
    // Both the key release and the timer may call this, and the work must run once. They share one
    // slot, and the exchange empties it before the call: with a release at 300 ms the timer finds
    // nothing at 1000 ms, and with a release at 1500 ms the timer has already done the work.
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    const auto once = [pending] {
        if (*pending)
            std::exchange(*pending, nullptr)();
    };
    hotkeyManager_->whenChordReleased(once);
    // Tied to this object, so the timer does not fire once the coordinator is destroyed.
    QTimer::singleShot(kKeyReleaseWaitMs, this, once);
}

// Sorts a capture by its source. Text from the PRIMARY selection or a copy has no place on screen
// to mark and goes to the reading pane; text from the accessibility reader can be marked where it
// stands. No capture at all ends in the message that nothing is selected.
void AppCoordinator::readCapturedSelection(const std::optional<CapturedSelection>& result) {
    if (!result) {
        readCopiedSelection(std::nullopt, {});
        return;
    }
    if (result->source == SelectionSource::primary) {
        readCopiedSelection(result->selection.text, QStringLiteral("PRIMARY selection"));
        return;
    }
    if (result->source == SelectionSource::copy) {
        readCopiedSelection(result->selection.text, QStringLiteral("copied with ⌘C"));
        return;
    }
    const AccessibleSelection& selection = result->selection;
    beginRead(TelemetryReadKind::selection);
    // The text is known but its word boxes are not. Speech starts without them and the pane is not
    // asked for yet. The boxes are requested only after readText, because newReadingBegan cancels
    // the word boxer and would end a search begun earlier.
    if (selection.unboxedFrom) {
        readStart_.askForPane(false);
        readingSession().readText(*selection.text, {}, std::nullopt);
        highlightSelectionLater(selection);
        return;
    }
    const QList<Word> words = selection.words.value_or(QList<Word>{});
    std::optional<screen::Screen> screen;
    // Takes the first screen in the list that the first word touches. With two screens 1920 wide
    // side by side, a word from x 1910 to 1950 touches both and goes to the left one if that is
    // listed first. If none matches, the session gets no screen.
    if (!words.isEmpty())
        for (const screen::Screen& candidate : screenLayout().screens())
            if (candidate.frame.intersects(words.first().bounds)) {
                screen = candidate;
                break;
            }
    const SelectionHighlightRoute route = selectionHighlightRoute(
        /*copied=*/false, !words.isEmpty(), selection.element != nullptr);
    readStart_.askForPane(route == SelectionHighlightRoute::readingPane);
    readingSession().readText(*selection.text, words, screen);
    // Also after readText, for the same reason: the start of a new reading cancels the web
    // highlighter.
    if (route == SelectionHighlightRoute::textMarkers) {
        webSelectionHighlighter_->begin(
            *selection.text, markerProviderFactory(environment_.accessibility, selection.element,
                                                   environment_.screenLayout));
    } else {
        qCInfo(log::highlight(), "Selection highlight: %s", qUtf8Printable(rawValue(route)));
    }
}

// Speech has started: the words' boxes join it as they arrive, and with none the route falls to
// the text markers or the reading pane as it would have at once.
void AppCoordinator::highlightSelectionLater(const AccessibleSelection& selection) {
    const QString text = *selection.text;
    // Taken after the read has begun, so the callbacks below can tell whether a newer read has
    // replaced it.
    const int generation = readGeneration();
    QPointer<AppCoordinator> self(this);
    // Two layers of optional, shared by every batch of boxes. The outer one is empty until the
    // first batch has come; the inner one may stay empty if no screen was found, and the search is
    // still not repeated.
    auto screen = std::make_shared<std::optional<std::optional<screen::Screen>>>();
    selectionWordBoxer_->begin(
        selection, screenLayout(),
        [self, text, screen](const QList<Word>& words) {
            if (!self)
                return;
            std::optional<screen::Screen> presentOn;
            // Only the first batch logs the route and carries a screen; later batches pass none.
            if (!*screen) {
                qCDebug(log::highlight(), "hop first word boxes at %lld us",
                        log::monotonicMicroseconds());
                qCInfo(log::highlight(), "Selection highlight: %s",
                       qUtf8Printable(rawValue(SelectionHighlightRoute::wordBoxes)));
                for (const screen::Screen& candidate : self->screenLayout().screens())
                    if (candidate.frame.intersects(words.first().bounds)) {
                        presentOn = candidate;
                        break;
                    }
                // No screen contains any of the first word's box, so the one under the pointer
                // stands in.
                if (!presentOn)
                    presentOn = self->screenUnderMouse();
                *screen = presentOn;
            }
            self->readingSession().applyWordBoxes(words, text, presentOn);
        },
        [self, text, generation, element = selection.element](bool anyBoxed) {
            // The fallback is for a read that is still running, is still the same one, and got no
            // box at all. A single boxed word is enough to stay with word boxes.
            if (!self || anyBoxed || self->readGeneration() != generation ||
                !self->readingSession().isReading())
                return;
            // Text markers are read from the element, so without one this route is closed too.
            if (!element) {
                self->webHighlightUnavailable(QStringLiteral("no word boxes"));
                return;
            }
            self->webSelectionHighlighter_->begin(
                text, markerProviderFactory(self->environment_.accessibility, element,
                                            self->environment_.screenLayout));
        });
}

void AppCoordinator::readCopiedSelection(const std::optional<QString>& text, const QString& how) {
    // Trimming serves the test only: a selection of spaces and line breaks counts as nothing
    // selected, while real text is read with its own spacing.
    if (text && !text->trimmed().isEmpty()) {
        beginRead(TelemetryReadKind::selection);
        readStart_.askForPane(true);
        qCInfo(log::highlight(), "Selection highlight: readingPane (%s)", qUtf8Printable(how));
        readingSession().readText(*text, {}, std::nullopt);
        return;
    }
    statusHUD_->show(
        localizedString(QStringLiteral("Nothing selected. Select text with the mouse first.")),
        ZRStatusKind::idle, 1.4);
}

// The setup demo has first claim on the key; a selection is read only when it declines.
void AppCoordinator::readTextHotkey() {
    if (runSetupTryItDemo())
        return;
    readSelection();
}

void AppCoordinator::readingStateChanged() {
    refreshMenuState();
    ReadingSession& session = readingSession();
    const bool active = session.isReading();
    // For the history, a read still being prepared counts as paused. Both values are taken now, so
    // a step that runs later records the state of this change and not a newer one.
    const bool paused = isPaused() || session.isPreparing();
    speechFirst_.inOrder(
        [this, active, paused] { historyRecorder().updatePlayback(active, paused); });
}

// Clears what belongs to the previous reading: its marks, its pending word boxes and its spoken
// log, so an export holds only the new one. The pane's dismissal is lifted as well, since closing
// it applied to the earlier reading.
void AppCoordinator::newReadingBegan() {
    webSelectionHighlighter_->cancel();
    selectionWordBoxer_->cancel();
    readStart_.readBegan();
    engine().spokenLog().reset();
    beginHistoryReading();
    readingPane_->userDismissed = false;
}

void AppCoordinator::showReadError(const QString& message) {
    showAlert(localizedString(QStringLiteral("Couldn't Read the Screen")), message);
}

// exec blocks the caller until the box is closed but keeps handling events meanwhile, so the
// reading state may have changed by the time this returns.
void AppCoordinator::showAlert(const QString& title, const QString& message) {
    QMessageBox alert(QMessageBox::Warning, title, title, QMessageBox::NoButton);
    alert.setInformativeText(message);
    alert.addButton(localizedString(QStringLiteral("OK")), QMessageBox::AcceptRole);
    alert.activateWindow();
    alert.exec();
}

// No text means the work is over and the HUD goes away.
void AppCoordinator::showSessionStatus(const std::optional<QString>& text) {
    if (text)
        statusHUD_->present(*text, ZRStatusKind::working);
    else
        statusHUD_->host().hide();
}

void AppCoordinator::readingTextChanged(const std::optional<QString>& text) {
    // The end of the text. Marks on the screen stop at once, while the pane is cleared in turn
    // behind the steps already queued.
    if (!text) {
        webSelectionHighlighter_->cancel();
        speechFirst_.inOrder([this] { updateReadingPane(std::nullopt); });
        return;
    }
    // The length counts UTF-16 units, so an emoji outside the basic plane counts as two.
    recordReadStarted(int(text->size()));
    // The speech request goes out first; the history and the pane's layout of a long text follow.
    speechFirst_.defer([this, text = *text] {
        historyRecorder().beginSection(text);
        updateReadingPane(text);
    });
}

// The mark on screen moves at once; the history and the pane take their turn, because the section
// begun in readingTextChanged must exist before a range is noted in it. Whether the pane is wanted
// is decided now, for this word.
void AppCoordinator::spokenWordChanged(TextRange word, std::optional<TextRange> sentence) {
    webSelectionHighlighter_->wordDidChange(word);
    const bool paneWanted = wantsReadingPane();
    speechFirst_.inOrder([this, word, sentence, paneWanted] {
        historyRecorder().noteSpokenRange(word);
        if (paneWanted)
            readingPane_->highlight(word, sentence);
    });
}

// Gives no text while a read is being prepared, the same condition under which playingEngineKind
// names no engine.
std::optional<QString> AppCoordinator::currentSpokenText() {
    ReadingSession& session = readingSession();
    if (session.isReading() && !session.isPreparing())
        return session.currentText().string;
    return std::nullopt;
}

}  // namespace zeto
