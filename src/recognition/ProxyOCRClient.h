#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>

#include "platform/http/HttpTransport.h"
#include "speech/CloudFailure.h"
#include "speech/CloudFailureDescribing.h"

namespace zeto {

// One word of the hosted recogniser's answer, in pixels of the image sent (top-left origin).
struct ProxyOCRWord {
    QString text;
    double x = 0, y = 0, width = 0, height = 0;
    QString line;  // shared by the words of one line
    bool operator==(const ProxyOCRWord&) const = default;
};

// Speaks the proxy's recognition protocol: the PNG in, the text and its words out. Blocks the
// calling thread until the answer or its time-out.
struct ProxyOCRClient {
    using TokenProvider = std::function<QString()>;  // throws when there is no token

    struct Result {
        QString text;
        QList<ProxyOCRWord> words;
    };

    class ProxyOCRError : public std::exception, public CloudFailureDescribing {
    public:
        enum class Kind {
            notSignedIn,
            network,
            timeout,
            server,
            unauthorized,
            providerError,
            malformedResponse
        };

        static ProxyOCRError notSignedIn(const CloudFailure& failure);
        static ProxyOCRError network(const QString& detail);
        static ProxyOCRError timeout(const QString& detail);
        static ProxyOCRError server(int status);
        static ProxyOCRError unauthorized();
        static ProxyOCRError providerError();
        static ProxyOCRError malformedResponse();

        Kind kind() const { return kind_; }
        QString detail() const { return detail_; }
        int status() const { return status_; }
        QString localizedDescription() const;
        CloudFailure cloudFailure() const override;
        const char* what() const noexcept override { return message_.constData(); }

    private:
        ProxyOCRError(Kind kind, QString detail, int status, CloudFailure carried);
        Kind kind_;
        QString detail_;
        int status_ = 0;
        CloudFailure carried_;
        QByteArray message_;
    };

    QUrl baseURL;
    TokenProvider tokenProvider;
    std::shared_ptr<HttpTransport> session;

    // Throws ProxyOCRError.
    Result recognize(const QByteArray& png) const;

    static constexpr int requestTimeoutMs = 60000;
};

}  // namespace zeto
