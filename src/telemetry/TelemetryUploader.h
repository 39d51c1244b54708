#pragma once
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/http/HttpTransport.h"
#include "telemetry/TelemetryBatch.h"

namespace zeto {

// Sends one batch to the website's "api/telemetry" and turns the answer into success or an
// UploadError. Keeps nothing between uploads and never retries. A plain value: copied into each
// upload task.
struct TelemetryUploader {
    class UploadError : public std::runtime_error {
    public:
        enum class Case { network, server, unauthorized };

        static UploadError network(const QString& what);
        static UploadError server(int status);
        static UploadError unauthorized();

        Case errorCase() const { return case_; }
        QString message() const { return message_; }  // what went wrong (network)
        int status() const { return status_; }        // the HTTP status (server)
        // In the interface language; the network payload is not shown.
        QString localizedDescription() const;

    private:
        UploadError(Case c, QString message, int status);
        Case case_;
        QString message_;
        int status_;
    };

    // No byte for 20 s, or 60 s in all, ends the request.
    static constexpr int idleTimeoutMs = 20000;
    static constexpr int requestTimeoutMs = 60000;
    // The answer's body is not used; more than this is not even read.
    static constexpr qint64 maxAnswerBytes = 64 * 1024;

    QUrl baseURL;
    // The signed-in account's access token; blocking, throws when none can be had. The service
    // calls it before it builds a batch, off the main thread.
    std::function<QString()> tokenProvider;
    std::shared_ptr<HttpTransport> session;

    // Blocking; throws UploadError. A batch without rows succeeds at once.
    void upload(const TelemetryBatch& batch, const QString& token) const;

    // baseURL with the path component "api/telemetry".
    static QUrl endpoint(const QUrl& baseURL);
};

}  // namespace zeto
