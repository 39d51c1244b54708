#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "platform/http/CancelFlag.h"
#include "platform/http/HttpExchange.h"
#include "platform/http/HttpTransport.h"
#include "speech/CloudFailure.h"
#include "speech/CloudFailureDescribing.h"
#include "speech/ProxyStreamingTransport.h"
#include "speech/ProxyTTSTier.h"

namespace zeto {

// Speaks the proxy's speech protocol: one-shot and streamed requests, warm-up and health probe.
// Every operation blocks its calling thread, which must not be the main thread's event loop when
// the answer has to arrive through it; all waits end with the request's time-out.
struct ProxyTTSClient {
    // The bearer token of the signed-in account; throws when there is none.
    using TokenProvider = std::function<QString()>;

    struct Segment {
        QString text;
        QString voice;
        bool operator==(const Segment&) const = default;
    };

    struct Result {
        QByteArray mp3;
    };

    // The MP3 bytes of a streamed answer in the pieces in which they arrive.
    class Chunks {
    public:
        explicit Chunks(std::shared_ptr<HttpExchange> exchange) : exchange_(std::move(exchange)) {}
        ~Chunks();
        // The next piece, or nothing at the end. Throws CancellationError or ProxyTTSError.
        std::optional<QByteArray> next(const CancelFlag* cancel = nullptr);

    private:
        std::shared_ptr<HttpExchange> exchange_;
        bool ended_ = false;
    };

    struct Stream {
        std::optional<QString> model;  // the "x-tts-model" header
        std::shared_ptr<Chunks> chunks;
    };

    class ProxyTTSError : public std::exception, public CloudFailureDescribing {
    public:
        enum class Kind {
            notSignedIn,
            badRequest,
            network,
            timeout,
            server,
            unauthorized,
            providerError
        };

        static ProxyTTSError notSignedIn(const CloudFailure& failure);
        static ProxyTTSError badRequest(const QString& code);
        static ProxyTTSError network(const QString& description);
        static ProxyTTSError timeout(const QString& description);
        static ProxyTTSError server(int status);
        static ProxyTTSError unauthorized();
        static ProxyTTSError providerError();

        Kind kind() const { return kind_; }
        QString text() const { return text_; }  // the code or description it carries
        int status() const { return status_; }
        // The description in the interface language.
        QString localizedDescription() const;
        CloudFailure cloudFailure() const override;
        const char* what() const noexcept override { return english_.constData(); }

    private:
        ProxyTTSError(Kind kind, QString text, int status, CloudFailure carried);
        Kind kind_;
        QString text_;
        int status_ = 0;
        CloudFailure carried_;
        QByteArray english_;
    };

    QUrl baseURL;
    TokenProvider tokenProvider;
    std::shared_ptr<HttpTransport> session;  // one-shot requests
    std::shared_ptr<ProxyStreamingTransport> streaming;

    // Throws ProxyTTSError.
    Result synthesize(const QString& text, ProxyTTSTier tier, const std::optional<QString>& voice,
                      const CancelFlag* cancel = nullptr) const;
    // Throws ProxyTTSError, CancellationError, or the error that broke off a failed answer's body.
    Stream stream(const QList<Segment>& segments, ProxyTTSTier tier,
                  const CancelFlag* cancel = nullptr) const;
    // Fetches a token and probes the proxy; never throws.
    void prewarm() const;
    // Records what the proxy supports; never throws.
    void checkHealth() const;

    static QJsonObject requestBody(const QList<Segment>& segments, ProxyTTSTier tier);
    static std::optional<QString> errorCode(const QByteArray& data);
    static std::exception_ptr mapTransportError(const std::exception_ptr& error);

    static constexpr int requestTimeoutMs = 60000;
    static constexpr int healthTimeoutMs = 5000;
    // What is kept of a failed answer's body (the rest is not fetched).
    static constexpr qint64 failedBodyCap = 16384;
    // Longest answer accepted: well above the audio of the longest piece ever asked for.
    static constexpr qint64 maxAudioBytes = 48LL * 1024 * 1024;
};

}  // namespace zeto
