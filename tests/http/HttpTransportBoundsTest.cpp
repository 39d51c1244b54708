// The network transport against servers that misbehave: what it holds, how long it waits, where
// its headers go.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

#include "platform/http/HttpTransport.h"
#include "support/ScriptedServer.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using zeto::test::ScriptedServer;
using Answer = ScriptedServer::Answer;

namespace {

constexpr qint64 MiB = 1024 * 1024;

HttpRequest get(const QUrl& url, int timeoutMs = 5000) {
    HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    return request;
}

std::optional<TransportError::Code> failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const TransportError& error) {
        return error.code();
    }
    return std::nullopt;
}

ScriptedServer::Connection firstConnection(const ScriptedServer& server) {
    return server.connections().value(0);
}

struct EndlessCase {
    const char* name;
    Answer answer;
    bool consumerStops;  // takes one piece, then reads nothing for a while
    bool post = true;    // a request with a body, as the speech requests are
};

void PrintTo(const EndlessCase& c, std::ostream* os) {
    *os << c.name;
}

Answer announced(qint64 length) {
    Answer answer = Answer::pattern(length);
    return answer;
}

Answer closeDelimited() {
    return Answer::pattern(-1);
}

class EndlessAnswers : public testing::TestWithParam<EndlessCase> {};

// The cap holds on what Qt buffers too: the transfer ends with "larger than allowed" once the
// cap is reached, whether the consumer keeps up or not, instead of holding the whole answer.
TEST_P(EndlessAnswers, EndAtTheCapWithoutBeingHeld) {
    ScriptedServer server;
    server.setResponder([](const auto&, int) { return GetParam().answer; });
    auto transport = makeNetworkHttpTransport();
    HttpRequest request = get(server.url(QStringLiteral("/tts")), 20000);
    request.method = GetParam().post ? "POST" : "GET";
    request.body = GetParam().post ? "{}" : "";
    request.maxBodyBytes = 8 * MiB;
    auto exchange = transport->start(request);
    ASSERT_EQ(exchange->awaitResponse().status, 200);

    std::optional<TransportError::Code> failure;
    qint64 got = 0;
    if (GetParam().consumerStops) {
        ASSERT_TRUE(exchange->nextChunk());
        // While the consumer is away the client takes what its buffers hold and no more (or
        // hangs up at the cap); one that kept reading would take the endless answer.
        EXPECT_FALSE(test::waitUntil(
            [&] { return firstConnection(server).bodyBytesTaken > 24 * MiB; }, 2000));
    }
    failure = failureOf([&] {
        while (auto chunk = exchange->nextChunk()) got += chunk->size();
    });
    EXPECT_EQ(failure, TransportError::Code::dataLengthExceedsMaximum);
    EXPECT_LE(got, 8 * MiB);
    // What the client took beyond the cap sat in the sockets' own buffers at most.
    EXPECT_LT(firstConnection(server).bodyBytesTaken, 24 * MiB);
    EXPECT_TRUE(test::waitUntil([&] { return firstConnection(server).closedByClient; }));
}

INSTANTIATE_TEST_SUITE_P(
    Transport, EndlessAnswers,
    testing::Values(
        EndlessCase{"chunkedConsumerStops", Answer::pattern(-1, true), true},
        EndlessCase{"chunkedConsumerReads", Answer::pattern(-1, true), false},
        EndlessCase{"closeDelimitedConsumerStops", closeDelimited(), true},
        EndlessCase{"tenGigabytesAnnouncedConsumerStops", announced(10'000 * MiB), true},
        EndlessCase{"tenGigabytesAnnouncedConsumerReads", announced(10'000 * MiB), false},
        EndlessCase{"getConsumerStops", Answer::pattern(-1, true), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A consumer far behind stops the reading (at 4 MiB queued) without losing a byte, and its
// slowness is not the server's idleness: neither time-out runs while it catches up.
TEST(NetworkHttpTransport, ASlowConsumerOfALargeBodyGetsEveryByte) {
    ScriptedServer server;
    Answer answer = Answer::pattern(12 * MiB);
    answer.pieceDelayMs = 5;
    server.setResponder([&](const auto&, int) { return answer; });
    auto transport = makeNetworkHttpTransport();
    HttpRequest request = get(server.url(QStringLiteral("/big")), 300);
    request.method = "POST";
    request.body = "{}";
    request.totalTimeoutMs = 3000;
    auto exchange = transport->start(request);
    ASSERT_EQ(exchange->awaitResponse().status, 200);
    QByteArray body = *exchange->nextChunk();
    ASSERT_TRUE(test::waitUntil([&] { return exchange->queuedBytes() >= 4 * MiB; }, 20000));
    // Away for longer than either time-out: the client must not hang up meanwhile.
    EXPECT_FALSE(test::waitUntil([&] { return firstConnection(server).closedByClient; }, 3500));
    EXPECT_LE(exchange->queuedBytes(), 4 * MiB + 256 * 1024);
    EXPECT_EQ(failureOf([&] {
                  while (auto chunk = exchange->nextChunk()) body += *chunk;
              }),
              std::nullopt);
    EXPECT_EQ(body.size(), 12 * MiB);
    EXPECT_TRUE(body == ScriptedServer::pattern(0, 12 * MiB));
}

struct TimingCase {
    const char* name;
    Answer answer;
    int idleMs;
    int totalMs;
    std::optional<TransportError::Code> expected;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

Answer paced(qint64 length, int pieceSize, int delayMs) {
    Answer answer = Answer::pattern(length, true);
    answer.pieceSize = pieceSize;
    answer.pieceDelayMs = delayMs;
    return answer;
}

Answer silentAfterTheHead() {
    Answer answer = Answer::pattern(1000);
    answer.delayBodyMs = 20000;
    return answer;
}

class TransferTimes : public testing::TestWithParam<TimingCase> {};

TEST_P(TransferTimes, EndAsTheirTimeOutsSay) {
    ScriptedServer server;
    server.setResponder([](const auto&, int) { return GetParam().answer; });
    auto transport = makeNetworkHttpTransport();
    HttpRequest request = get(server.url(QStringLiteral("/tts")), GetParam().idleMs);
    request.totalTimeoutMs = GetParam().totalMs;
    QElapsedTimer clock;
    clock.start();
    // The test's own deadline: a transfer that never ends reads as cancelled.
    CancelFlag deadline;
    deadline.cancelledAlsoWhen([&clock] { return clock.elapsed() > 20000; });
    auto exchange = transport->start(request);
    QByteArray body;
    const auto failure = failureOf([&] {
        exchange->awaitResponse(&deadline);
        while (auto chunk = exchange->nextChunk(&deadline)) body += *chunk;
    });
    EXPECT_EQ(failure, GetParam().expected);
    if (!failure) {
        EXPECT_TRUE(body == ScriptedServer::pattern(0, GetParam().answer.length));
    } else {
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_TRUE(test::waitUntil([&] { return firstConnection(server).closedByClient; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transport, TransferTimes,
    testing::Values(
        // Each piece restarts the idle time-out: a steady stream longer than it succeeds.
        TimingCase{"steadyStreamLongerThanTheIdleTimeOut", paced(15 * 1000, 1000, 100), 400, 60000,
                   std::nullopt},
        TimingCase{"silenceAfterTheHead", silentAfterTheHead(), 300, 60000,
                   TransportError::Code::timedOut},
        // One byte every 50 ms beats any idle time-out; the overall deadline ends it.
        TimingCase{"trickleForEver", paced(-1, 1, 50), 400, 1500, TransportError::Code::timedOut}),
    [](const auto& info) { return std::string(info.param.name); });

class Redirects : public testing::TestWithParam<int> {};

// A redirect is the answer it is: nothing of the request, its token least of all, goes to the
// host it names.
TEST_P(Redirects, AreNeverFollowed) {
    ScriptedServer elsewhere(QHostAddress(QStringLiteral("127.0.0.2")));
    elsewhere.setResponder([](const auto&, int) { return Answer::pattern(100); });
    ScriptedServer server;
    const int status = GetParam();
    server.setResponder([&](const auto&, int) {
        Answer answer;
        answer.status = status;
        answer.headers = {{"Location", elsewhere.url(QStringLiteral("/evil/tts")).toEncoded()}};
        answer.body = "moved";
        return answer;
    });
    auto transport = makeNetworkHttpTransport();
    HttpRequest request = get(server.url(QStringLiteral("/tts")));
    request.method = "POST";
    request.body = R"({"text":"the user's text"})";
    request.headers = {{"Authorization", "Bearer SECRET-TOKEN"},
                       {"Content-Type", "application/json"}};
    auto exchange = transport->start(request);
    EXPECT_EQ(exchange->awaitResponse().status, status);
    EXPECT_EQ(exchange->readAll(), "moved");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer SECRET-TOKEN");
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Transport, Redirects, testing::Values(301, 302, 303, 307, 308));

struct EncodingCase {
    const char* name;
    QByteArray encoding;
    QByteArray (*body)();
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray corruptGzip() {
    return QByteArray::fromHex("1f8b0800000000000003") + QByteArray(4000, 'x');
}

// 200 MiB of zeros in a few hundred kilobytes. qCompress gives a zlib stream after a 4-byte
// length: the "deflate" content coding.
QByteArray deflateBomb() {
    return qCompress(QByteArray(200 * MiB, '\0'), 9).mid(4);
}

class UndecodableBodies : public testing::TestWithParam<EncodingCase> {};

// A body that cannot be decoded after a good head fails the exchange; it is not a short success.
TEST_P(UndecodableBodies, FailTheExchange) {
    // Made before the request starts: compressing the bomb takes seconds on a loaded machine,
    // which the request's own time-out would count against the answer.
    const QByteArray body = GetParam().body();
    ScriptedServer server;
    server.setResponder([body](const auto&, int) {
        Answer answer;
        answer.headers = {{"Content-Type", "audio/mpeg"},
                          {"Content-Encoding", GetParam().encoding}};
        answer.body = body;
        return answer;
    });
    auto transport = makeNetworkHttpTransport();
    HttpRequest request = get(server.url(QStringLiteral("/tts")));
    request.maxBodyBytes = 48 * MiB;
    auto exchange = transport->start(request);
    EXPECT_EQ(exchange->awaitResponse().status, 200);
    EXPECT_EQ(failureOf([&] { exchange->readAll(); }), TransportError::Code::badServerResponse);
}

INSTANTIATE_TEST_SUITE_P(Transport, UndecodableBodies,
                         testing::Values(EncodingCase{"corruptGzip", "gzip", corruptGzip},
                                         EncodingCase{"deflateBomb", "deflate", deflateBomb}),
                         [](const auto& info) { return std::string(info.param.name); });

// Requests still running when the transport goes away end as cancelled, waiting consumers too.
TEST(NetworkHttpTransport, DestroyingTheTransportCancelsWhatIsInFlight) {
    ScriptedServer server;
    server.setResponder([](const ScriptedServer::Request& request, int) {
        if (request.path() == QLatin1String("/hang")) {
            Answer answer;
            answer.hang = true;
            return answer;
        }
        return paced(-1, 100, 200);
    });
    auto transport = makeNetworkHttpTransport();
    auto waiting = transport->start(get(server.url(QStringLiteral("/hang")), 60000));
    auto streaming = transport->start(get(server.url(QStringLiteral("/stream")), 60000));
    ASSERT_EQ(streaming->awaitResponse().status, 200);
    std::optional<TransportError::Code> streamEnd;
    std::atomic<bool> reading = false;
    std::thread consumer([&] {
        streamEnd = failureOf([&] {
            reading = true;
            while (streaming->nextChunk()) {
            }
        });
    });
    ASSERT_TRUE(test::waitUntil([&] { return reading.load(); }));
    QElapsedTimer clock;
    clock.start();
    transport.reset();
    EXPECT_EQ(failureOf([&] { waiting->awaitResponse(); }), TransportError::Code::cancelled);
    consumer.join();
    EXPECT_EQ(streamEnd, TransportError::Code::cancelled);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(test::waitUntil([&] {
        const auto all = server.connections();
        return all.size() == 2 && all[0].closedByClient && all[1].closedByClient;
    }));
}

}  // namespace
