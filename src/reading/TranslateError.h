/*
 * Exception for a failed translation, carrying a kind plus the one detail that kind uses: a status
 * for http, a reason for network, nothing for parse.
 */
#pragma once
#include <QString>
#include <stdexcept>

namespace zeto {

class TranslateError : public std::runtime_error {
public:
    enum class Kind { http, network, parse };
    static TranslateError http(int status) { return TranslateError(Kind::http, status, {}); }
    static TranslateError network(const QString& reason) {
        return TranslateError(Kind::network, 0, reason);
    }
    static TranslateError parse() { return TranslateError(Kind::parse, 0, {}); }

    Kind kind() const { return kind_; }
    int status() const { return status_; }
    QString reason() const { return reason_; }
    QString localizedDescription() const;

private:
    // Private, so an error comes from the factories above, which fill unused fields with 0 or an
    // empty string.
    TranslateError(Kind kind, int status, const QString& reason);
    Kind kind_;
    int status_;
    QString reason_;
};

}  // namespace zeto
