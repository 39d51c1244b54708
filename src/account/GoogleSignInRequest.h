#pragma once
#include <QString>
#include <QUrl>
#include <optional>

namespace zeto {

// One Google sign-in in the browser: the random state the callback must bring back, and the
// proof key whose challenge goes out and whose verifier stays in this process (a callback address
// travels through the command line of a second launch, where other programs can read it).
struct GoogleSignInRequest {
    static constexpr const char* callbackScheme = "zetoreader";
    static constexpr const char* callbackHost = "auth-callback";

    QString state;
    QString codeVerifier;

    static GoogleSignInRequest make();
    // base64url of the verifier's SHA-256, without padding.
    QString codeChallenge() const;
    // "zetoreader://auth-callback?state=…"
    QUrl redirectURL() const;
    // A callback for this request: our scheme and host, and this state.
    bool matches(const QUrl& callback) const;

    struct Outcome {
        std::optional<QString> code;
        std::optional<QString> error;  // the backend's description of a refused sign-in
    };
    static Outcome outcome(const QUrl& callback);
};

}  // namespace zeto
