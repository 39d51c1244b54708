#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>

#include "platform/http/HttpTransport.h"

namespace zeto {

// Adds vowel points to a text. Blocking: called off the main thread. Throws on failure.
class NikudVocalizing {
public:
    virtual ~NikudVocalizing() = default;
    virtual QString vocalize(const QString& text) = 0;
};

// The outside vocalisation service: one POST of the text, the pointed words read from the reply.
class NikudClient final : public NikudVocalizing {
public:
    explicit NikudClient(std::shared_ptr<HttpTransport> transport);
    // Throws NikudError.
    QString vocalize(const QString& text) override;
    // Throws NikudError (parse).
    static QString parseResponse(const QByteArray& body);
    // The service's address, made once on first use.
    static const QUrl& endpoint();

private:
    std::shared_ptr<HttpTransport> transport_;
};

}  // namespace zeto
