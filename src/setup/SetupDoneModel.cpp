/*
 * Keeps the finishing page's state: the screen permission and a spoken demonstration.
 * `runTryItDemo()` starts the engine, whose callbacks pass through the event loop, update the
 * spoken word and emit `changed()` for the view. Finishing, leaving the page and destroying the
 * model all end the demonstration.
 */
#include "setup/SetupDoneModel.h"

#include <QPointer>
#include <QTimer>

#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "setup/SetupDoneView.h"
#include "setup/SetupPreviewEngine.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/SpeechRunBuilders.h"

namespace zeto {

SetupDoneModel::SetupDoneModel(SetupEnvironment environment, QObject* parent)
    : SetupStepModel(std::move(environment), parent),
      screenRecording_(this->environment().permissions.screenRecordingGranted()) {}

SetupDoneModel::~SetupDoneModel() {
    stopDemo();
}

QString SetupDoneModel::tryItSentence() {
    return localizedString(QStringLiteral("ZetoReader reads aloud any text you select."));
}

QString SetupDoneModel::primaryTitle() const {
    return localizedString(QStringLiteral("Finish"));
}

void SetupDoneModel::appear() {
    // Read again at each appearance, as the user may have granted it since the model was made.
    screenRecording_ = environment().permissions.screenRecordingGranted();
    announceChange();
}

void SetupDoneModel::disappear() {
    stopDemo();
}

QWidget* SetupDoneModel::makeView() {
    return new SetupDoneView(this);
}

RoutingTTSEngine& SetupDoneModel::engine() {
    if (!engine_) {
        // The page's own engine: the application's reading engine stays free.
        engine_ = makeSetupPreviewEngine(environment().settings, environment().audioOutput);
        // The callbacks hold a guarded pointer because a queued call can run after the model is
        // gone.
        QPointer<SetupDoneModel> self(this);
        engine_->onWordBoundary = [self](TextRange word, double) {
            QTimer::singleShot(0, [self, word] {
                // A word still queued when the demonstration has stopped is dropped, so none stays
                // lit after the end.
                if (self && self->demonstrating_) {
                    self->spokenWord_ = word;
                    emit self->changed();
                }
            });
        };
        engine_->onFinish = [self] {
            QTimer::singleShot(0, [self] {
                if (self && self->demonstrating_) {
                    self->demonstrating_ = false;
                    self->spokenWord_.reset();
                    emit self->changed();
                }
            });
        };
    }
    return *engine_;
}

void SetupDoneModel::runTryItDemo() {
    stopDemo();
    demonstrating_ = true;
    // Stays true from here on; the view uses it to tell a finished demonstration from one not yet
    // run.
    demonstrated_ = true;
    emit changed();
    const AppSettings settings = environment().settings->settings();
    engine().speakRuns(speechRuns(tryItSentence(), settings), settings.speechRate);
}

void SetupDoneModel::stopDemo() {
    if (engine_)
        engine_->stop();
    // With nothing running, no `changed()` is emitted.
    if (demonstrating_) {
        demonstrating_ = false;
        spokenWord_.reset();
        emit changed();
    }
}

}  // namespace zeto
