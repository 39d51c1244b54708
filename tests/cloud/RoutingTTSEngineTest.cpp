/*
 * Drives a RoutingTTSEngine by hand through fake engines. A test starts a read on the router, then
 * fires the callbacks of the cloud or on-device fake as if that engine had reported something, and
 * checks what the router passes on or starts next. Reports leaving the router are collected as
 * strings in one list, so a single comparison checks both their content and their order. The
 * router asks for its settings through a callback, so a test can change the engine or the rate
 * between two calls on the same router.
 */
#include <gtest/gtest.h>

#include "diagnostics/RuzSpeechFakes.h"
#include "speech/CloudReadControls.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/TTSFailureReporting.h"

using namespace zeto;
using RuzSelfTest::FakeConnectivity;
using RuzSelfTest::FakeTTS;

namespace {

// A cloud engine whose reports the test plays by hand.
class ScriptedCloud : public FakeTTS, public CloudReadControls, public TTSFailureReporting {
public:
    // Playback position handed to the router; it stays empty until a test sets it.
    std::optional<double> seconds;
    float factor = 1.0f;
    QList<SpeechRun> lastRuns;
    int stops = 0;
    std::optional<double> playbackSeconds() const override { return seconds; }
    void applyPlaybackRate(float f) override { factor = f; }
    // The base call has to stay: the tests count reads through speakCount, which FakeTTS keeps.
    void speakRuns(const QList<SpeechRun>& runs, float rate) override {
        lastRuns = runs;
        speaking = true;
        FakeTTS::speakRuns(runs, rate);
    }
    // Reports nothing by itself, so an event seen after a stop comes from a callback the test
    // fired.
    void stop() override {
        ++stops;
        speaking = false;
    }
};

// One router over two fakes, with its reports written to events. The callbacks capture this, so a
// copied or moved Rig would still write to the old object; keep it where it was built.
struct Rig {
    std::shared_ptr<FakeTTS> onDevice = std::make_shared<FakeTTS>();
    std::shared_ptr<ScriptedCloud> cloud = std::make_shared<ScriptedCloud>();
    std::shared_ptr<FakeConnectivity> connectivity = std::make_shared<FakeConnectivity>(true);
    AppSettings settings = AppSettings::defaults();
    std::shared_ptr<RoutingTTSEngine> router;
    QList<QString> events;

    // The two configured rates differ from each other and from the 0.5 the tests pass to
    // speakRuns, so a logged rate shows its source: 0.4 is the on-device setting, 0.75 the cloud
    // one.
    explicit Rig(bool records = true) {
        settings.ttsEngine = TTSEngineKind::cloudBest;
        settings.speechRate = 0.4f;
        settings.cloudBestSpeechRate = 0.75f;
        auto always = [](const AppSettings&) { return true; };
        auto registry = std::make_shared<TTSEngineRegistry>(
            TTSProviderDescriptor{TTSEngineKind::onDevice, onDevice, false, always},
            QList<TTSProviderDescriptor>{{TTSEngineKind::cloudBest, cloud, true, always}});
        // Settings are returned afresh at each request, which is what lets a test edit
        // rig.settings in the middle of a read.
        router = std::make_shared<RoutingTTSEngine>(
            registry, [this] { return settings; }, connectivity, records);
        router->onFinish = [this] { events << "finish"; };
        router->onError = [this](const QString& m) { events << "error:" + m; };
        router->onWordBoundary = [this](TextRange r, double) {
            events << QStringLiteral("word:%1").arg(r.location);
        };
        router->onOfflineFallback = [this] { events << "offline"; };
        router->onProviderFallback = [this](const QString& m, TTSFailureReason reason) {
            events << QStringLiteral("provider:%1:%2")
                          .arg(m)
                          .arg(reason == TTSFailureReason::signInAgain ? "signIn" : "other");
        };
        // A failure that carries no HTTP status is written as 0.
        router->onCloudFallback = [this](TTSEngineKind kind, const CloudFailure& failure) {
            events << QStringLiteral("cloud:%1:%2")
                          .arg(rawValue(kind))
                          .arg(failure.httpStatus.value_or(0));
        };
    }
};

// The first run is eight characters long, so the Hebrew one starts at global offset 8 and the
// whole text ends at 12.
const QList<SpeechRun> kRuns = {{"abc def ", std::nullopt, 0, TextScript::latin},
                                {QStringLiteral("שלום"), std::nullopt, 8, TextScript::hebrew}};

}  // namespace

TEST(RoutingTTSEngine, CutsRunsAtTheFailedOffset) {
    auto texts = [](int offset) {
        QStringList t;
        for (const SpeechRun& run : RoutingTTSEngine::runsFromOffset(kRuns, offset))
            t << QStringLiteral("%1@%2").arg(run.text).arg(run.globalOffset);
        return t;
    };
    // Offset 4 falls inside the first run: "abc " is dropped, "def " keeps its global offset 4,
    // and the later run stays whole. Offset 9 is past the first run and takes one letter off the
    // second.
    EXPECT_EQ(texts(4), (QStringList{"def @4", QStringLiteral("שלום@8")}));
    EXPECT_EQ(texts(9), (QStringList{QStringLiteral("לום@9")}));
    EXPECT_TRUE(texts(50).isEmpty());
    EXPECT_TRUE(texts(7).size() == 1);  // the remainder " " is only whitespace
    // The results fit a doubled rate held between 0.5 and 2.0: 0.2 gives 0.4 and is raised to 0.5,
    // 1.5 gives 3.0 and is lowered to 2.0. A rate of zero means normal speed, not the lower bound.
    EXPECT_FLOAT_EQ(RoutingTTSEngine::playbackFactor(0.2f), 0.5f);
    EXPECT_FLOAT_EQ(RoutingTTSEngine::playbackFactor(1.5f), 2.0f);
    EXPECT_FLOAT_EQ(RoutingTTSEngine::playbackFactor(0.0f), 1.0f);
}

TEST(RoutingTTSEngine, SwitchingStopsTheReplacedEngineAndIgnoresItsLateReports) {
    Rig rig;
    rig.router->speakRuns(kRuns, 0.5f);
    EXPECT_EQ(rig.cloud->speakCount, 1);
    rig.settings.ttsEngine = TTSEngineKind::onDevice;
    rig.router->speakRuns(kRuns, 0.5f);
    // At least one stop is required; the router may stop the engine more than once.
    EXPECT_GE(rig.cloud->stops, 1);
    EXPECT_FALSE(rig.cloud->isSpeaking());
    // The cloud fake still holds its callbacks after the switch. If the router let them through,
    // the new read would show a foreign word or end too early.
    rig.cloud->onWordBoundary({0, 1}, 0);
    rig.cloud->onFinish();
    EXPECT_TRUE(rig.events.isEmpty());
    rig.onDevice->onFinish();
    EXPECT_EQ(rig.events, QList<QString>{"finish"});
}

TEST(RoutingTTSEngine, OfflineReadsOnDeviceAtTheOnDeviceRate) {
    Rig rig;
    rig.connectivity->online = false;
    float rate = -1;
    // The rate is read at the moment the engine is asked to speak, so the router must have logged
    // the utterance before that call.
    rig.onDevice->onSpeakInvoked = [&] { rate = rig.router->spokenLog().utterances().last().rate; };
    EXPECT_FALSE(rig.router->willUseNetwork());
    rig.router->speakRuns(kRuns, 0.5f);
    EXPECT_EQ(rig.events, QList<QString>{"offline"});  // before the engine spoke
    EXPECT_EQ(rig.onDevice->speakCount, 1);
    EXPECT_EQ(rig.cloud->speakCount, 0);
    EXPECT_FLOAT_EQ(rate, 0.4f);
    EXPECT_EQ(rig.router->activeKind(), TTSEngineKind::onDevice);
}

TEST(RoutingTTSEngine, ErrorBeforeAudioRespeaksOnDeviceOnce) {
    Rig rig;
    rig.router->speakRuns(kRuns, 0.5f);
    // The reason and the HTTP failure come before the error text. The router has to hold the
    // reason until onError, because the provider event below carries both together.
    rig.cloud->onFailureReason(TTSFailureReason::signInAgain);
    rig.cloud->onCloudFailure({CloudFailure::Cause::unauthorized, 401});
    rig.cloud->onError("Please sign in again.");
    EXPECT_EQ(rig.onDevice->speakCount, 1);
    EXPECT_EQ(rig.events,
              (QList<QString>{"provider:Please sign in again.:signIn", "cloud:cloudBest:401"}));
    rig.events.clear();
    // The on-device engine is the last resort: its error goes out as a plain error and starts no
    // third read.
    rig.onDevice->onError("again");
    EXPECT_EQ(rig.events, QList<QString>{"error:again"});
    EXPECT_EQ(rig.onDevice->speakCount, 1);
}

TEST(RoutingTTSEngine, MidReadFailureContinuesFromTheOffsetAndTheLogShowsBothPieces) {
    Rig rig;
    rig.router->speakRuns(kRuns, 0.5f);
    EXPECT_FLOAT_EQ(rig.router->spokenLog().utterances().last().rate, 0.75f);
    rig.cloud->onSpeechStarted();
    rig.cloud->onSegmentStarted([] { return QByteArray("mp3-1"); }, 1.5f);
    rig.cloud->onWordBoundary({0, 3}, 0.1);
    // Offset 4 is the start of "def ", so the on-device engine takes over there. With no reason
    // played beforehand the event says "other", and with no cloud failure played there is no
    // "cloud" event.
    rig.cloud->onFailedAfterStart(4, "cut");
    ASSERT_EQ(rig.onDevice->speakCount, 1);
    // Word positions stay global after the handover, so 4 is passed on unchanged.
    rig.onDevice->onWordBoundary({4, 3}, 0);
    rig.onDevice->onFinish();
    EXPECT_EQ(rig.events, (QList<QString>{"word:0", "provider:cut:other", "word:4", "finish"}));

    const QList<SpokenAudioLog::Piece> pieces = rig.router->spokenAudioPieces();
    ASSERT_EQ(pieces.size(), 2);
    const auto* cloud = std::get_if<SpokenAudioLog::CloudPiece>(&pieces[0]);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->mp3, "mp3-1");
    EXPECT_FLOAT_EQ(cloud->playbackRate, 1.5f);
    const auto* local = std::get_if<SpokenAudioLog::OnDevicePiece>(&pieces[1]);
    ASSERT_TRUE(local);
    ASSERT_EQ(local->runs.size(), 2);
    EXPECT_EQ(local->runs[0].text, "def ");
    EXPECT_EQ(local->runs[0].globalOffset, 4);
    EXPECT_EQ(rig.router->spokenLog().engineKinds(),
              (QList<TTSEngineKind>{TTSEngineKind::cloudBest, TTSEngineKind::onDevice}));

    // Nothing left after the offset: the read simply ends.
    Rig end;
    // Offset 50 lies beyond the 12 characters, so no runs remain. The listener gets a normal
    // finish and no fallback event.
    end.router->speakRuns(kRuns, 0.5f);
    end.cloud->onFailedAfterStart(50, "late");
    EXPECT_EQ(end.events, QList<QString>{"finish"});
    EXPECT_EQ(end.onDevice->speakCount, 0);
}

TEST(RoutingTTSEngine, LiveRateChangesTheCloudReadInPlace) {
    Rig rig;
    EXPECT_FALSE(rig.router->applyRate());  // on-device engine active
    rig.router->speakRuns(kRuns, 0.5f);
    rig.cloud->onSegmentStarted([] { return QByteArray("a"); }, 1.5f);
    // The position is needed for the rate change: the log closes the running segment at 2.0
    // seconds and opens a second one for the rest.
    rig.cloud->seconds = 2.0;
    rig.settings.cloudBestSpeechRate = 0.5f;
    EXPECT_TRUE(rig.router->applyRate());
    EXPECT_FLOAT_EQ(rig.cloud->factor, 1.0f);
    const auto& segments = rig.router->spokenLog().utterances().last().segments;
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0].playedSeconds, 2.0);

    // With recording off the same calls leave no audio to export.
    Rig silent(false);
    silent.router->speakRuns(kRuns, 0.5f);
    silent.cloud->onSegmentStarted([] { return QByteArray("a"); }, 1.0f);
    EXPECT_TRUE(silent.router->spokenAudioPieces().isEmpty());
}
