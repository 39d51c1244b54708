/*
 * Posts a batch as compact JSON with a bearer token, waits for the status and maps anything but
 * 2xx to an UploadError. The error's case matters to the caller: the service drops rows on certain
 * server statuses and keeps them after network and unauthorized errors. Transport failures are
 * translated here, so a TransportError does not leave upload().
 */
#include "telemetry/TelemetryUploader.h"

#include <QJsonDocument>
#include <chrono>

#include "app/foundation/Format.h"
#include "app/foundation/Localization.h"
#include "platform/http/CancelFlag.h"

namespace zeto {

using UploadError = TelemetryUploader::UploadError;

// what() stays a fixed text; the detail of a network failure is kept in message_, and status_ is 0
// except for server errors.
UploadError::UploadError(Case c, QString message, int status)
    : std::runtime_error("telemetry upload failed"),
      case_(c),
      message_(std::move(message)),
      status_(status) {}

UploadError UploadError::network(const QString& what) {
    return {Case::network, what, 0};
}

UploadError UploadError::server(int status) {
    return {Case::server, QString(), status};
}

UploadError UploadError::unauthorized() {
    return {Case::unauthorized, QString(), 0};
}

QString UploadError::localizedDescription() const {
    switch (case_) {
        case Case::network:
            return localizedString(
                QStringLiteral("Network problem. Check your connection and try again."));
        case Case::server:
            return formatted(localizedString(QStringLiteral("Server error (%d).")), {status_});
        case Case::unauthorized:
            break;
    }
    return localizedString(QStringLiteral("Please sign in again."));
}

// Adds the missing slash first, so a base path of "/site" and one of "/site/" both give
// "/site/api/telemetry", and an empty path gives "/api/telemetry".
QUrl TelemetryUploader::endpoint(const QUrl& baseURL) {
    QUrl url = baseURL;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("api/telemetry"));
    return url;
}

void TelemetryUploader::upload(const TelemetryBatch& batch, const QString& token) const {
    if (batch.events.isEmpty() && batch.crashes.isEmpty())
        return;
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint(baseURL);
    request.headers = {{"Authorization", "Bearer " + token.toUtf8()},
                       {"Content-Type", "application/json"}};
    request.body = QJsonDocument(buildTelemetryPayload(batch)).toJson(QJsonDocument::Compact);
    request.timeoutMs = idleTimeoutMs;
    request.maxBodyBytes = maxAnswerBytes;

    // The whole exchange has its own limit on top of the transport's wait for each byte.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(requestTimeoutMs);
    CancelFlag overdue;
    // The steady clock does not jump when the system time is set, so the limit stays 60 s.
    overdue.cancelledAlsoWhen([deadline] { return std::chrono::steady_clock::now() >= deadline; });
    int status = 0;
    try {
        const std::shared_ptr<HttpExchange> exchange = session->start(request);
        status = exchange->awaitResponse(&overdue).status;
        // Only the status is used; the (capped) rest is read so the exchange ends cleanly.
        try {
            // Once the status has arrived, a broken or overdue body does not change the outcome: a
            // 200 still counts as delivered and the rows are not sent twice.
            exchange->readAll(&overdue);
        } catch (const TransportError&) {
        }
    } catch (const TransportError& error) {
        // The total limit works by cancelling, so the transport reports "cancelled"; it is
        // translated into a timeout here.
        const bool timedOut =
            error.code() == TransportError::Code::cancelled && overdue.isCancelled();
        throw UploadError::network(
            timedOut ? TransportError::standardDescription(TransportError::Code::timedOut)
                     : error.description());
    }
    if (status <= 0)
        throw UploadError::network(QStringLiteral("no response"));
    // Must come before the range check: as server errors, 401 and 403 would make the service
    // delete the batch instead of keeping it for a later token.
    if (status == 401 || status == 403)
        throw UploadError::unauthorized();
    if (status < 200 || status > 299)
        throw UploadError::server(status);
}

}  // namespace zeto
