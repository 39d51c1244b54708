/*
 * Posts a contact message as JSON and turns a failure into a `ContactError` whose `message()` can
 * be shown to the user. `send` maps transport failures to the network kind and passes other
 * unsuccessful answers to `errorMessage`, which picks a kind from the status and the body. The
 * contact page address built here is also part of the fallback text.
 */
#include "account/ContactClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "app/foundation/Format.h"
#include "app/foundation/Localization.h"
#include "platform/http/TransportError.h"

namespace zeto {
namespace {

using Error = ContactClient::ContactError;

// Trailing slashes are removed before one is added, so a base path of `/site//` with `api` gives
// `/site/api`, and an empty path gives `/api`.
QUrl withPath(const QUrl& base, const QString& component) {
    QUrl url = base;
    QString path = url.path();
    while (path.endsWith(u'/')) path.chop(1);
    url.setPath(path + u'/' + component);
    return url;
}

// The address is wrapped in a left-to-right isolate (U+2066) and its closing mark (U+2069), so it
// keeps its order inside a right-to-left translation.
QString sendingFailedText() {
    return formatted(localizedString(QStringLiteral(
                         "Sending failed. Try again, or write to us through our contact page: %@")),
                     {QString(QChar(0x2066)) + ContactClient::contactPageText() + QChar(0x2069)});
}

}  // namespace

Error Error::network(const QString& text) {
    return {Kind::network, text};
}
Error Error::invalid(const QString& text) {
    return {Kind::invalid, text};
}
Error Error::server(const QString& text) {
    return {Kind::server, text};
}
// Carries no text, because `message()` supplies the wording for this kind.
Error Error::rateLimited() {
    return {Kind::rateLimited, {}};
}

// The network kind shows a general sentence and leaves out its stored detail; the invalid and
// server kinds show their stored text unchanged, so it must already be fit for the user.
QString Error::message() const {
    switch (kind_) {
        case Kind::network:
            return localizedString(
                QStringLiteral("Network problem. Check your connection and try again."));
        case Kind::invalid:
        case Kind::server:
            return text_;
        case Kind::rateLimited:
            return localizedString(
                QStringLiteral("Too many messages sent from here. Please try again in a minute."));
    }
    return {};
}

ContactClient::ContactClient(QUrl baseURL, std::shared_ptr<HttpTransport> session)
    : baseURL_(std::move(baseURL)), session_(std::move(session)) {}

void ContactClient::send(const Message& message, const CancelFlag* cancel) const {
    // A client built without a transport reports a network error here instead of dereferencing
    // null.
    if (!session_)
        throw Error::network(QStringLiteral("no connection"));
    HttpRequest request;
    request.method = "POST";
    request.url = withPath(withPath(baseURL_, QStringLiteral("api")), QStringLiteral("contact"));
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("name"), message.name},
                                             {QStringLiteral("email"), message.email},
                                             {QStringLiteral("subject"), message.subject},
                                             {QStringLiteral("message"), message.message}})
                       .toJson(QJsonDocument::Compact);
    // Limits the answer to 65,536 bytes; all that is read from it is a short error message.
    request.maxBodyBytes = 64 * 1024;
    const std::shared_ptr<HttpExchange> exchange = session_->start(request);
    try {
        const int status = exchange->awaitResponse(cancel).status;
        const QByteArray body = exchange->readAll(cancel);
        // Any status from 200 to 299 counts as sent, whatever the body holds; a 304 would be an
        // error.
        if (status < 200 || status > 299)
            throw errorMessage(status, body);
    } catch (const TransportError& error) {
        throw Error::network(error.description());
    }
}

const QUrl& ContactClient::contactPageURL() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QUrl url = withPath(websiteBaseURL(), QStringLiteral("contact"));
    return url;
}

QString ContactClient::contactPageText() {
    const QUrl& url = contactPageURL();
    // Leaves out the scheme, as this is text to read rather than a link to open.
    return url.host() + url.path();
}

// Status 429 gives the rate-limit error whatever the body is. Otherwise a non-empty `message`
// string from the backend is used: with status 400 it becomes `invalid`, with 500 `server`. A body
// that is not a JSON object, or has no such string, gives the general sending-failed text as
// `server`, even for a 400.
Error ContactClient::errorMessage(int status, const QByteArray& body) {
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return status == 429 ? Error::rateLimited() : Error::server(sendingFailedText());
    if (status == 429)
        return Error::rateLimited();
    const QJsonValue message = document.object().value(QStringLiteral("message"));
    if (message.isString() && !message.toString().isEmpty())
        return status == 400 ? Error::invalid(message.toString())
                             : Error::server(message.toString());
    return Error::server(sendingFailedText());
}

}  // namespace zeto
