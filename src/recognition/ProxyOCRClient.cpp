/*
 * Sends a PNG to the proxy in one blocking HTTP exchange and turns the JSON answer into text plus
 * words. recognize() first gets a token, then posts, then sorts the outcome by status before it
 * parses anything. Each failure it raises on the way becomes a ProxyOCRError, whose kind selects
 * both the message for the user and the CloudFailure handed on. Bad word data costs only the
 * words, while a missing text fails the whole call.
 */
#include "recognition/ProxyOCRClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "platform/http/TransportError.h"
#include "speech/CloudFailureTaxonomy.h"

namespace zeto {

using Error = ProxyOCRClient::ProxyOCRError;

// message_ is declared last, so it is initialised after the kind, detail and status that
// localizedDescription() reads. It keeps the UTF-8 bytes alive for the pointer what() returns.
Error::ProxyOCRError(Kind kind, QString detail, int status, CloudFailure carried)
    : kind_(kind),
      detail_(std::move(detail)),
      status_(status),
      carried_(carried),
      message_(localizedDescription().toUtf8()) {}

// Keeps the classified cause of the missing token, which cloudFailure() later returns as it is;
// the other kinds derive theirs.
Error Error::notSignedIn(const CloudFailure& failure) {
    return {Kind::notSignedIn, {}, 0, failure};
}
Error Error::network(const QString& detail) {
    return {Kind::network, detail, 0, {}};
}
Error Error::timeout(const QString& detail) {
    return {Kind::timeout, detail, 0, {}};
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
Error Error::malformedResponse() {
    return {Kind::malformedResponse, {}, 200, {}};
}

QString Error::localizedDescription() const {
    switch (kind_) {
        case Kind::notSignedIn:
            return localizedString(QStringLiteral("Not signed in."));
        case Kind::network:
        case Kind::timeout:
            return formatted(localizedString(QStringLiteral("Network problem: %@")),
                             {isolated(detail_)});
        case Kind::server:
            return formatted(localizedString(QStringLiteral("Server error (%d).")), {status_});
        case Kind::unauthorized:
            return localizedString(QStringLiteral("Please sign in again."));
        case Kind::providerError:
        case Kind::malformedResponse:
            return localizedString(QStringLiteral("The recognition service failed."));
    }
    return {};
}

// Time-outs and other network trouble share one message for the user but stay separate causes
// here.
CloudFailure Error::cloudFailure() const {
    using C = CloudFailure::Cause;
    switch (kind_) {
        case Kind::notSignedIn:
            return carried_;
        case Kind::network:
            return {C::network, std::nullopt};
        case Kind::timeout:
            return {C::timeout, std::nullopt};
        case Kind::server:
            return cloudFailureForStatus(status_);
        case Kind::unauthorized:
            return {C::unauthorized, 401};
        case Kind::providerError:
            return {C::providerError, 502};
        case Kind::malformedResponse:
            return {C::other, 200};
    }
    return {};
}

namespace {

// Accepts a base with or without a final slash: the paths "/v1" and "/v1/" both give "/v1/ocr",
// and an empty path gives "/ocr".
QUrl endpoint(const QUrl& base) {
    QUrl url = base;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("ocr"));
    return url;
}

// Gives nothing unless text is a non-empty string, line is a string and all four box values are
// JSON numbers. A height sent as "9" in quotes therefore loses the word. An empty line string is
// accepted.
std::optional<ProxyOCRWord> wordFrom(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue text = o.value(QStringLiteral("text")), line = o.value(QStringLiteral("line"));
    if (!text.isString() || text.toString().isEmpty() || !line.isString())
        return std::nullopt;
    ProxyOCRWord word{text.toString(), 0, 0, 0, 0, line.toString()};
    // Runs parallel to the names below: both arrays must keep the same order.
    double* fields[] = {&word.x, &word.y, &word.width, &word.height};
    const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue v = o.value(QLatin1String(names[i]));
        if (!v.isDouble())
            return std::nullopt;
        *fields[i] = v.toDouble();
    }
    return word;
}

}  // namespace

ProxyOCRClient::Result ProxyOCRClient::recognize(const QByteArray& png) const {
    QString token;
    // Whatever the provider throws, and also a missing provider, ends as notSignedIn with the
    // cause carried along. No request is sent in that case.
    try {
        if (!tokenProvider)
            throw std::runtime_error("no token provider");
        token = tokenProvider();
    } catch (...) {
        throw Error::notSignedIn(cloudFailureFromError(std::current_exception()));
    }
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint(baseURL);
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + token.toUtf8()}};
    // Base64 makes the image a third larger: 3 MB of PNG travels as 4 MB of text.
    const QJsonObject body{{"image", QString::fromLatin1(png.toBase64())}, {"engine", "best"}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeoutMs = requestTimeoutMs;

    HttpResponse response;
    QByteArray data;
    // The body is read before the status is looked at, so a connection lost while reading counts
    // as a network failure whatever the status was.
    try {
        std::shared_ptr<HttpExchange> exchange = session->start(request);
        response = exchange->awaitResponse();
        data = exchange->readAll();
    } catch (const TransportError& e) {
        // Time-outs have to be told apart here, since the general handler below reports everything
        // as a network problem.
        const CloudFailure failure = classifyCloudFailure(std::make_exception_ptr(e));
        if (failure.cause == CloudFailure::Cause::timeout)
            throw Error::timeout(e.description());
        throw Error::network(e.description());
    } catch (const std::exception& e) {
        throw Error::network(QString::fromUtf8(e.what()));
    }
    if (response.status == 0)
        throw Error::network(QStringLiteral("no response"));
    if (response.status == 401)
        throw Error::unauthorized();
    if (response.status == 502)
        throw Error::providerError();
    // Nothing but 200 is a success: a 204 or a 500 both end here.
    if (response.status != 200)
        throw Error::server(response.status);

    // Invalid JSON gives a null document, which is no object, so it fails the same string check as
    // an absent text. An empty text passes.
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonValue text =
        document.isObject() ? document.object().value(QStringLiteral("text")) : QJsonValue();
    if (!text.isString())
        throw Error::malformedResponse();
    Result result{text.toString(), {}};
    const QJsonValue words = document.object().value(QStringLiteral("words"));
    if (words.isArray()) {
        const QJsonArray list = words.toArray();
        // One element that is no object discards the whole list, whereas an object with bad fields
        // is skipped alone. So a good word followed by 7 gives no words, and a good word followed
        // by one without a line gives one.
        const bool allObjects =
            std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isObject(); });
        if (allObjects)
            for (const QJsonValue& v : list)
                if (std::optional<ProxyOCRWord> word = wordFrom(v))
                    result.words.append(*word);
    }
    return result;
}

}  // namespace zeto
