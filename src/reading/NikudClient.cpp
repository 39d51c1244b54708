/*
 * Posts a text as JSON to the vocalisation service and rebuilds it from the reply, one entry per
 * word or separator. The request path turns transport failures and bad statuses into NikudError,
 * then hands the body to the static parser, which needs no connection and concatenates the entries
 * in reply order.
 */
#include "reading/NikudClient.h"

#include <BuildSettings.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "platform/http/HttpExchange.h"
#include "platform/http/TransportError.h"
#include "reading/NikudError.h"

namespace zeto {

const QUrl& NikudClient::endpoint() {
    // A function-local static is built on first use, and C++ guarantees that happens once even
    // with several threads calling.
    static const QUrl url(QStringLiteral("https://%1/api").arg(QLatin1String(build::nakdanHost)));
    return url;
}

namespace {
// Accepts three shapes for the leading option: a plain string, an array whose first item is the
// string, or an object holding it under "w". Anything else gives nothing, which lets the parser
// fall back to the entry's own word.
std::optional<QString> firstOption(const QJsonObject& entry) {
    const QJsonValue options = entry.value("options");
    if (!options.isArray() || options.toArray().isEmpty())
        return std::nullopt;
    const QJsonValue first = options.toArray().first();
    QString option;
    if (first.isString()) {
        option = first.toString();
    } else if (first.isArray()) {
        const QJsonArray a = first.toArray();
        if (a.isEmpty() || !a.first().isString())
            return std::nullopt;
        option = a.first().toString();
    } else if (first.isObject()) {
        const QJsonValue w = first.toObject().value("w");
        if (!w.isString())
            return std::nullopt;
        option = w.toString();
    } else {
        return std::nullopt;
    }
    // Bars inside the option are dropped so that they do not reach the result: "ab|cd" becomes
    // "abcd".
    return option.remove(QLatin1Char('|'));
}
}  // namespace

NikudClient::NikudClient(std::shared_ptr<HttpTransport> transport)
    : transport_(std::move(transport)) {}

QString NikudClient::vocalize(const QString& text) {
    QJsonObject body{{"task", "nakdan"},  {"genre", "modern"}, {"data", text},
                     {"addmorph", false}, {"keepqq", false},   {"keepmetagim", true}};
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint();
    request.timeoutMs = 60000;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    std::shared_ptr<HttpExchange> exchange = transport_->start(request);
    HttpResponse response;
    QByteArray reply;
    try {
        response = exchange->awaitResponse();
        if (response.status < 200 || response.status > 299) {
            // The reply's body goes unread on a bad status, so the exchange is cancelled first.
            exchange->cancel();
            throw NikudError::http(response.status);
        }
        reply = exchange->readAll();
    } catch (const TransportError& e) {
        throw NikudError::network(e.description());
    }
    return parseResponse(reply);
}

QString NikudClient::parseResponse(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        throw NikudError::parse();
    QString out;
    for (const QJsonValue& value : doc.array()) {
        // One entry that is not an object fails the whole reply, since skipping it would silently
        // lose part of the text.
        if (!value.isObject())
            throw NikudError::parse();
        const QJsonObject entry = value.toObject();
        const QString word =
            entry.value("word").isString() ? entry.value("word").toString() : QString();
        // Separators are copied as they came, without looking at their options, which keeps
        // spacing and punctuation between words.
        if (entry.value("sep").isBool() && entry.value("sep").toBool()) {
            out += word;
        } else if (auto option = firstOption(entry)) {
            out += *option;
        } else {
            // A word without a usable option stays in the text as the service echoed it.
            out += word;
        }
    }
    if (out.isEmpty())
        throw NikudError::parse();
    return out;
}

}  // namespace zeto
