// "Pricing-signal telemetry (contract v1)": how every failed cloud request is classified, what
// the fallback event carries and how often it is sent, and the real clients over stubbed sessions.
#include "account/SupabaseAuthError.h"
#include "diagnostics/CaptureLog.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzSpeechFallbackChecks.h"
#include "diagnostics/RuzStubSessions.h"
#include "foundation/Localization.h"
#include "foundation/TimeoutError.h"
#include "recognition/OCRError.h"
#include "recognition/ProxyOCRClient.h"
#include "speech/CancellationError.h"
#include "speech/CloudFailureTaxonomy.h"
#include "speech/CloudTTSEngine.h"
#include "speech/ProxyTTSClient.h"
#include "telemetry/CloudFallbackRecorder.h"
#include "telemetry/TelemetryEvent.h"

namespace zeto::RuzSelfTest {

namespace {

using Cause = CloudFailure::Cause;
using TTSError = ProxyTTSClient::ProxyTTSError;
using OCRClientError = ProxyOCRClient::ProxyOCRError;

// The copy is made with the static type E, so pass the concrete error: through a base reference
// the derived part would be cut off and the type-based classification would see the wrong class.
template <class E>
std::exception_ptr error(const E& e) {
    return std::make_exception_ptr(e);
}

std::exception_ptr transportError(TransportError::Code code) {
    return error(TransportError(code, TransportError::standardDescription(code)));
}

// Leaving `status` out means "there must be no status", not "any status": an empty optional equals
// only another empty one. A network failure that carried a 502 would therefore fail is(failure,
// Cause::network).
bool is(const CloudFailure& failure, Cause cause, std::optional<int> status = std::nullopt) {
    return failure.cause == cause && failure.httpStatus == status;
}

// Whether an error carries its own cloud failure.
bool describesItself(const std::exception_ptr& e) {
    // An exception_ptr cannot be inspected directly, so the error is thrown again and the handlers
    // sort it by type. Catching by base reference accepts whatever error class derives from
    // CloudFailureDescribing.
    try {
        std::rethrow_exception(e);
    } catch (const CloudFailureDescribing&) {
        return true;
    } catch (...) {
    }
    return false;
}

// An empty list passes, so a caller that wants proof of a capture must check for rows separately.
bool allNamesInClosedSet(const QStringList& names) {
    return std::all_of(names.cbegin(), names.cend(),
                       [](const QString& name) { return telemetryEventNames().contains(name); });
}

// Each payload has to come through the filter unchanged, both on its own and as the properties of
// a finished event. One dropped key or rewritten value makes the maps differ and ends the loop.
bool payloadsSurviveFilter(const QList<TelemetryPropertyMap>& payloads) {
    for (const TelemetryPropertyMap& payload : payloads) {
        if (sanitizeTelemetryProperties(payload) != payload)
            return false;
        const TelemetryEvent event{newTelemetryID(), QStringLiteral("engine_fallback_local"),
                                   telemetryNow(), sanitizeTelemetryProperties(payload),
                                   std::nullopt};
        if (event.properties != payload)
            return false;
    }
    return true;
}

// The payload builder returns a hash while the filter and the expected values use
// TelemetryPropertyMap; copying entry by entry makes the two comparable.
TelemetryPropertyMap mapOf(const QHash<QString, QString>& hash) {
    TelemetryPropertyMap map;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) map.insert(it.key(), it.value());
    return map;
}

// Covers three ways into the classification: from a bare HTTP status, from an error thrown by the
// request, and from an error met while getting an access token.
void checkFailureClassification() {
    check(QStringLiteral(u"401 and 403 → unauthorized"),
          is(cloudFailureForStatus(401), Cause::unauthorized, 401) &&
              is(cloudFailureForStatus(403), Cause::unauthorized, 403));
    check(QStringLiteral(u"429 → rate_limited"),
          is(cloudFailureForStatus(429), Cause::rateLimited, 429));
    bool serverErrors = true;
    // 599 is no standard code; it is here so that the rule has to cover the 5xx range and not a
    // list of familiar codes.
    for (int status : {500, 502, 503, 504, 599})
        serverErrors =
            serverErrors && is(cloudFailureForStatus(status), Cause::providerError, status);
    check(QStringLiteral(u"every 5xx → provider_error"), serverErrors);
    bool others = true;
    // These statuses have no cause of their own, so the number is what still tells them apart in a
    // report.
    for (int status : {400, 404, 418})
        others = others && is(cloudFailureForStatus(status), Cause::other, status);
    check(QStringLiteral(u"400, 404, 418 → other, status kept"), others);
    // Kept in a variable because two classifiers are given this same error: classifyCloudFailure()
    // here and cloudFailureFromError() further down.
    const std::exception_ptr timedOut = transportError(TransportError::Code::timedOut);
    check(QStringLiteral(u"the transport's own timeout → timeout, no status"),
          is(classifyCloudFailure(timedOut), Cause::timeout));
    // TimeoutError is a different class from the transport's timedOut code, yet both have to end
    // in the same cause. Only the cause is compared here.
    check(QStringLiteral(u"withTimeout firing → timeout"),
          classifyCloudFailure(error(TimeoutError(12))).cause == Cause::timeout);
    // The transport reports a failed name lookup as a host it cannot find, and an untrusted
    // certificate as a failed secure connection.
    bool connections = true;
    for (TransportError::Code code :
         {TransportError::Code::notConnectedToInternet, TransportError::Code::cannotFindHost,
          TransportError::Code::secureConnectionFailed, TransportError::Code::networkConnectionLost,
          TransportError::Code::cannotConnectToHost})
        connections = connections && is(classifyCloudFailure(transportError(code)), Cause::network);
    check(QStringLiteral(u"offline / DNS / TLS / reset → network, no status"), connections);
    // Cancelling also arrives as a TransportError, so the classifier must look at the code:
    // treating the whole class as network would count requests that were stopped on purpose.
    check(QStringLiteral("a cancelled request is not a network failure"),
          is(classifyCloudFailure(transportError(TransportError::Code::cancelled)), Cause::other));
    check(QStringLiteral(u"a non-transport error → other"),
          is(classifyCloudFailure(error(OCRError::noText())), Cause::other));
    // The cause is unauthorized as for a 401, but without a status.
    check(QStringLiteral(u"a refresh the auth server refused → unauthorized, no status"),
          is(cloudFailureFromError(error(SupabaseAuthError::invalidCredentials())),
             Cause::unauthorized));
    check(QStringLiteral(u"an unreachable auth server → network"),
          is(cloudFailureFromError(error(SupabaseAuthError::network(QStringLiteral("x")))),
             Cause::network));
    check(QStringLiteral(u"a raw transport timeout → timeout"),
          is(cloudFailureFromError(timedOut), Cause::timeout));
    // The result is optional, so it is tested before it is dereferenced; a refresh that produced
    // no failure makes the check fail instead of reading an empty value.
    const std::optional<CloudFailure> refresh = timedOutRefreshFailure();
    check(QStringLiteral(u"a refresh that timed out (real client, stubbed transport) → timeout"),
          refresh && is(*refresh, Cause::timeout));
    // Contrast with invalidCredentials above: the auth server did not refuse anything here, so the
    // cause is other and not unauthorized.
    check(
        QStringLiteral(u"no session at all → other"),
        is(cloudFailureFromError(error(SupabaseAuthError::server(QStringLiteral("not signed in")))),
           Cause::other));
}

// The named errors take no number and stand for a fixed status, for example unauthorized() for 401
// and providerError() for 502, while server(n) is classified by the n it is given. Changing either
// mapping changes what the fallback event reports.
void checkClientErrorDescriptions() {
    check(
        QStringLiteral("tts unauthorized, bad request and provider error carry 401, 400 and 502"),
        is(describeCloudFailure(error(TTSError::unauthorized())), Cause::unauthorized, 401) &&
            is(describeCloudFailure(error(TTSError::badRequest(QStringLiteral("text_too_long")))),
               Cause::other, 400) &&
            is(describeCloudFailure(error(TTSError::providerError())), Cause::providerError, 502));
    // One error is read in two ways. Telemetry goes by the status and reports unauthorized/403,
    // while ttsFailureReason() answers other, so the two results must not be derived from each
    // other.
    const std::exception_ptr forbidden = error(TTSError::server(403));
    check(
        QStringLiteral(u"tts 403 → unauthorized/403 (the user still hears only a generic failure)"),
        is(describeCloudFailure(forbidden), Cause::unauthorized, 403) &&
            ttsFailureReason(forbidden) == TTSFailureReason::other);
    check(QStringLiteral(u"tts 429 → rate_limited/429, 503 → provider_error/503"),
          is(describeCloudFailure(error(TTSError::server(429))), Cause::rateLimited, 429) &&
              is(describeCloudFailure(error(TTSError::server(503))), Cause::providerError, 503));
    // Filler for the errors that take a text; what it says has no bearing on the cause.
    const QString x = QStringLiteral("x");
    check(QStringLiteral("tts network / timeout carry no status"),
          is(describeCloudFailure(error(TTSError::network(x))), Cause::network) &&
              is(describeCloudFailure(error(TTSError::timeout(x))), Cause::timeout));
    // notSignedIn carries the failure that getting the token ended with and passes it on:
    // {unauthorized, no status} goes in and the same comes out. The same holds for the OCR client
    // below, there with network.
    check(QStringLiteral("tts with no token reports the token's own cause"),
          is(describeCloudFailure(error(TTSError::notSignedIn({Cause::unauthorized, {}}))),
             Cause::unauthorized));
    check(
        QStringLiteral("ocr unauthorized, provider error and server 500 carry 401, 502 and 500"),
        is(describeCloudFailure(error(OCRClientError::unauthorized())), Cause::unauthorized, 401) &&
            is(describeCloudFailure(error(OCRClientError::providerError())), Cause::providerError,
               502) &&
            is(describeCloudFailure(error(OCRClientError::server(500))), Cause::providerError,
               500));
    // The status stays 200 because the server did answer; cause other together with 200 sets an
    // unusable answer apart from a 502.
    check(QStringLiteral(u"an OCR 200 that isn't `{ text }` → other/200, never provider_error"),
          is(describeCloudFailure(error(OCRClientError::malformedResponse())), Cause::other, 200));
    check(QStringLiteral("ocr network / timeout / no token"),
          is(describeCloudFailure(error(OCRClientError::network(x))), Cause::network) &&
              is(describeCloudFailure(error(OCRClientError::timeout(x))), Cause::timeout) &&
              is(describeCloudFailure(error(OCRClientError::notSignedIn({Cause::network, {}}))),
                 Cause::network));
    // The test is on the type: an OCRError such as noText() is not a CloudFailureDescribing, while
    // the proxy client's own error is.
    check(QStringLiteral("only proxy request failures classify themselves (a blank page does not)"),
          !describesItself(error(OCRError::noText())) &&
              describesItself(error(OCRClientError::server(503))));
    // The cause inside is other, yet the reason is signInAgain: the reason follows from which
    // error it is, not from the cause it carries.
    check(QStringLiteral(u"…'sign in again' when no token could be had"),
          ttsFailureReason(error(TTSError::notSignedIn({Cause::other, {}}))) ==
              TTSFailureReason::signInAgain);
    check(QStringLiteral(u"…and nothing specific for a timeout"),
          ttsFailureReason(error(TTSError::timeout(x))) == TTSFailureReason::other);
    // Both errors are built from the same text, so a difference in the description could only come
    // from the error case.
    check(QStringLiteral("a timeout reads exactly like a network problem"),
          TTSError::timeout(x).localizedDescription() ==
                  TTSError::network(x).localizedDescription() &&
              OCRClientError::timeout(x).localizedDescription() ==
                  OCRClientError::network(x).localizedDescription());
    // Looked up through the localization as well, so the comparison does not depend on the
    // language the self-test runs in.
    const QString failed = localizedString(QStringLiteral("The recognition service failed."));
    check(QStringLiteral("a malformed OCR answer reads exactly like a provider failure"),
          OCRClientError::malformedResponse().localizedDescription() == failed &&
              OCRClientError::providerError().localizedDescription() == failed);
}

void checkFallbackPayloadContract() {
    // Comparing sets ignores order but catches changes both ways: a cause that is missing and a
    // cause that was added without extending the contract.
    QSet<QString> causes;
    for (Cause cause : allCloudFailureCauses()) causes.insert(rawValue(cause));
    check(QStringLiteral("fallback causes are exactly the contract's"),
          causes == QSet<QString>{QStringLiteral("unauthorized"), QStringLiteral("rate_limited"),
                                  QStringLiteral("provider_error"), QStringLiteral("network"),
                                  QStringLiteral("timeout"), QStringLiteral("other")});
    QSet<QString> kinds;
    for (CloudUsageKind kind : allCloudUsageKinds()) kinds.insert(rawValue(kind));
    check(QStringLiteral("kinds are exactly tts / ocr"),
          kinds == QSet<QString>{QStringLiteral("tts"), QStringLiteral("ocr")});
    // A tier decides the engine name: ProxyTTSTier::best gives "best" and ProxyTTSTier::medium
    // gives "medium". The empty braces mean that there was no HTTP status.
    check(QStringLiteral("engines use the server vocabulary, not the client enum"),
          engineFallbackPayload(CloudUsageKind::tts, ProxyTTSTier::best, Cause::network, {})
                      .value(QStringLiteral("engine")) == u"best" &&
              engineFallbackPayload(CloudUsageKind::tts, ProxyTTSTier::medium, Cause::network, {})
                      .value(QStringLiteral("engine")) == u"medium");
    check(QStringLiteral("engine_fallback_local is in the server's closed set"),
          allNamesInClosedSet({QStringLiteral("engine_fallback_local")}));
    // Builds each combination: 2 kinds x 2 tiers x 6 causes x 7 statuses = 168 payloads, with "no
    // status" as one of the seven. Adding a cause makes it 196, so the number in the check below
    // has to follow.
    QList<TelemetryPropertyMap> payloads;
    for (CloudUsageKind kind : allCloudUsageKinds())
        for (ProxyTTSTier tier : {ProxyTTSTier::medium, ProxyTTSTier::best})
            for (Cause cause : allCloudFailureCauses())
                for (std::optional<int> status :
                     {std::optional<int>(), std::optional<int>(200), std::optional<int>(401),
                      std::optional<int>(403), std::optional<int>(429), std::optional<int>(502),
                      std::optional<int>(599)})
                    payloads.append(mapOf(engineFallbackPayload(kind, tier, cause, status)));
    // The size is checked too, because payloadsSurviveFilter() would return true for an empty
    // list.
    check(QStringLiteral(
              "every engine_fallback_local payload survives the contract filter untouched"),
          payloads.size() == 168 && payloadsSurviveFilter(payloads));
    // Whole maps are compared, so an extra key fails as surely as a missing one. Without a
    // response http_status is absent rather than empty, and with one it is text: the int 429
    // becomes "429".
    check(
        QStringLiteral("fallback keys: kind/engine/cause, http_status only with a response"),
        mapOf(engineFallbackPayload(CloudUsageKind::tts, ProxyTTSTier::best, Cause::network, {})) ==
                TelemetryPropertyMap{{QStringLiteral("kind"), QStringLiteral("tts")},
                                     {QStringLiteral("engine"), QStringLiteral("best")},
                                     {QStringLiteral("cause"), QStringLiteral("network")}} &&
            mapOf(engineFallbackPayload(CloudUsageKind::ocr, ProxyTTSTier::best, Cause::rateLimited,
                                        429)) ==
                TelemetryPropertyMap{{QStringLiteral("kind"), QStringLiteral("ocr")},
                                     {QStringLiteral("engine"), QStringLiteral("best")},
                                     {QStringLiteral("cause"), QStringLiteral("rate_limited")},
                                     {QStringLiteral("http_status"), QStringLiteral("429")}});
}

// The checks share one recorder and build on what it remembers from the calls before, so their
// order matters: moving or removing one changes the counts expected further down.
void checkFallbackDeduplication() {
    CaptureLog log;
    CloudFallbackRecorder recorder;
    // The lambda holds a reference to `log`, which is declared before the recorder and so is
    // destroyed after it.
    recorder.capture = [&log](const QString& name, const TelemetryPropertyMap& properties) {
        log.record(name, properties);
    };
    // How many rows the recorder sends for one more report.
    auto sent = [&](CloudUsageKind kind, ProxyTTSTier engine, Cause cause) {
        // Takes the pending rows out of the log after each report, so the result counts this
        // report alone and not the ones before it.
        recorder.recordFallback(kind, engine, cause, {});
        return log.takePending().size();
    };
    check(QStringLiteral("the first speech fallback of a reading is sent"),
          sent(CloudUsageKind::tts, ProxyTTSTier::best, Cause::network) == 1);
    // Same kind, engine and cause as the call before, hence 0 rows. The next two checks change one
    // part each and expect a row again.
    check(QStringLiteral("the same fallback again in that reading is not"),
          sent(CloudUsageKind::tts, ProxyTTSTier::best, Cause::network) == 0);
    check(QStringLiteral("a different cause is its own row"),
          sent(CloudUsageKind::tts, ProxyTTSTier::best, Cause::timeout) == 1);
    check(QStringLiteral("a different engine is its own row"),
          sent(CloudUsageKind::tts, ProxyTTSTier::medium, Cause::network) == 1);
    // Makes the recorder forget what it sent for speech. best/network, held back as a repeat
    // above, counts as new once more.
    recorder.beginRead();
    check(QStringLiteral("a new reading session (read_started) sends it again"),
          sent(CloudUsageKind::tts, ProxyTTSTier::best, Cause::network) == 1);
    // Two identical calls and a row for each: the once-per-reading rule applies to speech, not to
    // recognition.
    check(QStringLiteral("every OCR fallback is its own operation"),
          sent(CloudUsageKind::ocr, ProxyTTSTier::best, Cause::network) == 1 &&
              sent(CloudUsageKind::ocr, ProxyTTSTier::best, Cause::network) == 1);
}

// Tests which failures reach the log at all: first what the recorder sends for a cloud voice and
// for the on-device one, then which errors cloudFailureOf() regards as failed requests.
void checkFallbackRecorder() {
    CaptureLog log;
    CloudFallbackRecorder recorder;
    recorder.capture = [&log](const QString& name, const TelemetryPropertyMap& properties) {
        log.record(name, properties);
    };
    recorder.recordFallback(CloudUsageKind::tts, ProxyTTSTier::medium, Cause::network, {});
    // Drained before the on-device report below, so the final isEmpty() speaks for that second
    // call alone.
    const QList<CaptureLog::Event> taken = log.takePending();
    // A failure is passed along on purpose: the engine kind by itself must be enough to keep the
    // event from being sent.
    recorder.recordSpeechFallback(TTSEngineKind::onDevice, CloudFailure{Cause::network, {}});
    check(QStringLiteral("a medium-voice network failure is one row; the on-device voice reports "
                         "nothing"),
          taken == QList<CaptureLog::Event>{{QStringLiteral("engine_fallback_local"),
                                             {{QStringLiteral("kind"), QStringLiteral("tts")},
                                              {QStringLiteral("engine"), QStringLiteral("medium")},
                                              {QStringLiteral("cause"),
                                               QStringLiteral("network")}}}} &&
              log.takePending().isEmpty());
    // An empty result means "nothing to report", which is different from a failure with cause
    // other.
    check(QStringLiteral("a cancelled OCR read is not reported"),
          !cloudFailureOf(error(CancellationError())));
    // Both errors are about the image and not about an answer from the proxy, so reporting them
    // would inflate the count of failed cloud requests.
    check(QStringLiteral("a blank page or an unencodable image is not a failed request"),
          !cloudFailureOf(error(OCRError::noText())) &&
              !cloudFailureOf(error(OCRError::requestFailed(QStringLiteral("encode")))));
    const std::optional<CloudFailure> proxyFailure =
        cloudFailureOf(error(OCRClientError::server(503)));
    check(QStringLiteral("a proxy failure is reported as itself"),
          proxyFailure && is(*proxyFailure, Cause::providerError, 503));
    // An empty list would pass as well; the row checked at the top of this function is what gives
    // this check a name to test.
    check(QStringLiteral("every name the recorder ever captured is in the server's closed set"),
          allNamesInClosedSet(log.everyName));
}

// What the real client under test ended with: its cloud failure, or none when it succeeded.
std::optional<std::optional<CloudFailure>> failureOf(const std::function<void()>& request) {
    // The two layers separate three outcomes. An empty outer value means the request succeeded; a
    // filled outer value with an empty inner one means it threw something that is not a cloud
    // failure; both filled gives the failure itself.
    try {
        request();
        return std::nullopt;
    } catch (...) {
        // The optional returned here is wrapped in a second one, so the outer layer is set even
        // when cloudFailureOf() finds nothing to report.
        return cloudFailureOf(std::current_exception());
    }
}

// Runs the real proxy clients against scripted answers, so the whole path from response to
// reported cause is tested and not just the mapping. A new situation needs only another row in the
// table.
void checkStubbedProxyFailures() {
    enum class Client { speech, recognition };
    struct Case {
        StubHttpTransport::Answer answer;
        Client client;
        Cause cause;
        // Left empty where no response arrives; is() then insists that the failure has no status
        // either.
        std::optional<int> status;
        QString label;
    };
    // Hang gives no answer, so the session's limit has to end the request. Respond tests the
    // status mapping, and Fail raises a transport error without any response.
    const QList<Case> cases = {
        {StubHttpTransport::Hang{},
         Client::speech,
         Cause::timeout,
         {},
         QStringLiteral("a /tts request that never answers times out as cause timeout, no status")},
        {StubHttpTransport::Hang{},
         Client::recognition,
         Cause::timeout,
         {},
         QStringLiteral("a /ocr request that never answers times out as cause timeout, no status")},
        {StubHttpTransport::Respond{403, {}}, Client::speech, Cause::unauthorized, 403,
         QStringLiteral(u"/tts 403 → unauthorized/403")},
        {StubHttpTransport::Respond{429, {}}, Client::speech, Cause::rateLimited, 429,
         QStringLiteral(u"/tts 429 → rate_limited/429")},
        {StubHttpTransport::Respond{503, {}}, Client::recognition, Cause::providerError, 503,
         QStringLiteral(u"/ocr 503 → provider_error/503")},
        {StubHttpTransport::Respond{200, "{}"}, Client::recognition, Cause::other, 200,
         QStringLiteral(u"/ocr 200 without text → other/200")},
        {StubHttpTransport::Fail{TransportError::Code::notConnectedToInternet},
         Client::speech,
         Cause::network,
         {},
         QStringLiteral(u"/tts offline → network, no status")},
    };
    // The .invalid top-level domain is reserved and never resolves, so the address cannot lead to
    // a real host.
    const QUrl placeholder(QStringLiteral("https://proxy.zetoreader.invalid/"));
    // The token is always handed over, so a failure in the loop comes from the request and not
    // from signing in.
    const auto token = [] { return QStringLiteral("selftest-access-token"); };
    for (const Case& c : cases) {
        // Each case gets its own session, because one answer serves all requests of a session. The
        // limit of 0.5 seconds becomes 500 ms, which keeps the cases that hang short.
        const std::shared_ptr<StubHttpTransport> session = makeStubbedSession(0.5, c.answer);
        std::function<void()> request;
        // The lambdas capture by reference, which holds because failureOf() runs them within the
        // same pass of the loop.
        if (c.client == Client::speech)
            request = [&] {
                // The same session serves as the plain transport and inside the streaming one, so
                // the scripted answer applies whichever of the two the client uses.
                const ProxyTTSClient client{placeholder, token, session,
                                            std::make_shared<ProxyStreamingTransport>(session)};
                client.synthesize(QStringLiteral("hello"), ProxyTTSTier::best, std::nullopt);
            };
        else
            request = [&] {
                const ProxyOCRClient client{placeholder, token, session};
                // A single byte will do as the image, since the answer comes from the script and
                // not from the content.
                client.recognize(QByteArray(1, char(0x89)));
            };
        const std::optional<std::optional<CloudFailure>> failure = failureOf(request);
        // Tested from the outside in: the request threw, the error is a cloud failure, and only
        // then are its cause and status read.
        check(c.label, failure && *failure && is(**failure, c.cause, c.status));
    }
    // The session would answer 200, so the failure can only come from the token function, which
    // throws.
    const std::shared_ptr<StubHttpTransport> session =
        makeStubbedSession(0.5, StubHttpTransport::Respond{200, {}});
    const ProxyTTSClient signedOut{
        placeholder, []() -> QString { throw SupabaseAuthError::invalidCredentials(); }, session,
        std::make_shared<ProxyStreamingTransport>(session)};
    const std::optional<std::optional<CloudFailure>> failure = failureOf(
        [&] { signedOut.synthesize(QStringLiteral("hello"), ProxyTTSTier::medium, std::nullopt); });
    // The request count is the real proof: a client that called /tts without a token would raise
    // it above 0.
    check(
        QStringLiteral(u"no access token → unauthorized, no status, and /tts is never called"),
        failure && *failure && is(**failure, Cause::unauthorized) && session->requestCount() == 0);
}

}  // namespace

// Goes from the bare mappings to the recorder and then to real clients over stubs. When a mapping
// breaks, the first failing check is therefore the simplest one. The functions in this file pass
// no state to each other.
void runTelemetryContractSection() {
    printLine(QStringLiteral(u"\n• Pricing-signal telemetry (contract v1)"));
    checkFailureClassification();
    checkClientErrorDescriptions();
    checkFallbackPayloadContract();
    checkFallbackDeduplication();
    checkFallbackRecorder();
    checkStubbedProxyFailures();
    runSpeechFallbackReportChecks();
    runRecognitionFallbackReportChecks();
}

}  // namespace zeto::RuzSelfTest
