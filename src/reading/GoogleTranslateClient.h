#pragma once
#include <QByteArray>
#include <memory>

#include "platform/http/HttpTransport.h"
#include "reading/TextTranslating.h"

namespace zeto {

// The web translation endpoint: one GET per text, source language left to its detection.
class GoogleTranslateClient final : public TextTranslating {
public:
    explicit GoogleTranslateClient(std::shared_ptr<HttpTransport> transport);
    // Throws TranslateError.
    QString translate(const QString& text, const QString& targetLanguage) override;
    // Throws TranslateError (parse).
    static QString parseResponse(const QByteArray& body);

private:
    std::shared_ptr<HttpTransport> transport_;
};

}  // namespace zeto
