#pragma once
#include <QString>
#include <stdexcept>

namespace zeto {

// A failure of an HTTP transfer before or while its answer arrived (never an HTTP status).
class TransportError : public std::runtime_error {
public:
    enum class Code {
        timedOut,
        cancelled,
        notConnectedToInternet,
        cannotFindHost,
        cannotConnectToHost,
        networkConnectionLost,
        secureConnectionFailed,
        badServerResponse,
        dataLengthExceedsMaximum,
        unknown,
    };

    TransportError(Code code, const QString& description)
        : std::runtime_error(description.toStdString()), code_(code), description_(description) {}

    Code code() const { return code_; }
    QString description() const { return description_; }

    // The description the platform gives each code.
    static QString standardDescription(Code code);

private:
    Code code_;
    QString description_;
};

}  // namespace zeto
