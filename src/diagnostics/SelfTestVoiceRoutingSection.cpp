/*
 * Runs scripted reading sessions that switch between a cloud voice and an on-device voice, and
 * checks after each action that one voice alone is playing. Each routing scenario builds its own
 * ReadingSessionRig, acts on rig.session, then asks the rig which engines are speaking and what
 * they were told to speak. The last scenario leaves the rig out and drives an OnDeviceTTSEngine
 * over a synthesizer that only writes a log. Every scenario prints one line, and the result is
 * true only when all of them pass.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/ReadingSessionRig.h"
#include "diagnostics/SelfTestSections.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "speech/OnDeviceTTSEngine.h"

namespace zeto {

namespace {

// Offsets used below point into this text: the first sentence fills 0 to 19, the space is at 20,
// and "Second" starts at 21 with six letters. A change of wording must also change readFrom(21)
// and TextRange{21, 6}.
const QString kText =
    QStringLiteral("First sentence here. Second sentence follows. Third one ends it.");

bool printScenarioLine(bool ok, const QString& label) {
    printLine(QStringLiteral("  ") + (ok ? QStringLiteral("ok  ") : QStringLiteral("FAIL")) +
              QStringLiteral(" ") + label);
    return ok;
}

// Two voices at once give a joined name such as "apple+cloud" and silence gives an empty one, so
// comparing the result with a single name also proves that no second engine is speaking.
QString speakingEngineNames(const ReadingSessionRig& rig) {
    QStringList names;
    for (const auto& e : rig.speakingEngines()) names << e->name;
    return names.join(QLatin1Char('+'));
}

QString kindText(TTSEngineKind k) {
    return rawValue(k);
}

void runLoopFor(int ms) {
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Logs what it is asked and says it never speaks.
class RecordingSynthesizer : public SpeechSynthesizer {
public:
    explicit RecordingSynthesizer(QStringList* log) : log_(log) {}
    void setDelegate(SpeechSynthesizerDelegate*) override {}
    void speak(const SpeechUtterancePtr& u) override {
        log_->append(QStringLiteral("speak:") + u->text);
    }
    void stopSpeakingImmediately() override { log_->append(QStringLiteral("stop")); }
    void pauseAtWordBoundary() override {}
    void continueSpeaking() override {}
    // Stays false even after speak(). An engine that stopped the old batch only when this is true
    // would leave that batch queued, which is what the last scenario looks for.
    bool isSpeaking() const override { return false; }
    bool isPaused() const override { return false; }

private:
    // Not owned: the list must outlive the engine that holds this synthesizer.
    QStringList* log_;
};

bool switching(TTSEngineKind from, TTSEngineKind to) {
    ReadingSessionRig rig(from);
    rig.session->readText(kText, {}, std::nullopt);
    // The first voice is already reading when the setting changes, so restart() has to silence one
    // engine and start the other.
    rig.settings.ttsEngine = to;
    rig.session->restart();
    const QString names = speakingEngineNames(rig);
    const QString expected =
        to == TTSEngineKind::onDevice ? QStringLiteral("apple") : QStringLiteral("cloud");
    return printScenarioLine(
        names == expected,
        QStringLiteral(u"Restart after switching %1 → %2 plays only the new voice (%3)")
            .arg(kindText(from), kindText(to), names));
}

}  // namespace

bool runVoiceRoutingScenarios() {
    bool all = true;
    {
        ReadingSessionRig rig(TTSEngineKind::cloudBest);
        rig.cloud->failNextSpeak = QStringLiteral("cloud voice failed");
        rig.session->readText(kText, {}, std::nullopt);
        // Read before the restart to prove that the failed cloud voice really fell back to
        // "apple"; the count of one alone would also hold without a fallback.
        const QString before = speakingEngineNames(rig);
        rig.session->restart();
        // The &= operator evaluates its right side even when an earlier scenario failed, so every
        // scenario still runs and prints.
        all &= printScenarioLine(
            before == QStringLiteral("apple") && rig.speakingEngines().size() == 1,
            QStringLiteral("Restart after a cloud fallback leaves one voice playing (%1)")
                .arg(speakingEngineNames(rig)));
    }
    all &= switching(TTSEngineKind::onDevice, TTSEngineKind::cloudBest);
    all &= switching(TTSEngineKind::cloudBest, TTSEngineKind::onDevice);
    {
        ReadingSessionRig rig(TTSEngineKind::cloudBest);
        rig.cloud->failNextSpeak = QStringLiteral("offline");
        rig.session->readText(kText, {}, std::nullopt);
        rig.session->skipForward();
        const int a = int(rig.speakingEngines().size());
        // Armed again so that skipping back can meet a failing cloud voice as well.
        rig.cloud->failNextSpeak = QStringLiteral("offline");
        rig.session->skipBackward();
        const int b = int(rig.speakingEngines().size());
        rig.session->readFrom(21);
        const int c = int(rig.speakingEngines().size());
        all &= printScenarioLine(
            a == 1 && b == 1 && c == 1,
            QStringLiteral(
                "skip forward, skip back and click-to-read leave one voice playing (%1, %2, %3)")
                .arg(a)
                .arg(b)
                .arg(c));
    }
    {
        ReadingSessionRig rig(TTSEngineKind::cloudBest);
        rig.cloud->failNextSpeak = QStringLiteral("cloud voice failed");
        rig.session->readText(kText, {}, std::nullopt);
        rig.session->restart();
        // The fallback voice reports its end late, after the restart has replaced it. The short
        // loop run lets an ending that travels through the event loop arrive before the state is
        // read.
        rig.onDevice->finish();
        runLoopFor(50);
        all &= printScenarioLine(
            rig.session->isReading() && rig.cloud->speaking,
            QStringLiteral(
                "the voice from before a Restart cannot end the reading that replaced it"));
    }
    {
        ReadingSessionRig rig(TTSEngineKind::onDevice);
        rig.session->readText(kText, {}, std::nullopt);
        // Moves the reading on to "Second", so a restart that resumed at the current word would
        // show offset 21 instead of 0.
        rig.onDevice->emitWord(TextRange{21, 6});
        rig.session->restart();
        const auto& spoken = rig.onDevice->spoken;
        all &= printScenarioLine(
            spoken.size() == 2 && !spoken[1].isEmpty() && spoken[1].first().globalOffset == 0 &&
                speakingEngineNames(rig) == QStringLiteral("apple") && rig.cloud->spoken.isEmpty(),
            QStringLiteral("Restart on the same voice re-speaks once from the beginning"));
    }
    {
        QStringList log;
        OnDeviceTTSEngine engine(std::make_unique<RecordingSynthesizer>(&log));
        const float rate = SpeechSynthesizer::defaultSpeechRate;
        engine.speakRuns(
            {SpeechRun{QStringLiteral("first reading"), std::nullopt, 0, TextScript::neutral}},
            rate);
        engine.speakRuns(
            {SpeechRun{QStringLiteral("second reading"), std::nullopt, 0, TextScript::neutral}},
            rate);
        const qsizetype i = log.indexOf(QStringLiteral("speak:first reading"));
        bool ok = i >= 0;
        if (ok) {
            // Looks for an utterance of a single space that precedes the second batch; without one
            // the end of the log is the limit. For the log "speak:first reading", "stop", "speak:
            // ", "speak:second reading" this gives i = 0, stop = 1 and lead = 2, which passes. A
            // missing stop is -1 and fails.
            qsizetype lead = log.indexOf(QStringLiteral("speak: "), i + 1);
            if (lead < 0)
                lead = log.size();
            const qsizetype stop = log.indexOf(QStringLiteral("stop"), i + 1);
            ok = stop > i && stop < lead;
        }
        all &=
            printScenarioLine(ok, QStringLiteral("on-device: a second batch flushes the first even "
                                                 "before the synthesizer reports speaking"));
    }
    return all;
}

}  // namespace zeto
