/*
 * Checks that the proxy client stops reading a failed answer whose body has no end, for both the
 * streamed and the one-shot call. Each call is a test parameter run against a ScriptedServer that
 * answers 400. The test then looks at both sides: the error the client threw and the connection as
 * the server saw it.
 */
#include <gtest/gtest.h>

#include "speech/ProxyTTSClient.h"
#include "support/ScriptedServer.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using zeto::test::ScriptedServer;
using Error = ProxyTTSClient::ProxyTTSError;

namespace {

struct FailedCall {
    const char* name;
    void (*call)(const ProxyTTSClient&);
};

// GoogleTest finds this overload by argument type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const FailedCall& c, std::ostream* os) {
    *os << c.name;
}

class FailedAnswers : public testing::TestWithParam<FailedCall> {};

// A failed answer is reported by its status once its first 16 KiB are in; the rest of a long
// (here endless) error body is never fetched.
TEST_P(FailedAnswers, StopAtTheirCollectedBody) {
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
        GetParam().call(client);
    } catch (const Error& error) {
        // Only the client's own error type is caught, so any other exception fails the test.
        failure = error;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Error::Kind::badRequest);
    // The body holds no readable error code, so the general one is reported.
    EXPECT_EQ(failure->text(), QStringLiteral("bad_request"));
    ASSERT_TRUE(test::waitUntil([&] { return server.connections().value(0).closedByClient; }));
    // The limit is far above 16 KiB because socket buffers can accept much more from the server
    // than the client ever reads.
    EXPECT_LT(server.connections().value(0).bodyBytesTaken, 16 * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    ProxyTTSClient, FailedAnswers,
    testing::Values(FailedCall{"streamed",
                               [](const ProxyTTSClient& client) {
                                   client.stream({{"text", "voice"}}, ProxyTTSTier::medium);
                               }},
                    FailedCall{"oneShot",
                               [](const ProxyTTSClient& client) {
                                   client.synthesize(QStringLiteral("text"), ProxyTTSTier::medium,
                                                     std::nullopt);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
