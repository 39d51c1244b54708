/*
 * Checks the transport contract from both sides: the network transport against a local proxy with
 * scripted replies, and a stub that gives back whatever answer was set on it. Each test follows
 * the same path: start returns an exchange, awaitResponse gives the head, nextChunk or readAll
 * gives the body, and a TransportError is thrown where that path breaks. The proxy picks its reply
 * by the index of the request, so the order in which a test sends its requests decides what each
 * one gets.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/http/HttpTransport.h"
#include "platform/http/fake/StubHttpTransport.h"
#include "support/StandInProxy.h"

using namespace zeto;
using zeto::test::StandInProxy;

namespace {

// The text is pasted into the JSON unescaped, so it must hold no quote, backslash or line break.
HttpRequest post(const QUrl& base, int timeoutMs = 5000, const QByteArray& text = "hi") {
    HttpRequest request;
    request.method = "POST";
    request.url = base.resolved(QUrl(QStringLiteral("tts")));
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"({"text":")" + text + R"("})";
    request.timeoutMs = timeoutMs;
    return request;
}

// Work that ends without a transport error is recorded as a test failure before unknown is
// returned, so a test that expects unknown cannot pass by accident. Exceptions of other types go
// through to the test.
TransportError::Code failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const TransportError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no transport error";
    return TransportError::Code::unknown;
}

}  // namespace

TEST(NetworkHttpTransport, WholeAndStreamedAnswersArriveWithTheirHead) {
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
    // With an empty fixture the body comparisons below would hold even if nothing had arrived.
    ASSERT_FALSE(audio.isEmpty());
    proxy.setSpeech([&](const StandInProxy::Request&, int index) {
        StandInProxy::Reply reply = index == 0 ? StandInProxy::Reply::mp3(audio)
                                               : StandInProxy::Reply::streamed(audio, 2000, 20);
        reply.headers.push_back({"x-tts-model", "model-one"});
        return reply;
    });
    auto transport = makeNetworkHttpTransport();

    auto whole = transport->start(post(proxy.baseURL()));
    const HttpResponse head = whole->awaitResponse();
    EXPECT_EQ(head.status, 200);
    // Sent as x-tts-model and asked for in capitals: the lookup must ignore case.
    EXPECT_EQ(head.header("X-TTS-Model"), "model-one");
    EXPECT_EQ(whole->readAll(), audio);

    auto streamed = transport->start(post(proxy.baseURL()));
    EXPECT_EQ(streamed->awaitResponse().status, 200);
    QByteArray collected;
    int pieces = 0;
    // An empty optional marks the end of the body; a broken transfer throws instead.
    while (std::optional<QByteArray> chunk = streamed->nextChunk()) {
        collected += *chunk;
        ++pieces;
    }
    EXPECT_EQ(collected, audio);
    EXPECT_GT(pieces, 3);  // handed on as it arrived, not at the end

    const auto requests = proxy.speechRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, R"({"text":"hi"})");
}

TEST(NetworkHttpTransport, FailuresEndWithTheirCode) {
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
    proxy.setSpeech([&](const StandInProxy::Request&, int index) {
        StandInProxy::Reply reply = StandInProxy::Reply::mp3(audio);
        // Only two requests reach the proxy here: the first is cut after 3000 bytes, the second
        // hangs. The third goes to a port of its own.
        if (index == 0)
            reply.cutAfter = 3000;
        if (index == 1)
            reply.hang = true;
        return reply;
    });
    auto transport = makeNetworkHttpTransport();

    // A body cut off after its head: the bytes that came stay delivered, then the loss.
    auto cut = transport->start(post(proxy.baseURL(), 5000, "cut"));
    EXPECT_EQ(cut->awaitResponse().status, 200);
    QByteArray got;
    EXPECT_EQ(failureOf([&] {
                  while (auto chunk = cut->nextChunk()) got += *chunk;
              }),
              TransportError::Code::networkConnectionLost);
    EXPECT_EQ(got, audio.left(3000));

    QElapsedTimer clock;
    clock.start();
    // The 300 ms must come from the request: the helper's default of 5000 ms would overrun the
    // 4000 ms bound below.
    auto hung = transport->start(post(proxy.baseURL(), 300, "hang"));
    EXPECT_EQ(failureOf([&] { hung->awaitResponse(); }), TransportError::Code::timedOut);
    EXPECT_LT(clock.elapsed(), 4000);

    HttpRequest refused = post(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    // The refusal has to surface in awaitResponse. An error thrown by start would escape, since
    // this call stands outside failureOf.
    auto nobody = transport->start(refused);
    EXPECT_EQ(failureOf([&] { nobody->awaitResponse(); }),
              TransportError::Code::cannotConnectToHost);
}

TEST(NetworkHttpTransport, CancelAndSizeCapEndTheTransfer) {
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
    proxy.setSpeech([&](const StandInProxy::Request&, int index) {
        if (index == 0) {
            StandInProxy::Reply reply;
            reply.hang = true;
            return reply;
        }
        return StandInProxy::Reply::streamed(audio, 1000, 5);
    });
    auto transport = makeNetworkHttpTransport();

    CancelFlag flag;
    auto waiting = transport->start(post(proxy.baseURL(), 30000));
    // Cancelled before the wait begins, so a flag that is already set must end it too. The reply
    // hangs and the time-out is 30 s, which leaves cancelling as the quick way out.
    flag.cancel();
    EXPECT_EQ(failureOf([&] { waiting->awaitResponse(&flag); }), TransportError::Code::cancelled);

    HttpRequest capped = post(proxy.baseURL());
    capped.maxBodyBytes = 4000;
    auto big = transport->start(capped);
    EXPECT_EQ(big->awaitResponse().status, 200);
    // The head still arrives with its 200; the cap of 4000 bytes counts against the body and shows
    // only while that is read.
    EXPECT_EQ(failureOf([&] { big->readAll(); }), TransportError::Code::dataLengthExceedsMaximum);
}

TEST(StubHttpTransport, AnswersFailsOrHangsAsScripted) {
    StubHttpTransport stub;
    stub.setAnswer(StubHttpTransport::Respond{503, R"({"error":"busy"})"});
    auto answered = stub.start(HttpRequest{});
    // A 503 is an answer, not a transport failure, so awaitResponse returns it without throwing.
    const HttpResponse head = answered->awaitResponse();
    EXPECT_EQ(head.status, 503);
    EXPECT_EQ(head.header("content-type"), "application/json");
    EXPECT_EQ(answered->readAll(), R"({"error":"busy"})");

    stub.setAnswer(StubHttpTransport::Fail{TransportError::Code::notConnectedToInternet});
    auto failed = stub.start(HttpRequest{});
    EXPECT_EQ(failureOf([&] { failed->awaitResponse(); }),
              TransportError::Code::notConnectedToInternet);

    stub.setAnswer(StubHttpTransport::Hang{});
    HttpRequest shortWait;
    shortWait.timeoutMs = 100;
    auto hung = stub.start(shortWait);
    EXPECT_EQ(failureOf([&] { hung->awaitResponse(); }), TransportError::Code::timedOut);
    // The failed and the hung request count as well as the answered one.
    EXPECT_EQ(stub.requestCount(), 3);

    // A session time-out shorter than the request's own ends the wait first.
    StubHttpTransport quick(50);
    QElapsedTimer clock;
    clock.start();
    auto capped = quick.start(HttpRequest{});
    EXPECT_EQ(failureOf([&] { capped->awaitResponse(); }), TransportError::Code::timedOut);
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST(NetworkHttpTransport, AHeaderThatCouldEndItselfIsNeverSent) {
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
    proxy.setSpeech(
        [&](const StandInProxy::Request&, int) { return StandInProxy::Reply::mp3(audio); });
    auto transport = makeNetworkHttpTransport();
    // A token from a server that holds a line break would have added a header of its own.
    for (const QByteArray& value :
         {QByteArray("Bearer abc\r\nX-Injected: yes"), QByteArray("Bearer abc\nX-Injected: yes"),
          QByteArray("Bearer abc\0x", 12)}) {
        // The third value is given its length because a plain C string would end at the zero byte:
        // 10 characters of "Bearer abc", the zero and the x make 12.
        HttpRequest request = post(proxy.baseURL());
        request.headers.push_back({"Authorization", value});
        EXPECT_FALSE(request.headersAreSafe());
        EXPECT_EQ(failureOf([&] { transport->start(request)->awaitResponse(); }),
                  TransportError::Code::unknown);
    }
    EXPECT_TRUE(proxy.speechRequests().isEmpty());
    // The same request with a plain value goes through, so it was the value that had the others
    // refused.
    HttpRequest plain = post(proxy.baseURL());
    plain.headers.push_back({"Authorization", "Bearer abc"});
    EXPECT_EQ(transport->start(plain)->awaitResponse().status, 200);
}
