#include <gtest/gtest.h>

#include "speech/ProxyTTSClient.h"
#include "support/ScriptedServer.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using zeto::test::ScriptedServer;
using Error = ProxyTTSClient::ProxyTTSError;

// A failed streamed answer is reported by its status once its first 16 KiB are in; the rest of a
// long (here endless) error body is never fetched.
TEST(ProxyTTSClient, AFailedStreamStopsAtItsCollectedBody) {
    ScriptedServer server;
    server.setResponder([](const auto&, int) {
        ScriptedServer::Answer answer = ScriptedServer::Answer::pattern(-1, true);
        answer.status = 400;
        return answer;
    });
    auto transport = std::make_shared<ProxyStreamingTransport>();
    const ProxyTTSClient client{server.url(QStringLiteral("/")),
                                [] { return QStringLiteral("token"); }, transport->session(),
                                transport};
    std::optional<Error> failure;
    try {
        client.stream({{"text", "voice"}}, ProxyTTSTier::medium);
    } catch (const Error& error) {
        failure = error;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Error::Kind::badRequest);
    EXPECT_EQ(failure->text(), QStringLiteral("bad_request"));
    ASSERT_TRUE(test::waitUntil([&] { return server.connections().value(0).closedByClient; }));
    EXPECT_LT(server.connections().value(0).bodyBytesTaken, 16 * 1024 * 1024);
}
