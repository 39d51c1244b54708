/*
 * Drives the cloud voice engines through reads and renderings and checks what they report, in
 * which order, and what they ask of the proxy. Runs go in through speakRuns or renderAudio; audio
 * comes from fixed segments or from StandInProxy; the outcome comes back through callbacks or a
 * future. Results arrive after the call has returned, so the tests poll with waitUntil before they
 * assert. Callbacks are attached before speaking starts, because they are the record the
 * assertions read. Further tests cover word timing, the choice of engine by settings and sign-in,
 * and the move to the on-device voice when audio output is lost.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include "foundation/SpeechRate.h"
#include "speech/CancellationError.h"
#include "speech/CloudTTSEngine.h"
#include "speech/ProxyTTSEngine.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/TTSEngineFactory.h"
#include "support/PrivateSoundServer.h"
#include "support/SilentTTSEngine.h"
#include "support/StandInProxy.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using zeto::test::StandInProxy;

namespace {

// A cloud engine over fixed segments.
class SegmentsEngine : public CloudTTSEngine {
public:
    explicit SegmentsEngine(QList<CloudAudioSegment> segments,
                            AudioOutputKind output = AudioOutputKind::clockedNull)
        : CloudTTSEngine(output), segments_(std::move(segments)) {
        player().isMuted = true;
    }
    // Counts how often a producer was asked for, which lets a test show that a read ended before
    // any audio was requested.
    int produced = 0;

protected:
    SegmentProducer segmentProducer() override {
        ++produced;
        // The returned function captures a copy of the list, not the engine, so it stays valid
        // even if it runs after the engine is gone. It ignores the runs, the rate and the cancel
        // flag.
        const QList<CloudAudioSegment> segments = segments_;
        return [segments](const QList<SpeechRun>&, float, const CancelFlag&) { return segments; };
    }

private:
    QList<CloudAudioSegment> segments_;
};

// Writes the callbacks down as one list of strings, so a single comparison checks both content and
// order. The callbacks capture this object's address, so it must not move or go away while the
// engine can still report.
struct Events {
    QList<QString> list;
    void attach(CloudTTSEngine& engine) {
        engine.onFinish = [this] { list << "finish"; };
        engine.onError = [this](const QString& m) { list << "error:" + m; };
        engine.onSpeechStarted = [this] { list << "started"; };
        engine.onWordBoundary = [this](TextRange r, double) {
            list << QStringLiteral("word:%1").arg(r.location);
        };
    }
};

// The words start at 0 and 4, which the segment ranges {0, 3} and {4, 3} used with this run have
// to match.
const QList<SpeechRun> kOneRun = {{"one two", std::nullopt, 0, TextScript::latin}};

// Twelve words spread over the fixture's audio, one every 0.4 s or so.
struct ManyWords {
    QString text;
    QList<TextRange> words;
    ManyWords() {
        for (int i = 0; i < 12; ++i) {
            // The range is taken before the text grows, so word i starts at 5 * i: 0, 5, and so on
            // up to 55. Each entry is a three-character word and two spaces; the length of 4 takes
            // in the first space.
            words.append(TextRange{int(text.size()), 4});
            text += QStringLiteral("w%1  ").arg(i, 2, 10, QLatin1Char('0'));
        }
    }
    QList<SpeechRun> runs() const { return {{text, std::nullopt, 0, TextScript::latin}}; }
    QList<CloudAudioSegment> segments() const { return {{test::fixtureMP3(), words}}; }
};

int wordCount(const Events& events) {
    return int(events.list.filter("word:").size());
}

// An on-device voice that keeps what it is asked to say.
using RecordingOnDevice = test::SilentTTSEngine;

}  // namespace

TEST(CloudTTSEngine, WholeAudioReadReportsWordsThenOneFinish) {
    auto engine = std::make_shared<SegmentsEngine>(
        QList<CloudAudioSegment>{{test::fixtureMP3(), {{0, 3}, {4, 3}}}});
    Events events;
    events.attach(*engine);
    // The maximum rate maps to a playback factor of 2.0, which also shortens the test. The engine
    // counts as speaking as soon as the call returns, before any audio has played.
    engine->speakRuns(kOneRun, maximumSpeechRate);
    EXPECT_TRUE(engine->isSpeaking());
    EXPECT_FLOAT_EQ(engine->playbackRate(), 2.0f);
    ASSERT_TRUE(test::waitUntil([&] { return events.list.contains("finish"); }, 15000));
    // The words already due come before the start report.
    EXPECT_EQ(events.list, (QList<QString>{"word:0", "started", "word:4", "finish"}));
    EXPECT_FALSE(engine->isSpeaking());
}

TEST(CloudTTSEngine, BlankRunsDoNothingAndNoAudioIsAnError) {
    auto engine = std::make_shared<SegmentsEngine>(QList<CloudAudioSegment>{});
    Events events;
    events.attach(*engine);
    // A read of nothing but white space ends before a producer is requested, so it reports neither
    // a start nor an error. Rendering the same kind of run gives an empty list.
    engine->speakRuns({{" \n\t", std::nullopt, 0, TextScript::neutral}}, defaultSpeechRate);
    EXPECT_FALSE(engine->isSpeaking());
    EXPECT_EQ(engine->produced, 0);
    EXPECT_TRUE(engine->renderAudio({{"  ", std::nullopt, 0, TextScript::neutral}}, 0.5f)
                    .result()
                    .isEmpty());

    // Here there is text to speak but the producer returns no segments. The error has to be the
    // sole event, with no start or finish beside it.
    engine->speakRuns(kOneRun, defaultSpeechRate);
    ASSERT_TRUE(test::waitUntil([&] { return !events.list.isEmpty(); }, 5000));
    EXPECT_EQ(events.list, QList<QString>{"error:The voice service returned no audio."});
}

TEST(CloudTTSEngine, StopSilencesTheReadAndRatesClamp) {
    auto engine =
        std::make_shared<SegmentsEngine>(QList<CloudAudioSegment>{{test::fixtureMP3(), {{0, 3}}}});
    Events events;
    events.attach(*engine);
    engine->speakRuns(kOneRun, defaultSpeechRate);
    engine->pause();  // still buffering: ignored
    EXPECT_FALSE(engine->isPaused());
    engine->stop();
    EXPECT_FALSE(engine->isSpeaking());
    // The condition can't hold, so this waits out the full 500 ms and gives a late report from the
    // stopped read time to show up.
    test::waitUntil([] { return false; }, 500);
    EXPECT_TRUE(events.list.isEmpty());
    EXPECT_FALSE(engine->seekToCharacter(3));

    // The factor is the rate relative to the default, held between 0.5 and 2.0: three times the
    // default gives 2.0 and a quarter gives 0.5. A rate of 0 counts as normal speed instead of
    // being raised to 0.5.
    for (auto [rate, factor] : {std::pair{defaultSpeechRate, 1.0f},
                                {3 * defaultSpeechRate, 2.0f},
                                {defaultSpeechRate / 4, 0.5f},
                                {0.0f, 1.0f}}) {
        engine->speakRuns(kOneRun, rate);
        EXPECT_FLOAT_EQ(engine->playbackRate(), factor);
        engine->stop();
    }
}

TEST(CloudTTSEngine, APausedReadHoldsItsWordsAndPlayHead) {
    const ManyWords many;
    auto engine = std::make_shared<SegmentsEngine>(many.segments());
    Events events;
    events.attach(*engine);
    engine->speakRuns(many.runs(), defaultSpeechRate);
    // Two words must have been reported first, because a pause while the audio is still buffering
    // is ignored.
    ASSERT_TRUE(test::waitUntil([&] { return wordCount(events) >= 2; }, 10000));
    engine->pause();
    EXPECT_TRUE(engine->isPaused());
    const std::optional<double> heldAt = engine->playbackSeconds();
    ASSERT_TRUE(heldAt.has_value());
    const int wordsAtPause = wordCount(events);
    // Passes only if the wait runs out, that is, if for 400 ms no word was reported and the play
    // head stayed at exactly the same value.
    EXPECT_FALSE(test::waitUntil(
        [&] { return wordCount(events) != wordsAtPause || engine->playbackSeconds() != heldAt; },
        400));
    engine->resume();
    EXPECT_FALSE(engine->isPaused());
    ASSERT_TRUE(test::waitUntil([&] { return wordCount(events) > wordsAtPause; }, 5000));
    EXPECT_GT(engine->playbackSeconds().value_or(0), *heldAt);
    // The read must still be under way here; otherwise the later word and play head would not show
    // that it went on from the pause.
    EXPECT_FALSE(events.list.contains("finish"));
    engine->stop();
}

TEST(CloudTTSEngine, AnEngineDestroyedMidReadEndsItsDownloadQuietly) {
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
    // Sending in small, spaced pieces keeps the reply open long after playback has begun, which
    // leaves time to destroy the engine in the middle of the download.
    proxy.setSpeech([&](const StandInProxy::Request&, int) {
        return StandInProxy::Reply::streamed(audio, 1000, 50);  // about a second in all
    });
    auto engine = std::make_shared<ProxyTTSEngine>(
        makeProxyTTSClient(proxy.baseURL(), [] { return QStringLiteral("t"); }),
        [] { return ProxyTTSTier::medium; }, &ProxyTTSEngine::defaultProxyVoice,
        AudioOutputKind::clockedNull);
    engine->player().isMuted = true;
    Events events;
    events.attach(*engine);
    const ManyWords many;
    engine->speakRuns(many.runs(), defaultSpeechRate);
    ASSERT_TRUE(test::waitUntil([&] { return events.list.contains("started"); }, 10000));
    ASSERT_FALSE(proxy.speechSentAt(0).has_value());  // the download is under way
    const QList<QString> before = events.list;
    // This drops the test's reference to the engine in mid-read. The event list outlives it, so a
    // report made afterwards would still be recorded and break the comparison below.
    engine.reset();
    // The download task finds the engine gone at its next step to the main thread and ends; under
    // the sanitizer any touch of the dead engine would abort here.
    test::waitUntil([] { return false; }, 1500);
    // The wait was longer than the second or so a complete reply takes, so a reply that is still
    // not fully sent was abandoned, not merely slow.
    EXPECT_EQ(events.list, before);
    EXPECT_FALSE(proxy.speechSentAt(0).has_value());  // it stopped taking the audio
}

TEST(CloudTTSEngine, LosingTheAudioOutputMidReadCarriesTheReadOnOnDevice) {
    test::PrivateSoundServer server;
    ZETO_NEEDS(server.waitUntilUp(), "pulseaudio");
    server.use();
    const ManyWords many;
    auto cloud = std::make_shared<SegmentsEngine>(many.segments(), AudioOutputKind::soundServer);
    auto onDevice = std::make_shared<RecordingOnDevice>();
    AppSettings settings = AppSettings::defaults();
    settings.ttsEngine = TTSEngineKind::cloudBest;
    // Both providers count as available throughout, so the settings alone choose the cloud voice
    // and a change of engine can come only from the lost output.
    auto always = [](const AppSettings&) { return true; };
    RoutingTTSEngine router(
        std::make_shared<TTSEngineRegistry>(
            TTSProviderDescriptor{TTSEngineKind::onDevice, onDevice, false, always},
            QList<TTSProviderDescriptor>{{TTSEngineKind::cloudBest, cloud, true, always}}),
        [&] { return settings; }, std::make_shared<AlwaysOnlineConnectivity>(), false);
    // Words are recorded at the router, not at the cloud engine, because the handover is judged by
    // what the router's listener was told.
    QList<int> words;
    QStringList fallbacks;
    router.onWordBoundary = [&](TextRange r, double) { words.append(r.location); };
    router.onProviderFallback = [&](const QString& m, TTSFailureReason) { fallbacks << m; };
    router.speakRuns(many.runs(), defaultSpeechRate);
    ASSERT_TRUE(test::waitUntil([&] { return words.size() >= 3; }, 10000));

    // The sound server goes, the platform stops the output, and it cannot start again.
    server.takeAway();
    // The order matters: the server is already gone when the player handles the change, so its
    // attempt to start the output again has to fail and the read moves on.
    cloud->player().node().stopEngine();
    cloud->player().handleConfigurationChange();
    ASSERT_TRUE(test::waitUntil([&] { return !onDevice->spoken.isEmpty(); }, 5000));
    const SpeechRun rest = onDevice->spoken.first().first();
    // From where the listener was, not from the start and not past what was heard.
    EXPECT_GE(rest.globalOffset, words[1]);
    EXPECT_LE(rest.globalOffset, words.last() + 5);
    EXPECT_EQ(rest.text, many.text.mid(rest.globalOffset));
    // The listener is told of the change once, and the cloud engine must be silent by then so that
    // two voices don't overlap.
    ASSERT_EQ(fallbacks.size(), 1);
    EXPECT_FALSE(cloud->isSpeaking());
}

TEST(CloudTTSEngine, WordTimingFollowsLengthAndOffsets) {
    // The lengths 3, 1 and 4 share 2.0 s, or 0.25 s a character. The second word starts after 3
    // characters, at 0.75, and the third after 4, at 1.0. The gaps between words take no time.
    const QList<WordTiming> timings = proportionalTimings({{0, 3}, {4, 1}, {6, 4}}, 2.0);
    ASSERT_EQ(timings.size(), 3);
    EXPECT_DOUBLE_EQ(timings[1].audioTime, 0.75);
    EXPECT_DOUBLE_EQ(timings[2].audioTime, 1.0);
    EXPECT_TRUE(proportionalTimings({{0, 3}}, 0).isEmpty());
    EXPECT_TRUE(proportionalTimings({}, 1).isEmpty());
}

TEST(ProxyTTSEngine, RendersLongRunsChunkByChunkInTextOrder) {
    StandInProxy proxy;
    // Each reply's audio is the first eight characters of its request's text, so a segment can be
    // matched to the chunk it was made from.
    proxy.setSpeech([](const StandInProxy::Request& request, int) {
        return StandInProxy::Reply::mp3(request.json().value("text").toString().left(8).toUtf8());
    });
    AppSettings settings = AppSettings::defaults();
    settings.premiumMediumVoiceID = QStringLiteral("he-IL-AvriNeural");
    auto engine = makeCloudVoiceEngine(
        TTSEngineKind::cloudMedium, [settings] { return settings; },
        CloudTTSDependencies{[] { return QStringLiteral("t"); }, [] { return true; }},
        proxy.baseURL());
    ASSERT_TRUE(engine);
    QString text;
    while (text.size() < 15000) text += QStringLiteral("word ");
    // The first run starts at 10 to show that word positions include the run's own offset. The
    // blank second run must add no request, so the three requests all come from the long text.
    const QList<SpeechRun> runs = {{text, std::nullopt, 10, TextScript::hebrew},
                                   {"  ", std::nullopt, 20000, TextScript::latin}};
    const QList<CloudAudioSegment> segments = engine->produceSegments(runs, 0.5f).result();
    ASSERT_EQ(segments.size(), 3);
    const QList<StandInProxy::Request> sent = proxy.speechRequests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].json().value("voice"), "he-IL-AvriNeural");
    EXPECT_EQ(sent[0].json().value("engine"), "medium");
    // The second chunk starts after the run's offset, the first chunk's text and the one space
    // dropped between the two.
    const int secondStart = 10 + int(sent[0].json().value("text").toString().size()) + 1;
    EXPECT_EQ(segments[1].words.first().location, secondStart);
    EXPECT_EQ(segments[0].audio, "word wor");
    // The on-device kind has no cloud engine, so the factory returns null and callers have to
    // check for it.
    EXPECT_EQ(makeCloudVoiceEngine(
                  TTSEngineKind::onDevice, [settings] { return settings; }, CloudTTSDependencies{},
                  proxy.baseURL()),
              nullptr);
}

TEST(TTSEngineRegistry, SelectsTheSignedInCloudVoiceElseOnDevice) {
    // The registry's callback reads this variable by reference, so the change below affects the
    // next select without building a new registry.
    bool signedIn = false;
    auto registry = makeTTSEngineRegistry(
        [] { return AppSettings::defaults(); },
        CloudTTSDependencies{[] { return QStringLiteral("t"); }, [&] { return signedIn; }},
        QUrl(QStringLiteral("http://127.0.0.1:9/")), AudioOutputKind::clockedNull);
    AppSettings settings = AppSettings::defaults();
    settings.ttsEngine = TTSEngineKind::cloudBest;
    EXPECT_EQ(registry->select(settings).kind, TTSEngineKind::onDevice);
    signedIn = true;
    EXPECT_EQ(registry->select(settings).kind, TTSEngineKind::cloudBest);
    settings.ttsEngine = TTSEngineKind::onDevice;
    EXPECT_EQ(registry->select(settings).engine, registry->onDevice().engine);
    EXPECT_EQ(registry->distinctEngines().size(), 3);

    // Without cloud dependencies the registry holds the on-device engine alone, and a cloud
    // setting resolves to it.
    auto local = makeTTSEngineRegistry([] { return AppSettings::defaults(); }, std::nullopt, QUrl(),
                                       AudioOutputKind::clockedNull);
    settings.ttsEngine = TTSEngineKind::cloudMedium;
    EXPECT_EQ(local->select(settings).kind, TTSEngineKind::onDevice);
    EXPECT_EQ(local->distinctEngines().size(), 1);

    AppSettings hebrewChoice = AppSettings::defaults();
    // A Hebrew voice chosen for the tier is not used for Latin text, which gets an English voice
    // instead.
    hebrewChoice.premiumMediumVoiceID = QStringLiteral("he-IL-AvriNeural");
    EXPECT_EQ(settingsVoice(hebrewChoice, ProxyTTSTier::medium, TextScript::latin),
              "en-US-JennyNeural");
}

TEST(ProxyTTSEngine, BestTierPrerollFollowsTheModelThatSpeaks) {
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
    QByteArray model = "eleven_flash_v2";
    proxy.setSpeech([&](const StandInProxy::Request&, int) {
        StandInProxy::Reply reply = StandInProxy::Reply::streamed(audio, 4000, 5);
        reply.headers.push_back({"x-tts-model", model});
        return reply;
    });
    auto engine = std::make_shared<ProxyTTSEngine>(
        makeProxyTTSClient(proxy.baseURL(), [] { return QStringLiteral("t"); }),
        [] { return ProxyTTSTier::best; }, &ProxyTTSEngine::defaultProxyVoice,
        AudioOutputKind::clockedNull);
    engine->player().isMuted = true;
    bool started = false;
    engine->onSpeechStarted = [&] { started = true; };
    engine->speakRuns(kOneRun, maximumSpeechRate);
    // The model isn't known until the reply's headers arrive, so the read begins with the longer
    // buffer. The value must be checked here, before waiting lets the reply in.
    EXPECT_DOUBLE_EQ(engine->player().startBufferAtNormalSpeed, 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return started; }, 10000));
    // The reply named the flash model, and the buffer has been halved by the time speech starts.
    EXPECT_DOUBLE_EQ(engine->player().startBufferAtNormalSpeed, 0.5);
    engine->stop();
    // Before any health answer: one voice per request, and a probe was sent.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const StandInProxy::Request& request : proxy.requests())
                if (request.path.endsWith("/healthz"))
                    return true;
            return false;
        },
        5000));
}

TEST(ProxyTTSEngine, CancelledRenderingSendsNoFurtherRequest) {
    StandInProxy proxy;
    proxy.setSpeech([](const StandInProxy::Request& request, int) {
        StandInProxy::Reply reply = StandInProxy::Reply::json(401, "{}");
        // The first chunk's text begins with "first", so its reply hangs and the rendering is held
        // at that request. Other texts are refused with 401 at once.
        reply.hang = request.json().value("text").toString().startsWith("first");
        return reply;
    });
    auto engine = makeCloudVoiceEngine(
        TTSEngineKind::cloudBest, [] { return AppSettings::defaults(); },
        CloudTTSDependencies{[] { return QStringLiteral("t"); }, [] { return true; }},
        proxy.baseURL());
    // Long enough to need several chunks, so that there are further requests for the cancellation
    // to prevent.
    QString text = QStringLiteral("first ");
    while (text.size() < 15000) text += QStringLiteral("word ");
    QFuture<QList<QByteArray>> rendering =
        engine->renderAudio({{text, std::nullopt, 0, TextScript::latin}}, 0.5f);
    ASSERT_TRUE(test::waitUntil([&] { return proxy.speechRequests().size() == 1; }, 5000));
    rendering.cancel();
    // The proxy never answers the first request, so the future can finish only if cancelling also
    // ends the wait for that reply.
    ASSERT_TRUE(test::waitUntil([&] { return rendering.isFinished(); }, 5000));
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(proxy.speechRequests().size(), 1);

    // A failed request ends the rendering with its error.
    QFuture<QList<QByteArray>> refused =
        engine->renderAudio({{"hello", std::nullopt, 0, TextScript::latin}}, 0.5f);
    // Waiting with a limit first matters because result() blocks until the future finishes. It
    // then throws the error the rendering ended with.
    ASSERT_TRUE(test::waitUntil([&] { return refused.isFinished(); }, 5000));
    EXPECT_THROW(refused.result(), ProxyTTSClient::ProxyTTSError);
}
