#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLoggingCategory>
#include <chrono>

#include "diagnostics/RuzSpeechFakes.h"
#include "foundation/Localization.h"
#include "foundation/SpeechRate.h"
#include "speech/ProxyStreamPlan.h"
#include "speech/ProxyTTSEngine.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/SpeechRunBuilders.h"
#include "speech/TTSEngineFactory.h"
#include "support/ScopedLogSink.h"
#include "support/StandInProxy.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using zeto::test::StandInProxy;
using Clock = std::chrono::steady_clock;

namespace {

const QString kToken = QStringLiteral("bearer-secret-0815");
// Long enough to be planned as two pieces, one per sentence. The scripted replies recognise the
// second request by its first word, "Then", so keep that word when changing the text.
const QString kText = QStringLiteral(
    "This is the first sentence of the read and it is long enough to pass the threshold. "
    "Then the second sentence follows with more words to speak aloud here.");

// The on-device engine of these reads: records what it is asked to speak.
class RecordingOnDevice : public RuzSelfTest::FakeTTS {
public:
    // One entry per request to speak, so the first entry is what the router handed over on a
    // fallback.
    QList<QList<SpeechRun>> spoken;
    void speakRuns(const QList<SpeechRun>& runs, float rate) override {
        spoken.push_back(runs);
        FakeTTS::speakRuns(runs, rate);
    }
};

std::shared_ptr<ProxyTTSEngine> makeEngine(const StandInProxy& proxy, ProxyTTSTier tier) {
    auto engine = std::make_shared<ProxyTTSEngine>(
        makeProxyTTSClient(proxy.baseURL(), [] { return kToken; }), [tier] { return tier; },
        &ProxyTTSEngine::defaultProxyVoice, AudioOutputKind::clockedNull);
    engine->player().isMuted = true;
    return engine;
}

// One read with everything it reports. The callbacks capture this, so the object must stay where
// it was built.
struct Read {
    std::shared_ptr<RecordingOnDevice> onDevice = std::make_shared<RecordingOnDevice>();
    std::shared_ptr<ProxyTTSEngine> cloud;
    std::shared_ptr<RuzSelfTest::FakeConnectivity> connectivity =
        std::make_shared<RuzSelfTest::FakeConnectivity>(true);
    std::shared_ptr<RoutingTTSEngine> router;
    QList<int> words;
    int finishes = 0;
    QList<QString> fallbacks;
    std::optional<Clock::time_point> firstAudio;

    explicit Read(const StandInProxy& proxy) : cloud(makeEngine(proxy, ProxyTTSTier::medium)) {
        AppSettings settings = AppSettings::defaults();
        settings.ttsEngine = TTSEngineKind::cloudMedium;
        settings.cloudMediumSpeechRate = maximumSpeechRate;  // plays at twice the speed
        auto always = [](const AppSettings&) { return true; };
        auto registry = std::make_shared<TTSEngineRegistry>(
            TTSProviderDescriptor{TTSEngineKind::onDevice, onDevice, false, always},
            QList<TTSProviderDescriptor>{{TTSEngineKind::cloudMedium, cloud, true, always}});
        // The settings are captured by value and stay the same for the whole read.
        router = std::make_shared<RoutingTTSEngine>(
            registry, [settings] { return settings; }, connectivity, true);
        router->onWordBoundary = [this](TextRange range, double) { words << range.location; };
        router->onFinish = [this] { ++finishes; };
        // Keeps the first start only; a later report must not move the time.
        router->onSpeechStarted = [this] {
            if (!firstAudio)
                firstAudio = Clock::now();
        };
        router->onOfflineFallback = [this] { fallbacks << "offline"; };
        router->onProviderFallback = [this](const QString& message, TTSFailureReason reason) {
            fallbacks << message + (reason == TTSFailureReason::signInAgain ? ":signIn" : ":other");
        };
        router->onCloudFallback = [this](TTSEngineKind kind, const CloudFailure& failure) {
            fallbacks << QStringLiteral("cloud:%1:%2")
                             .arg(rawValue(kind))
                             .arg(failure.httpStatus.value_or(0));
        };
    }
    // The 0.5 is not the rate the cloud engine plays at: the router takes that from the settings,
    // as the logged playback rate of 2.0 shows.
    void speak() { router->speakRuns(splitByScript(kText, std::nullopt, std::nullopt), 0.5f); }
};

// The pieces the engine plans for the text while the proxy's features are unknown.
QList<ProxyStreamPlan::Piece> plannedPieces() {
    // These arguments have to match the ones the engine plans with. Otherwise the expected words
    // and offsets belong to different pieces than those requested.
    return ProxyStreamPlan::pieces(splitByScript(kText, std::nullopt, std::nullopt), 140, 1000, 1,
                                   &ProxyTTSEngine::defaultProxyVoice, ProxyTTSTier::medium);
}

// Gives each test its own proxy and log sink, and sets the shared language for the time of the
// test.
class StreamedRead : public ::testing::Test {
protected:
    void SetUp() override {
        // Turns on the app's log categories, so that the token search in TearDown also covers
        // messages that are normally filtered out.
        QLoggingCategory::setFilterRules(QStringLiteral("zetoreader.*=true"));
        language = Localization::shared().language;
        // The tests compare message texts, so the language has to be fixed. It is shared by the
        // process and restored in TearDown.
        Localization::shared().language = AppLanguage::english;
    }
    void TearDown() override {
        Localization::shared().language = language;
        sink.release();
        for (const RecordingLogSink::Line& line : sink.lines())
            EXPECT_FALSE(line.message.contains(kToken)) << line.message.toStdString();
    }
    AppLanguage language = AppLanguage::hebrew;
    test::ScopedLogSink sink;
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
};

}  // namespace

TEST_F(StreamedRead, PlaysBeforeTheDownloadEndsWordsInOrderOneFinish) {
    proxy.setSpeech([&](const StandInProxy::Request&, int) {
        return StandInProxy::Reply::streamed(audio, 1500, 50);
    });
    Read read(proxy);
    const QList<ProxyStreamPlan::Piece> plan = plannedPieces();
    ASSERT_EQ(plan.size(), 2);
    read.speak();
    ASSERT_TRUE(test::waitUntil([&] { return read.finishes > 0; }, 20000));
    ASSERT_TRUE(read.firstAudio);
    // Before even the first piece had fully arrived, not merely before the last one.
    ASSERT_TRUE(proxy.speechSentAt(0));
    // The time the proxy finished sending the first reply is the limit. A player that waited for
    // the complete download could not start before it.
    EXPECT_LT(*read.firstAudio, *proxy.speechSentAt(0));
    // Words are expected in plan order, each once, across the border between the pieces.
    QList<int> expected;
    for (const ProxyStreamPlan::Piece& piece : plan)
        for (const TextRange& word : piece.words) expected << word.location;
    EXPECT_EQ(read.words, expected);
    // The condition is never true, so the full 300 ms pass and a second finish would have time to
    // show up.
    test::waitUntil([] { return false; }, 300);  // nothing further may arrive
    EXPECT_EQ(read.finishes, 1);
    EXPECT_TRUE(read.fallbacks.isEmpty());

    // Features unknown: one voice per request, in the one-shot shape.
    const QList<StandInProxy::Request> sent = proxy.speechRequests();
    ASSERT_EQ(sent.size(), 2);
    for (const StandInProxy::Request& request : sent) {
        // QJsonObject returns its keys sorted, so this checks which fields are sent and not their
        // order. There is no "segments" field, since the proxy has not announced that it knows it.
        EXPECT_EQ(request.json().keys(), (QStringList{"engine", "text", "voice"}));
        EXPECT_EQ(request.json().value("engine"), "medium");
        EXPECT_EQ(request.header("Authorization"), "Bearer " + kToken.toUtf8());
    }
}

TEST_F(StreamedRead, ACutInTheSecondPieceContinuesOnDeviceFromWhereTheAudioEnded) {
    proxy.setSpeech([&](const StandInProxy::Request& request, int) {
        StandInProxy::Reply reply = StandInProxy::Reply::streamed(audio, 1500, 20);
        // Only the second request is cut off, after 8000 bytes; the first sentence plays
        // undisturbed.
        if (request.json().value("text").toString().startsWith("Then")) {
            reply = StandInProxy::Reply::mp3(audio);
            reply.cutAfter = 8000;
        }
        return reply;
    });
    Read read(proxy);
    const ProxyStreamPlan::Piece second = plannedPieces().value(1);
    read.speak();
    ASSERT_TRUE(test::waitUntil([&] { return !read.onDevice->spoken.isEmpty(); }, 20000));
    const QList<SpeechRun> rest = read.onDevice->spoken.first();
    ASSERT_FALSE(rest.isEmpty());
    // The offset counts from the start of kText, not from the start of the second piece.
    const int offset = rest.first().globalOffset;
    const int secondStart = second.spans.first().sourceRange.location;
    // Strictly greater, because part of the second piece was heard before the cut; restarting at
    // its first word would repeat that part.
    EXPECT_GT(offset, secondStart);
    EXPECT_LT(offset, kText.size());
    QList<int> wordStarts;
    for (const TextRange& word : second.words) wordStarts << word.location;
    // The on-device engine has to begin at the start of a word, never in the middle of one.
    EXPECT_TRUE(wordStarts.contains(offset)) << offset;
    EXPECT_EQ(rest.first().text, kText.mid(offset));
    ASSERT_EQ(read.fallbacks.size(), 2);
    EXPECT_TRUE(read.fallbacks[0].startsWith("Network problem: "))
        << read.fallbacks[0].toStdString();
    // The status is 0 because the connection broke and no HTTP error was returned.
    EXPECT_EQ(read.fallbacks[1], "cloud:cloudMedium:0");
    // The fake has only recorded the handover. The read is not over until the on-device engine
    // reports its end, which this test does not play.
    EXPECT_EQ(read.finishes, 0);
}

TEST_F(StreamedRead, AFailedSecondRequestLogsOneCloudAndOneOnDevicePiece) {
    proxy.setSpeech([&](const StandInProxy::Request& request, int) {
        if (request.json().value("text").toString().startsWith("Then"))
            return StandInProxy::Reply::json(503, R"({"error":"busy"})");
        return StandInProxy::Reply::streamed(audio, 1500, 20);
    });
    Read read(proxy);
    const ProxyStreamPlan::Piece second = plannedPieces().value(1);
    read.speak();
    ASSERT_TRUE(test::waitUntil([&] { return !read.onDevice->spoken.isEmpty(); }, 20000));
    // The second request brought no audio at all, so the handover is exactly at the start of its
    // text.
    EXPECT_EQ(read.onDevice->spoken.first().first().globalOffset,
              second.spans.first().sourceRange.location);
    EXPECT_EQ(read.fallbacks, (QList<QString>{QStringLiteral("Server error (503).:other"),
                                              QStringLiteral("cloud:cloudMedium:503")}));
    // The on-device engine's word and end are played by hand; only then does the router report the
    // read as finished.
    read.onDevice->onWordBoundary({second.words.first().location, 4}, 0);
    read.onDevice->onFinish();
    EXPECT_EQ(read.finishes, 1);

    const QList<SpokenAudioLog::Piece> pieces = read.router->spokenAudioPieces();
    // The failed request leaves no cloud piece, so the log holds the complete audio of the first
    // sentence followed by the on-device rest.
    ASSERT_EQ(pieces.size(), 2);
    const auto* cloud = std::get_if<SpokenAudioLog::CloudPiece>(&pieces[0]);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->mp3, audio);
    EXPECT_FLOAT_EQ(cloud->playbackRate, 2.0f);
    ASSERT_TRUE(std::holds_alternative<SpokenAudioLog::OnDevicePiece>(pieces[1]));
    EXPECT_EQ(read.router->spokenLog().engineKinds(),
              (QList<TTSEngineKind>{TTSEngineKind::cloudMedium, TTSEngineKind::onDevice}));
}

TEST_F(StreamedRead, UnauthorizedBeforeAudioAsksToSignInAgainAndReadsOnDevice) {
    proxy.setSpeech(
        [](const StandInProxy::Request&, int) { return StandInProxy::Reply::json(401, "{}"); });
    Read read(proxy);
    read.speak();
    ASSERT_TRUE(test::waitUntil([&] { return !read.onDevice->spoken.isEmpty(); }, 10000));
    // Nothing was heard before the refusal, so the on-device engine gets the whole text with its
    // runs unchanged.
    EXPECT_EQ(read.onDevice->spoken.first(), splitByScript(kText, std::nullopt, std::nullopt));
    EXPECT_EQ(read.fallbacks, (QList<QString>{QStringLiteral("Please sign in again.:signIn"),
                                              QStringLiteral("cloud:cloudMedium:401")}));
    EXPECT_TRUE(read.words.isEmpty());
}

TEST_F(StreamedRead, OfflineSpeaksOnDeviceBeforeAnyRequest) {
    proxy.setSpeech(
        [&](const StandInProxy::Request&, int) { return StandInProxy::Reply::mp3(audio); });
    Read read(proxy);
    read.connectivity->online = false;
    // Counted at the moment the on-device engine is asked to speak, so an earlier request would
    // show. The starting value of -1 reveals a callback that never ran.
    int requestsWhenSpoken = -1;
    read.onDevice->onSpeakInvoked = [&] {
        requestsWhenSpoken = int(proxy.speechRequests().size());
    };
    read.speak();
    EXPECT_EQ(read.fallbacks, QList<QString>{"offline"});
    EXPECT_EQ(requestsWhenSpoken, 0);
    EXPECT_EQ(read.onDevice->speakCount, 1);
    EXPECT_TRUE(read.words.isEmpty());
}

TEST_F(StreamedRead, KnownFeaturesLetVoicesShareARequest) {
    proxy.setHealth({"segments", "stream"});
    proxy.setSpeech([&](const StandInProxy::Request&, int) {
        return StandInProxy::Reply::streamed(audio, 4000, 5);
    });
    auto engine = makeEngine(proxy, ProxyTTSTier::medium);
    // The features must be known before the read starts; while they are unknown, each request
    // carries a single voice.
    engine->client().checkHealth();
    // The value is optional: comparing it with true also fails while the capabilities are unknown.
    ASSERT_EQ(engine->client().streaming->knownCapabilities(), true);
    int finishes = 0;
    engine->onFinish = [&] { ++finishes; };
    // The engine is used without a router here, so the rate passed in is not replaced by one from
    // the settings.
    engine->speakRuns(splitByScript(QStringLiteral("שלום Google עולם."), QStringLiteral("he"),
                                    QStringLiteral("en")),
                      maximumSpeechRate);
    ASSERT_TRUE(test::waitUntil([&] { return finishes == 1; }, 20000));
    const QJsonObject body = proxy.speechRequests().value(0).json();
    EXPECT_EQ(body.keys(), (QStringList{"engine", "segments", "text", "voice"}));
    // The full text is sent along with the segments. Its three segments are Hebrew, English and
    // Hebrew; the top-level voice is the Hebrew one, and the middle segment names the English
    // voice.
    EXPECT_EQ(body.value("text"), QStringLiteral("שלום Google עולם."));
    EXPECT_EQ(body.value("voice"), "he-IL-HilaNeural");
    const QJsonArray segments = body.value("segments").toArray();
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[1].toObject().value("voice"), "en-US-JennyNeural");
}
