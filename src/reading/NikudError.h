/*
 * Carries a vocalisation failure as a kind plus the detail that belongs to it, built through one
 * factory per kind.
 */
#pragma once
#include <QString>
#include <stdexcept>

namespace zeto {

class NikudError : public std::runtime_error {
public:
    enum class Kind { network, http, parse };
    static NikudError network(const QString& reason) {
        return NikudError(Kind::network, 0, reason);
    }
    static NikudError http(int status) { return NikudError(Kind::http, status, {}); }
    static NikudError parse() { return NikudError(Kind::parse, 0, {}); }

    Kind kind() const { return kind_; }
    // Zero unless the kind is http.
    int status() const { return status_; }
    // Empty for the http and parse kinds.
    QString reason() const { return reason_; }
    // The message shown for it, in the interface language.
    QString localizedDescription() const;

private:
    // Private, so kind and detail are paired by the factories alone.
    NikudError(Kind kind, int status, const QString& reason);
    Kind kind_;
    int status_;
    QString reason_;
};

}  // namespace zeto
