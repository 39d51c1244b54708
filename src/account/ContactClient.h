#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <exception>
#include <memory>

#include "app/foundation/ServiceEndpoints.h"
#include "platform/http/CancelFlag.h"
#include "platform/http/HttpTransport.h"

namespace zeto {

// Sends the feedback form to the website's contact endpoint ("api/contact" under its base URL).
class ContactClient {
public:
    class ContactError : public std::exception {
    public:
        enum class Kind { network, invalid, server, rateLimited };
        static ContactError network(const QString& text);
        static ContactError invalid(const QString& text);
        static ContactError server(const QString& text);
        static ContactError rateLimited();
        Kind kind() const { return kind_; }
        QString text() const { return text_; }
        // What the user sees, in the interface language.
        QString message() const;
        const char* what() const noexcept override { return "contact form not sent"; }

    private:
        ContactError(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}
        Kind kind_;
        QString text_;
    };

    struct Message {
        QString name;
        QString email;
        QString subject;
        QString message;
    };

    ContactClient(QUrl baseURL, std::shared_ptr<HttpTransport> session);

    const QUrl& baseURL() const { return baseURL_; }
    // Blocking (never on the main thread's event loop); throws ContactError.
    void send(const Message& message, const CancelFlag* cancel = nullptr) const;

    // The website's contact page, for a person to open when sending fails.
    static const QUrl& contactPageURL();
    // Its host and path, with no scheme: an address a person can type.
    static QString contactPageText();
    // The error a failing answer stands for.
    static ContactError errorMessage(int status, const QByteArray& body);

private:
    QUrl baseURL_;
    std::shared_ptr<HttpTransport> session_;
};

}  // namespace zeto
