/*
 * Builds the account's errors from a kind and, for network, timeout and server, a text, and turns
 * the kind into a sentence for the user or a failure cause for the cloud clients. The text never
 * reaches the user: it only travels with the error, counts in comparisons and tells two special
 * server errors apart. Those two, not signed in and cancelled, share the server kind and are
 * recognised by their exact text.
 */
#include "account/SupabaseAuthError.h"

#include "app/foundation/Localization.h"

namespace zeto {
namespace {
// Doubles as a marker: notSignedIn() writes it and isNotSignedIn() compares against it, so an
// error built with server("not signed in") matches too.
const QString notSignedInText = QStringLiteral("not signed in");
const QString cancelledText = QStringLiteral("cancelled");
}  // namespace

// what_ is filled from englishDescription(), which reads kind_, so kind_ must stay declared before
// what_. Keeping the bytes in the object lets what() return a pointer that lives as long as the
// error.
SupabaseAuthError::SupabaseAuthError(Kind kind, QString text)
    : kind_(kind), text_(std::move(text)), what_(englishDescription().toUtf8()) {}

SupabaseAuthError SupabaseAuthError::network(const QString& text) {
    return {Kind::network, text};
}
SupabaseAuthError SupabaseAuthError::timeout(const QString& text) {
    return {Kind::timeout, text};
}
SupabaseAuthError SupabaseAuthError::server(const QString& text) {
    return {Kind::server, text};
}
SupabaseAuthError SupabaseAuthError::invalidCredentials() {
    return {Kind::invalidCredentials, {}};
}
SupabaseAuthError SupabaseAuthError::emailNotConfirmed() {
    return {Kind::emailNotConfirmed, {}};
}
SupabaseAuthError SupabaseAuthError::emailInUse() {
    return {Kind::emailInUse, {}};
}
SupabaseAuthError SupabaseAuthError::weakPassword() {
    return {Kind::weakPassword, {}};
}
SupabaseAuthError SupabaseAuthError::decoding() {
    return {Kind::decoding, {}};
}
SupabaseAuthError SupabaseAuthError::sessionRevoked() {
    return {Kind::sessionRevoked, {}};
}
SupabaseAuthError SupabaseAuthError::notSignedIn() {
    return server(notSignedInText);
}
bool SupabaseAuthError::isNotSignedIn() const {
    return kind_ == Kind::server && text_ == notSignedInText;
}
SupabaseAuthError SupabaseAuthError::cancelled() {
    return server(cancelledText);
}
bool SupabaseAuthError::isCancelled() const {
    return kind_ == Kind::server && text_ == cancelledText;
}

QString SupabaseAuthError::englishDescription() const {
    switch (kind_) {
        case Kind::network:
        case Kind::timeout:
            return QStringLiteral("Network problem. Check your connection and try again.");
        case Kind::server:
            return QStringLiteral("The server hit a problem. Try again.");
        case Kind::invalidCredentials:
            return QStringLiteral("Wrong email or password.");
        case Kind::emailNotConfirmed:
            return QStringLiteral("Your email address hasn't been confirmed yet.");
        case Kind::emailInUse:
            return QStringLiteral("That email is already registered. Sign in instead.");
        case Kind::weakPassword:
            return QStringLiteral("That password is too weak. Use at least 6 characters.");
        case Kind::decoding:
            return QStringLiteral("The server sent back an invalid response.");
        case Kind::sessionRevoked:
            return QStringLiteral("Please sign in again.");
    }
    return {};
}

QString SupabaseAuthError::localizedDescription() const {
    return localizedString(englishDescription());
}

// An error with no matching cause yields none. That includes notSignedIn() and cancelled(), whose
// kind is server, while a revoked session and wrong credentials both count as unauthorized.
std::optional<CloudFailure::Cause> SupabaseAuthError::accessTokenFailureCause() const {
    switch (kind_) {
        case Kind::network:
            return CloudFailure::Cause::network;
        case Kind::timeout:
            return CloudFailure::Cause::timeout;
        case Kind::invalidCredentials:
        case Kind::sessionRevoked:
            return CloudFailure::Cause::unauthorized;
        default:
            return std::nullopt;
    }
}

}  // namespace zeto
