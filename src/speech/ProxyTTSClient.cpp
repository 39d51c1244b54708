/*
 * Talks to the voice proxy over HTTP: one call returns a whole recording, another a stream of
 * chunks, and a probe asks what the proxy supports. Both speech calls get a token first, post a
 * JSON body and look at the status before handing out audio. Failures to get a token, bad statuses
 * and transport errors become ProxyTTSError, which offers a localised text and a structured cause.
 * One-shot requests use the plain session, while streams and the probe go through the streaming
 * transport, which remembers the probe's answer.
 */
#include "speech/ProxyTTSClient.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <thread>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "platform/http/TransportError.h"
#include "platform/log/Log.h"
#include "speech/CancellationError.h"
#include "speech/CloudFailureTaxonomy.h"

namespace zeto {

using Error = ProxyTTSClient::ProxyTTSError;

// ---- errors

Error::ProxyTTSError(Kind kind, QString text, int status, CloudFailure carried)
    : kind_(kind), text_(std::move(text)), status_(status), carried_(carried) {
    // The English text is built once and kept in the object, while localizedDescription makes its
    // text at each call. A new kind needs a case here, there and in cloudFailure.
    switch (kind_) {
        case Kind::notSignedIn:
            english_ = "Not signed in. Using the on-device voice.";
            break;
        case Kind::badRequest:
            english_ = ("Invalid request: " + text_).toUtf8();
            break;
        case Kind::network:
        case Kind::timeout:
            english_ = ("Network problem: " + text_).toUtf8();
            break;
        case Kind::server:
            english_ = "Server error (" + QByteArray::number(status_) + ").";
            break;
        case Kind::unauthorized:
            english_ = "Please sign in again.";
            break;
        case Kind::providerError:
            english_ = "The voice service failed.";
            break;
    }
}

// Keeps the failure that stopped the token fetch, since the kind alone does not tell why there was
// no token; cloudFailure hands it back unchanged.
Error Error::notSignedIn(const CloudFailure& failure) {
    return {Kind::notSignedIn, {}, 0, failure};
}
Error Error::badRequest(const QString& code) {
    return {Kind::badRequest, code, 400, {}};
}
Error Error::network(const QString& description) {
    return {Kind::network, description, 0, {}};
}
Error Error::timeout(const QString& description) {
    return {Kind::timeout, description, 0, {}};
}
Error Error::server(int status) {
    return {Kind::server, {}, status, {}};
}
Error Error::unauthorized() {
    return {Kind::unauthorized, {}, 401, {}};
}
Error Error::providerError() {
    return {Kind::providerError, {}, 502, {}};
}

QString Error::localizedDescription() const {
    switch (kind_) {
        case Kind::notSignedIn:
            return localizedString(QStringLiteral("Not signed in. Using the on-device voice."));
        case Kind::badRequest:
            return formatted(localizedString(QStringLiteral("Invalid request: %@")),
                             {isolated(text_)});
        case Kind::network:
        case Kind::timeout:
            return formatted(localizedString(QStringLiteral("Network problem: %@")),
                             {isolated(text_)});
        case Kind::server:
            return formatted(localizedString(QStringLiteral("Server error (%d).")), {status_});
        case Kind::unauthorized:
            return localizedString(QStringLiteral("Please sign in again."));
        case Kind::providerError:
            return localizedString(QStringLiteral("The voice service failed."));
    }
    return {};
}

CloudFailure Error::cloudFailure() const {
    using C = CloudFailure::Cause;
    switch (kind_) {
        case Kind::notSignedIn:
            return carried_;
        case Kind::badRequest:
            return {C::other, 400};
        case Kind::network:
            return {C::network, std::nullopt};
        case Kind::timeout:
            return {C::timeout, std::nullopt};
        case Kind::server:
            // The one kind whose status varies, so its cause is worked out from the number.
            return cloudFailureForStatus(status_);
        case Kind::unauthorized:
            return {C::unauthorized, 401};
        case Kind::providerError:
            return {C::providerError, 502};
    }
    return {};
}

// ---- requests

namespace {

QUrl endpoint(const QUrl& base, const QString& component) {
    QUrl url = base;
    QString path = url.path();
    // A base path of /api or /api/ gives /api/tts either way, and a path the base already has is
    // kept.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + component);
    return url;
}

HttpRequest speechRequest(const QUrl& base, const QString& token, const QJsonObject& body) {
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint(base, QStringLiteral("tts"));
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + token.toUtf8()}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeoutMs = ProxyTTSClient::requestTimeoutMs;
    request.maxBodyBytes = ProxyTTSClient::maxAudioBytes;
    return request;
}

// Whatever keeps a token from being had comes out as notSignedIn, with the original exception
// classified inside it. The missing provider is reported by a throw inside the try block so that
// it takes the same route.
QString tokenOrThrow(const ProxyTTSClient::TokenProvider& provider) {
    try {
        if (!provider)
            throw std::runtime_error("no token provider");
        return provider();
    } catch (...) {
        throw Error::notSignedIn(cloudFailureFromError(std::current_exception()));
    }
}

// Only a 400 looks into the body, for the code it may name; the other statuses are told apart by
// number alone. It never returns, so the callers' next lines run for a 200 only.
[[noreturn]] void throwForStatus(int status, const QByteArray& body) {
    switch (status) {
        case 400:
            throw Error::badRequest(
                ProxyTTSClient::errorCode(body).value_or(QStringLiteral("bad_request")));
        case 401:
            throw Error::unauthorized();
        case 502:
            throw Error::providerError();
        default:
            throw Error::server(status);
    }
}

// The start of a failed answer's body, for the error it may name; the status says what failed,
// so the rest of a long error body is not worth fetching. Errors that break the body off pass
// unchanged.
QByteArray failedBody(HttpExchange& exchange, const CancelFlag* cancel) {
    QByteArray collected;
    // The size is tested before each read, so the last chunk can carry the result past the cap. A
    // body that ends sooner leaves the loop at the missing chunk.
    while (collected.size() < ProxyTTSClient::failedBodyCap) {
        std::optional<QByteArray> chunk = exchange.nextChunk(cancel);
        if (!chunk)
            break;
        collected += *chunk;
    }
    exchange.cancel();
    return collected;
}

Error transportFailure(const TransportError& error) {
    // The classifier takes an exception pointer, hence the wrapping. Every cause other than a
    // time-out becomes a network error.
    const CloudFailure failure = classifyCloudFailure(std::make_exception_ptr(error));
    return failure.cause == CloudFailure::Cause::timeout ? Error::timeout(error.description())
                                                         : Error::network(error.description());
}

}  // namespace

ProxyTTSClient::Result ProxyTTSClient::synthesize(const QString& text, ProxyTTSTier tier,
                                                  const std::optional<QString>& voice,
                                                  const CancelFlag* cancel) const {
    // Fetched before anything is sent, so without a token no request goes out.
    const QString token = tokenOrThrow(tokenProvider);
    QJsonObject body{{"text", text}, {"engine", rawValue(tier)}};
    // An empty voice counts as none, and the key is left out of the body.
    if (voice && !voice->isEmpty())
        body.insert(QStringLiteral("voice"), *voice);
    qCDebug(log::tts(), "proxy request (one-shot, %s, %lld chars)", qPrintable(rawValue(tier)),
            static_cast<long long>(text.size()));
    try {
        std::shared_ptr<HttpExchange> exchange =
            session->start(speechRequest(baseURL, token, body));
        const HttpResponse response = exchange->awaitResponse(cancel);
        // The error thrown here is a ProxyTTSError, which the handler below does not take, so it
        // keeps its kind and status.
        if (response.status != 200)
            throwForStatus(response.status, failedBody(*exchange, cancel));
        // Read inside the try block, so a connection that breaks in the middle of the audio is
        // reported in the same way as one that never opened.
        return {exchange->readAll(cancel)};
    } catch (const TransportError& error) {
        throw transportFailure(error);
    }
}

ProxyTTSClient::Stream ProxyTTSClient::stream(const QList<Segment>& segments, ProxyTTSTier tier,
                                              const CancelFlag* cancel) const {
    const QString token = tokenOrThrow(tokenProvider);
    const QJsonObject body = requestBody(segments, tier);
    qCDebug(log::tts(), "proxy request (streamed, %s, %lld segments)", qPrintable(rawValue(tier)),
            static_cast<long long>(segments.size()));
    HttpResponse response;
    std::shared_ptr<HttpExchange> exchange;
    try {
        std::tie(response, exchange) =
            streaming->start(speechRequest(baseURL, token, body), cancel);
    } catch (...) {
        // Unlike the handler in synthesize, this one takes every exception and lets
        // mapTransportError sort them; a cancelled transfer leaves as CancellationError.
        std::rethrow_exception(mapTransportError(std::current_exception()));
    }
    if (response.status != 200)
        throwForStatus(response.status, failedBody(*exchange, cancel));
    Stream result;
    // Without the header the model keeps its initial value.
    if (response.hasHeader("x-tts-model"))
        result.model = QString::fromUtf8(response.header("x-tts-model"));
    // No audio has been read yet. The chunk reader shares ownership of the exchange, so the
    // transfer outlives this call and lasts until the reader reaches the end, fails or is
    // destroyed.
    result.chunks = std::make_shared<Chunks>(exchange);
    return result;
}

ProxyTTSClient::Chunks::~Chunks() {
    // A consumer that stops early ends the transfer.
    if (!ended_)
        exchange_->cancel();
}

std::optional<QByteArray> ProxyTTSClient::Chunks::next(const CancelFlag* cancel) {
    try {
        std::optional<QByteArray> chunk = exchange_->nextChunk(cancel);
        // A missing chunk is the normal end of the body; noting it keeps the destructor from
        // cancelling a finished transfer.
        if (!chunk)
            ended_ = true;
        return chunk;
    } catch (...) {
        // A failed transfer counts as ended too, so the destructor has nothing left to cancel.
        ended_ = true;
        std::rethrow_exception(mapTransportError(std::current_exception()));
    }
}

void ProxyTTSClient::prewarm() const {
    // The probe runs beside the token fetch, so the call takes about as long as the slower of the
    // two, not their sum. The token and any failure to get it are dropped.
    std::thread probe([this] { checkHealth(); });
    try {
        tokenOrThrow(tokenProvider);
    } catch (...) {
    }
    // The probe uses this object, so it has to end before the call returns, and destroying a
    // thread that was not joined would terminate the program. Swallowing the token's failure above
    // makes sure this line is reached.
    probe.join();
}

void ProxyTTSClient::checkHealth() const {
    HttpRequest request;
    request.url = endpoint(baseURL, QStringLiteral("healthz"));
    request.timeoutMs = healthTimeoutMs;
    request.maxBodyBytes = 1024 * 1024;
    // The time-out counts silence only: a proxy that trickles its answer would hold this probe,
    // and the thread that quitting waits for, for ever. The whole check has the same limit.
    const QDeadlineTimer deadline(healthTimeoutMs);
    CancelFlag expired;
    expired.cancelledAlsoWhen([deadline] { return deadline.hasExpired(); });
    try {
        std::shared_ptr<HttpExchange> exchange = streaming->session()->start(request);
        const HttpResponse response = exchange->awaitResponse(&expired);
        const QByteArray data = exchange->readAll(&expired);
        // Another status leaves the remembered answer as it was, and so does an exception, so a
        // passing failure does not wipe out what an earlier probe learned.
        if (response.status != 200)
            return;
        QStringList features;
        // Broken JSON or a missing key gives an undefined value here, not an exception. A 200
        // without a proper list is therefore remembered as no support, which differs from not
        // knowing.
        const QJsonValue list = QJsonDocument::fromJson(data).object().value("features");
        bool allStrings = list.isArray();
        for (const QJsonValue& value : list.toArray()) {
            allStrings = allStrings && value.isString();
            features << value.toString();
        }
        // One entry that is not a string voids the whole list: "segments", "stream" and the number
        // 3 together count as supporting neither.
        if (!allStrings)
            features.clear();
        streaming->setKnownCapabilities(features.contains(QStringLiteral("segments")) &&
                                        features.contains(QStringLiteral("stream")));
    } catch (...) {
    }
}

QJsonObject ProxyTTSClient::requestBody(const QList<Segment>& segments, ProxyTTSTier tier) {
    QStringList texts;
    QSet<QString> voices;
    for (const Segment& segment : segments) {
        texts << segment.text;
        voices.insert(segment.voice);
    }
    // The joined text is sent in every case, also when the segments are listed separately below.
    QJsonObject body{{"text", texts.join(QLatin1Char(' '))}, {"engine", rawValue(tier)}};
    if (!segments.isEmpty() && !segments.first().voice.isEmpty())
        body.insert(QStringLiteral("voice"), segments.first().voice);
    // The list is added only when at least two different voices occur, an empty one counting as a
    // voice. Two segments of voice A send just the text and A; segments of A and B send the joined
    // text, A as the voice, and the list with both.
    if (voices.size() < 2)
        return body;
    QJsonArray list;
    for (const Segment& segment : segments)
        list.append(QJsonObject{{"text", segment.text}, {"voice", segment.voice}});
    body.insert(QStringLiteral("segments"), list);
    return body;
}

// Takes a code only from a JSON object whose "error" is a string. Anything else, such as an HTML
// page, an array or a numeric error, gives nullopt, and throwForStatus then falls back to
// "bad_request".
std::optional<QString> ProxyTTSClient::errorCode(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(QStringLiteral("error"));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Rethrows the error to sort it by type. Errors already in their final form come back as the same
// pointer, so mapping one twice changes nothing. Handlers are tried in order, so the general one
// for std::exception has to stay behind the specific ones.
std::exception_ptr ProxyTTSClient::mapTransportError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ProxyTTSError&) {
        return error;
    } catch (const CancellationError&) {
        return error;
    } catch (const TransportError& transport) {
        // Tested before transportFailure, which knows only time-outs and network errors and would
        // present the caller's own cancelling as a network problem.
        if (transport.code() == TransportError::Code::cancelled)
            return std::make_exception_ptr(CancellationError());
        return std::make_exception_ptr(transportFailure(transport));
    } catch (const std::exception& other) {
        return std::make_exception_ptr(Error::network(QString::fromUtf8(other.what())));
    } catch (...) {
    }
    return std::make_exception_ptr(Error::network(QStringLiteral("unknown error")));
}

}  // namespace zeto
