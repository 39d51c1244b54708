/*
 * Translates a text with a single blocking GET and joins the translated pieces found in the JSON
 * reply. Transport failures, statuses outside 200-299 and unreadable replies each become their own
 * kind of TranslateError, so callers handle one error type.
 */
#include "reading/GoogleTranslateClient.h"

#include <BuildSettings.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "platform/http/HttpExchange.h"
#include "platform/http/TransportError.h"
#include "reading/TranslateError.h"

namespace zeto {

GoogleTranslateClient::GoogleTranslateClient(std::shared_ptr<HttpTransport> transport)
    : transport_(std::move(transport)) {}

QString GoogleTranslateClient::translate(const QString& text, const QString& target) {
    // Blank text is answered without a request; a reply holding no text would otherwise end as a
    // parse error.
    if (text.trimmed().isEmpty())
        return QString();
    QUrl url;
    url.setScheme("https");
    url.setHost(QLatin1String(build::translateHost));
    url.setPath("/translate_a/single");
    // Every value fully percent-encoded, so that '+', '&' and '=' inside the text stay part of it.
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    // The values arrive already encoded, and strict mode keeps them so: "a+b&c" travels as
    // "a%2Bb%26c".
    url.setQuery(QStringLiteral("client=gtx&sl=auto&tl=") + enc(target) +
                     QStringLiteral("&dt=t&q=") + enc(text),
                 QUrl::StrictMode);
    if (!url.isValid())
        throw TranslateError::parse();
    HttpRequest request;
    request.url = url;
    request.timeoutMs = 60000;
    request.headers = {{"User-Agent", "Mozilla/5.0"}};
    std::shared_ptr<HttpExchange> exchange = transport_->start(request);
    QByteArray body;
    try {
        const HttpResponse response = exchange->awaitResponse();
        if (response.status < 200 || response.status > 299) {
            // The body is not wanted after a bad status, so the exchange is ended before throwing.
            exchange->cancel();
            throw TranslateError::http(response.status);
        }
        body = exchange->readAll();
    } catch (const TransportError& e) {
        throw TranslateError::network(e.description());
    }
    return parseResponse(body);
}

// The first element of the outer array lists the sentences, each with its translation first:
// [[["Hello "],["world"]]] gives "Hello world". Entries of another shape are skipped, but a result
// with no text at all is an error.
QString GoogleTranslateClient::parseResponse(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray() || doc.array().isEmpty() || !doc.array().first().isArray())
        throw TranslateError::parse();
    QString out;
    for (const QJsonValue& item : doc.array().first().toArray()) {
        if (!item.isArray())
            continue;
        const QJsonArray sentence = item.toArray();
        if (!sentence.isEmpty() && sentence.first().isString())
            out += sentence.first().toString();
    }
    if (out.isEmpty())
        throw TranslateError::parse();
    return out;
}

}  // namespace zeto
