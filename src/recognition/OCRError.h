#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace zeto {

// The failure of every recogniser: the request failed (with how), or nothing readable was found.
class OCRError : public std::exception {
public:
    enum class Kind { requestFailed, noText };

    static OCRError requestFailed(const QString& detail);
    static OCRError noText();

    Kind kind() const { return kind_; }
    QString detail() const { return detail_; }
    // The message in the interface language.
    QString errorDescription() const;
    QString localizedDescription() const { return errorDescription(); }
    // The same message, so callers that know only std::exception show it too.
    const char* what() const noexcept override { return message_.constData(); }

    bool operator==(const OCRError& other) const {
        return kind_ == other.kind_ && detail_ == other.detail_;
    }

private:
    OCRError(Kind kind, QString detail);
    Kind kind_;
    QString detail_;
    QByteArray message_;
};

}  // namespace zeto
