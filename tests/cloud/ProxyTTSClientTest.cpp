/*
 * Checks the proxy client from the request body it builds to the error it raises, and how failures
 * are sorted into causes for reporting. Calls go through a real transport to StandInProxy, whose
 * replies are chosen by the request's text or index. The client throws on failure, so a helper
 * turns its error into an optional that can be compared. The last test calls the sorting functions
 * directly, without a server.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "platform/http/TransportError.h"
#include "speech/CancellationError.h"
#include "speech/CloudFailureTaxonomy.h"
#include "speech/ProxyTTSClient.h"
#include "support/ScopedLogSink.h"
#include "support/StandInProxy.h"

using namespace zeto;
using zeto::test::StandInProxy;
using Error = ProxyTTSClient::ProxyTTSError;
using Cause = CloudFailure::Cause;

namespace {

// The value is distinctive so that it can be searched for: it must appear in the request header
// and in no log line.
const QString kToken = QStringLiteral("secret-token-4711");

ProxyTTSClient clientFor(const QUrl& base) {
    // The client is given the shared transport as well as its session, so the transport stays
    // alive after this function returns.
    auto transport = std::make_shared<ProxyStreamingTransport>();
    return ProxyTTSClient{base, [] { return kToken; }, transport->session(), transport};
}

// Gives nothing if the work succeeds. Exceptions of other types pass through and fail the test, so
// a wrong error type can't be taken for success.
template <typename F>
std::optional<Error> proxyError(F&& work) {
    try {
        work();
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace

TEST(ProxyTTSClient, RequestBodyCarriesSegmentsOnlyForTwoVoices) {
    using S = ProxyTTSClient::Segment;
    const QJsonObject none = ProxyTTSClient::requestBody({}, ProxyTTSTier::medium);
    EXPECT_EQ(none, (QJsonObject{{"text", ""}, {"engine", "medium"}}));

    // Two segments with the same voice need no segment list: their texts are joined with a space
    // and the voice is named once.
    const QJsonObject same =
        ProxyTTSClient::requestBody({S{"a", "A"}, S{"b", "A"}}, ProxyTTSTier::best);
    EXPECT_EQ(same, (QJsonObject{{"text", "a b"}, {"engine", "best"}, {"voice", "A"}}));

    // The top-level voice is the first segment's, and the whole text is still sent beside the
    // list. All three segments stay separate, although the first and last share a voice.
    const QJsonObject mixed =
        ProxyTTSClient::requestBody({S{"a", "A"}, S{"b", "B"}, S{"c", "A"}}, ProxyTTSTier::best);
    EXPECT_EQ(mixed.value("voice"), "A");
    EXPECT_EQ(mixed.value("text"), "a b c");
    EXPECT_EQ(mixed.value("segments").toArray().size(), 3);
    EXPECT_EQ(mixed.value("segments").toArray()[1].toObject(),
              (QJsonObject{{"text", "b"}, {"voice", "B"}}));
    EXPECT_EQ(mixed.keys().size(), 4);

    // An empty voice differs from "B", so the list is sent, but it is not passed on as the
    // top-level voice.
    const QJsonObject firstEmpty =
        ProxyTTSClient::requestBody({S{"a", ""}, S{"b", "B"}}, ProxyTTSTier::medium);
    EXPECT_FALSE(firstEmpty.contains("voice"));
    EXPECT_TRUE(firstEmpty.contains("segments"));
}

TEST(ProxyTTSClient, AnswersMapToTheirErrors) {
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
    proxy.setSpeech([&](const StandInProxy::Request& request, int) {
        // The text of the request selects the reply, so each case below gets its status by
        // speaking that status as its text.
        const QString text = request.json().value("text").toString();
        if (text == "400")
            return StandInProxy::Reply::json(400, R"({"error":"text_too_long"})");
        if (text == "400n")
            return StandInProxy::Reply::json(400, R"({"error":5})");
        if (text == "400e")
            return StandInProxy::Reply::json(400, "");
        if (text == "401")
            return StandInProxy::Reply::json(401, "{}");
        if (text == "502")
            return StandInProxy::Reply::json(502, "{}");
        if (text == "503")
            return StandInProxy::Reply::json(503, "{}");
        if (text == "429")
            return StandInProxy::Reply::json(429, "{}");
        return StandInProxy::Reply::mp3(audio);
    });
    // In place before the client is made, so the log lines of all the calls below are captured.
    test::ScopedLogSink sink;
    const ProxyTTSClient client = clientFor(proxy.baseURL());

    EXPECT_EQ(client.synthesize("hello", ProxyTTSTier::medium, QStringLiteral("v")).mp3, audio);
    const StandInProxy::Request sent = proxy.speechRequests().value(0);
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + kToken.toUtf8());
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.json(), (QJsonObject{{"text", "hello"}, {"engine", "medium"}, {"voice", "v"}}));
    // A voice that is present but empty is treated like an absent one and left out of the body.
    client.synthesize("hello", ProxyTTSTier::best, QString());
    EXPECT_FALSE(proxy.speechRequests().value(1).json().contains("voice"));

    struct Case {
        const char* text;
        Error::Kind kind;
        CloudFailure failure;
        QString code;
    };
    // Kind and cause are separate mappings: 503 and 429 share the server kind, but 429 has the
    // rate-limited cause. For a 400, an error value that is not a string, or an empty body, gives
    // the code "bad_request".
    const Case cases[] = {
        {"400", Error::Kind::badRequest, {Cause::other, 400}, "text_too_long"},
        {"400n", Error::Kind::badRequest, {Cause::other, 400}, "bad_request"},
        {"400e", Error::Kind::badRequest, {Cause::other, 400}, "bad_request"},
        {"401", Error::Kind::unauthorized, {Cause::unauthorized, 401}, ""},
        {"502", Error::Kind::providerError, {Cause::providerError, 502}, ""},
        {"503", Error::Kind::server, {Cause::providerError, 503}, ""},
        {"429", Error::Kind::server, {Cause::rateLimited, 429}, ""},
    };
    for (const Case& c : cases) {
        // Both ways of calling must report the same error. A streamed call throws from stream()
        // itself, before any chunk is asked for.
        for (bool streamed : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (streamed ? " streamed" : " one-shot"));
            const std::optional<Error> error = proxyError([&] {
                if (streamed)
                    client.stream({{c.text, "v"}}, ProxyTTSTier::medium);
                else
                    client.synthesize(c.text, ProxyTTSTier::medium, std::nullopt);
            });
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), c.kind);
            EXPECT_EQ(error->cloudFailure(), c.failure);
            // Only bad requests carry a code from the body, so the empty codes in the other cases
            // are not compared.
            if (c.kind == Error::Kind::badRequest) {
                EXPECT_EQ(error->text(), c.code);
            }
        }
    }
    EXPECT_EQ(Error::server(503).localizedDescription().contains("503"), true);

    sink.release();
    for (const RecordingLogSink::Line& line : sink.lines())
        EXPECT_FALSE(line.message.contains(kToken)) << line.message.toStdString();
}

TEST(ProxyTTSClient, StreamHandsOnChunksAndEndsWithTheTransportsFailure) {
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
    proxy.setSpeech([&](const StandInProxy::Request&, int index) {
        StandInProxy::Reply reply = StandInProxy::Reply::streamed(audio, 1500, 10);
        reply.headers.push_back({"x-tts-model", "eleven_v3"});
        // Indexes count from 0, so the second request is the one cut off, after 4000 bytes.
        if (index == 1)
            reply.cutAfter = 4000;
        return reply;
    });
    const ProxyTTSClient client = clientFor(proxy.baseURL());

    ProxyTTSClient::Stream whole = client.stream({{"a", "v"}}, ProxyTTSTier::best);
    // The model comes from a reply header and is known before the first chunk is read.
    EXPECT_EQ(whole.model, QStringLiteral("eleven_v3"));
    QByteArray got;
    int chunks = 0;
    while (auto chunk = whole.chunks->next()) {
        got += *chunk;
        ++chunks;
    }
    EXPECT_EQ(got, audio);
    // More than three chunks shows that the audio is handed on in pieces, not collected first and
    // returned whole.
    EXPECT_GT(chunks, 3);

    ProxyTTSClient::Stream cut = client.stream({{"b", "v"}}, ProxyTTSTier::best);
    got.clear();
    // The break appears as an exception from next(), not as a normal end. The bytes received
    // before it are still delivered, exactly 4000 of them.
    const std::optional<Error> lost = proxyError([&] {
        while (auto chunk = cut.chunks->next()) got += *chunk;
    });
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->kind(), Error::Kind::network);
    EXPECT_EQ(got, audio.left(4000));

    CancelFlag flag;
    // A flag cancelled before the call makes it throw CancellationError, which is not one of the
    // client's own errors, so callers can tell a stop from a failure.
    flag.cancel();
    EXPECT_THROW(client.stream({{"c", "v"}}, ProxyTTSTier::best, &flag), CancellationError);
}

TEST(ProxyTTSClient, NoTokenSendsNothingAndHealthRecordsFeatures) {
    StandInProxy proxy;
    proxy.setSpeech([](const StandInProxy::Request&, int) { return StandInProxy::Reply{}; });
    ProxyTTSClient client = clientFor(proxy.baseURL());
    // The token can't be fetched because the network is down. The kind says not signed in, while
    // the cause keeps the real reason, network, with no status because no request was sent.
    client.tokenProvider = []() -> QString {
        throw TransportError(TransportError::Code::notConnectedToInternet, "offline");
    };
    const std::optional<Error> error =
        proxyError([&] { client.synthesize("x", ProxyTTSTier::medium, std::nullopt); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Error::Kind::notSignedIn);
    EXPECT_EQ(error->cloudFailure(), (CloudFailure{Cause::network, std::nullopt}));
    EXPECT_TRUE(proxy.speechRequests().isEmpty());

    // Three states are told apart: nothing before the first health answer, false when the needed
    // features are missing, and true once they are listed.
    EXPECT_EQ(client.streaming->knownCapabilities(), std::nullopt);
    proxy.setHealth({"stream"});
    client.checkHealth();
    EXPECT_EQ(client.streaming->knownCapabilities(), false);
    proxy.setHealth({"stream", "segments", "ocr"});
    client.prewarm();
    EXPECT_EQ(client.streaming->knownCapabilities(), true);
    // A failed health check keeps the last known answer, so a brief server fault does not turn the
    // features off.
    proxy.setHealth({}, 500);
    client.checkHealth();
    EXPECT_EQ(client.streaming->knownCapabilities(), true);
    // The health probe carries no token, so it doesn't depend on being signed in.
    const StandInProxy::Request probe = proxy.requests().last();
    EXPECT_EQ(probe.method, "GET");
    EXPECT_TRUE(probe.header("Authorization").isEmpty());
}

TEST(CloudFailureTaxonomy, StatusesErrorsAndPayload) {
    for (int s : {401, 403}) EXPECT_EQ(cloudFailureForStatus(s).cause, Cause::unauthorized);
    EXPECT_EQ(cloudFailureForStatus(429).cause, Cause::rateLimited);
    // The provider range ends at 599: 600 falls under other in the next check, together with 400
    // and even 200.
    for (int s : {500, 502, 503, 504, 599})
        EXPECT_EQ(cloudFailureForStatus(s), (CloudFailure{Cause::providerError, s}));
    for (int s : {200, 400, 404, 418, 600}) EXPECT_EQ(cloudFailureForStatus(s).cause, Cause::other);

    auto transport = [](TransportError::Code code) {
        return std::make_exception_ptr(TransportError(code, QString()));
    };
    EXPECT_EQ(classifyCloudFailure(transport(TransportError::Code::timedOut)),
              (CloudFailure{Cause::timeout, std::nullopt}));
    // A cancelled transport is still classed, as other, whereas a CancellationError below yields
    // no failure at all.
    EXPECT_EQ(classifyCloudFailure(transport(TransportError::Code::cancelled)).cause, Cause::other);
    for (auto code :
         {TransportError::Code::notConnectedToInternet, TransportError::Code::cannotFindHost,
          TransportError::Code::networkConnectionLost, TransportError::Code::secureConnectionFailed,
          TransportError::Code::cannotConnectToHost})
        EXPECT_EQ(classifyCloudFailure(transport(code)).cause, Cause::network);
    EXPECT_EQ(cloudFailureOf(std::make_exception_ptr(CancellationError())), std::nullopt);
    // The cause follows the status, not the error's kind: a server error holding 403 counts as
    // unauthorized.
    EXPECT_EQ(cloudFailureOf(std::make_exception_ptr(Error::server(403))),
              (CloudFailure{Cause::unauthorized, 403}));
    EXPECT_EQ(describeCloudFailure(
                  std::make_exception_ptr(Error::notSignedIn({Cause::unauthorized, std::nullopt}))),
              (CloudFailure{Cause::unauthorized, std::nullopt}));

    // Without a status the payload has no "http_status" entry at all. When there is one, as with
    // 429 below, it is sent as text.
    const QHash<QString, QString> plain =
        engineFallbackPayload(CloudUsageKind::tts, ProxyTTSTier::best, Cause::network, {});
    EXPECT_EQ(plain,
              (QHash<QString, QString>{{"kind", "tts"}, {"engine", "best"}, {"cause", "network"}}));
    EXPECT_EQ(
        engineFallbackPayload(CloudUsageKind::ocr, ProxyTTSTier::medium, Cause::rateLimited, 429)
            .value("http_status"),
        "429");
    // Pins both the spelling and the order of the raw values, so renaming or reordering a cause
    // fails here.
    QStringList raws;
    for (Cause cause : allCloudFailureCauses()) raws << rawValue(cause);
    EXPECT_EQ(raws, (QStringList{"unauthorized", "rate_limited", "provider_error", "network",
                                 "timeout", "other"}));
}
