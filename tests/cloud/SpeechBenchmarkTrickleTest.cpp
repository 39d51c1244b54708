#include <gtest/gtest.h>

#include <future>

#include "diagnostics/SpeechBenchmark.h"
#include "speech/SpeechRunBuilders.h"
#include "speech/TTSEngineFactory.h"
#include "support/ScriptedServer.h"

using namespace zeto;
using zeto::test::ScriptedServer;

// A proxy that answers at once and then trickles a byte every 100 ms stays open for ever; the
// benchmark's wait for the first audio ends it as an error, not as a figure.
TEST(SpeechBenchmark, ATrickleThatBringsNoAudioIsAnError) {
    ScriptedServer server;
    server.setResponder([](const auto&, int) {
        ScriptedServer::Answer answer = ScriptedServer::Answer::pattern(-1, true);
        answer.headers = {{"Content-Type", "audio/mpeg"}};
        answer.pieceSize = 1;
        answer.pieceDelayMs = 100;
        return answer;
    });
    ProxyTTSEngine engine(
        makeProxyTTSClient(server.url(QStringLiteral("/")), [] { return QStringLiteral("t"); }),
        [] { return ProxyTTSTier::medium; }, &ProxyTTSEngine::defaultProxyVoice);
    engine.player().isMuted = true;
    const QString fragment = measureStreamedFirstAudio(
        engine, splitByScript(QStringLiteral("Hello there."), "he", "en"), 1500);
    EXPECT_EQ(fragment, QStringLiteral(R"("error":"timeout")"));
}

// The same trickle on the health probe: its silence limit never trips, so without a limit on the
// whole check it would hold its thread, and quitting, for ever.
TEST(ProxyTTSClient, AHealthCheckOfATricklingProxyEndsAtItsLimit) {
    ScriptedServer server;
    server.setResponder([](const auto&, int) {
        ScriptedServer::Answer answer = ScriptedServer::Answer::pattern(-1, true);
        answer.pieceSize = 1;
        answer.pieceDelayMs = 100;
        return answer;
    });
    const ProxyTTSClient client =
        makeProxyTTSClient(server.url(QStringLiteral("/")), [] { return QStringLiteral("t"); });
    auto check = std::async(std::launch::async, [&] { client.checkHealth(); });
    EXPECT_EQ(check.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(client.streaming->knownCapabilities(), std::nullopt);
}
