// Highlighting: the reading pane with its toolbar, and the text-marker walk over a web page.
#include <algorithm>
#include <array>

#include "app/AppCoordinator.h"
#include "highlight/ReadingPaneController.h"
#include "platform/log/Log.h"
#include "reading/ReadingSession.h"
#include "reading/WebSelectionHighlighter.h"

namespace zeto {

namespace {
// Decides when the reading pane shows, turns its toolbar's actions into settings, and ties the
// walk over a web page's text to the current read. Word boxes the highlighter finds go to the
// reading session; when it reports that it is unavailable, the pane is forced, and
// wantsReadingPane then answers true even with the setting off. The sizes here are the steps of
// larger and smaller, and must stay in ascending order, because both searches take the first
// match.
constexpr std::array<double, 6> kPaneFontSizes{18, 22, 26, 30, 36, 44};
}  // namespace

void AppCoordinator::wireWebSelectionHighlighter() {
    QPointer<AppCoordinator> self(this);
    webSelectionHighlighter_->currentText = [self] {
        return self ? self->currentSpokenText() : std::nullopt;
    };
    webSelectionHighlighter_->onWords = [self](const QList<Word>& words, const QString& text,
                                               const std::optional<screen::Screen>& screen) {
        if (self)
            self->readingSession().applyWordBoxes(words, text, screen);
    };
    webSelectionHighlighter_->onUnavailable = [self](const QString& reason) {
        if (self)
            self->webHighlightUnavailable(reason);
    };
    // Left as it was when the environment supplies no layout, so an empty one is not assigned over
    // it.
    if (environment_.screenLayout)
        webSelectionHighlighter_->screenLayout = environment_.screenLayout;
}

void AppCoordinator::webHighlightUnavailable(const QString& reason) {
    ReadingSession& session = readingSession();
    // A report that comes after the reading has ended is dropped, so it can't bring up a pane with
    // nothing being read.
    if (!session.isReading())
        return;
    qCInfo(log::highlight(), "Selection highlight: readingPane (%s)", qUtf8Printable(reason));
    // Forced before the update is queued: updateReadingPane asks wantsReadingPane when it runs,
    // and with the setting off it would hide the pane. The text is taken now, so the pane shows
    // what was being read at the report.
    readStart_.forcePane();
    speechFirst_.inOrder([this, text = session.currentText().string] { updateReadingPane(text); });
}

bool AppCoordinator::wantsReadingPane() const {
    return settingsStore_->settings().readingPaneEnabled || readStart_.paneForced();
}

void AppCoordinator::updateReadingPane(const std::optional<QString>& text) {
    // Missing or empty text hides the pane even when it is wanted.
    if (wantsReadingPane() && text && !text->isEmpty()) {
        readingPane_->show(*text, makeReadingPaneConfiguration(settingsStore_->settings()));
        readingPane_->present();
    } else {
        readingPane_->orderOut();
    }
}

void AppCoordinator::applyReadingPaneAction(const ReadingPaneAction& action) {
    settingsStore_->update([&action](AppSettings& settings) {
        using Kind = ReadingPaneAction::Kind;
        switch (action.kind) {
            case Kind::font:
                settings.readingPaneFontName = action.fontName;
                break;
            case Kind::dyslexia:
                settings.dyslexiaModeEnabled = action.on;
                break;
            case Kind::lineFocus:
                settings.lineFocusEnabled = action.on;
                break;
            case Kind::larger: {
                const double current = settings.readingPaneFontSize;
                // A size within half a point of a step counts as being on it: 22 and 21.6 both go
                // to 26, while 20 goes to 22. At 44 no step is larger, and it stays 44.
                const auto next = std::find_if(kPaneFontSizes.begin(), kPaneFontSizes.end(),
                                               [current](double s) { return s > current + 0.5; });
                settings.readingPaneFontSize = next != kPaneFontSizes.end() ? *next : 44;
                break;
            }
            case Kind::smaller: {
                const double current = settings.readingPaneFontSize;
                // Searched from the largest down, so the first match is the nearest smaller step:
                // 26 goes to 22, 20 to 18, and 18 stays.
                const auto next = std::find_if(kPaneFontSizes.rbegin(), kPaneFontSizes.rend(),
                                               [current](double s) { return s < current - 0.5; });
                settings.readingPaneFontSize = next != kPaneFontSizes.rend() ? *next : 18;
                break;
            }
        }
    });
}

}  // namespace zeto
