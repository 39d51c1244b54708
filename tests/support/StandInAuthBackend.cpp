/*
 * Answers sign-in, refresh, sign-up, code and logout requests from accounts, sessions and codes
 * held in memory. StandInHttpServer calls State::answer on its own thread; that checks the key,
 * takes the state's mutex and picks the function for the endpoint. Successful grants end in issue,
 * which makes or renews a session's tokens. The test's thread reads and changes the same State
 * through the public methods, under the same mutex, so a setting counts from the next request
 * handled. The mutex is not recursive: State's other functions expect it to be held and must not
 * lock it again.
 */
#include "support/StandInAuthBackend.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUuid>

namespace zeto::test {
namespace {

using Reply = StandInHttpServer::Reply;

// JWT parts and the proof-key challenge both use the URL alphabet without '=' padding.
// codeExchange compares such text directly, so a padded form would fail to match a client's
// challenge.
QByteArray base64url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// 18 bytes are a multiple of three, so they become exactly 24 characters. The bytes may start
// uninitialized because the next step overwrites each of them.
QString randomToken() {
    QByteArray bytes(18, Qt::Uninitialized);
    QRandomGenerator::global()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(base64url(bytes));
}

// The status goes out twice, as the HTTP status and as "code" in the body: failure(400,
// "bad_code_verifier", ...) answers 400 with "code":400.
Reply failure(int status, const char* code, const char* message) {
    return Reply::json(status, QJsonObject{{"code", status},
                                           {"error_code", QLatin1String(code)},
                                           {"msg", QLatin1String(message)}});
}

// Gives an empty string when the header is missing or has another scheme. sessionByAccess then
// finds one part instead of three and returns null, so callers need no separate check. The prefix,
// matched with its case, is seven characters long, space included.
QString bearer(const StandInHttpServer::Request& request) {
    const QByteArray value = request.header("Authorization");
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

}  // namespace

// Shared by the backend object and the server's handler, so it lives as long as either of them
// needs it.
struct StandInAuthBackend::State {
    QByteArray key;
    struct Account {
        QString id;
        QString password;
        bool confirmed = true;
    };
    struct Session {
        QString id;
        QString userId;
        QString email;
        QString refreshToken;  // the one live refresh token of the session
        QString accessToken;
    };
    // What authorize remembers for codeExchange: who signed in, and the challenge the later
    // verifier must hash to.
    struct Code {
        QString email;
        QString challenge;
    };

    QMutex mutex;
    QHash<QString, Account> accounts;  // by e-mail
    QList<Session> sessions;
    QHash<QString, Code> codes;
    bool signUpNeedsConfirmation = false;
    // Without a value authorize sends the browser back with an error instead of a code.
    std::optional<QString> googleAccount;
    // Only reported to the client as "expires_in". The tokens carry no expiry claim, and sessions
    // here do not end with time.
    int lifetime = 3600;
    // While set, refreshGrant returns this without looking up or renewing a session.
    std::optional<Reply> refreshAnswer;
    std::shared_ptr<StandInHttpServer::Gate> refreshGate;

    // Builds head.claims.tail. "session_id" is the claim sessionByAccess reads back, and the
    // random "jti" makes two tokens of one session differ even when all else is equal. The tail is
    // a fixed text that completes the three parts; it is not checked here.
    QString accessTokenFor(const QString& userId, const QString& email, const QString& session) {
        const QByteArray head = base64url(R"({"alg":"none","typ":"JWT"})");
        const QJsonObject claims{{"sub", userId},
                                 {"email", email},
                                 {"session_id", session},
                                 {"jti", randomToken()},
                                 {"role", "authenticated"}};
        return QString::fromLatin1(head + '.' +
                                   base64url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) +
                                   ".c3RhbmQtaW4");
    }

    // A new session (or the next tokens of `existing`) as the backend's token answer.
    Reply issue(const QString& email, Session* existing = nullptr) {
        // The reference points either at the stored session, which is then changed in place, or at
        // this local one, which is copied into the list at the end.
        Session fresh;
        Session& session = existing ? *existing : fresh;
        if (!existing) {
            session.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            session.email = email;
            // An unknown e-mail would give an empty id here, so callers make sure the account
            // exists before they ask for a new session.
            session.userId = accounts.value(email).id;
        }
        // Overwriting the token is what retires the previous one, since sessionByRefresh compares
        // only with the current value. The session id stays, so access tokens issued earlier still
        // lead to this session.
        session.refreshToken = randomToken();
        session.accessToken = accessTokenFor(session.userId, session.email, session.id);
        // Appended only after the tokens are set, because the list stores a copy. It also means
        // that a refresh never moves the element `existing` points at.
        if (!existing)
            sessions.push_back(session);
        return Reply::json(200, QJsonObject{
                                    {"access_token", session.accessToken},
                                    {"token_type", "bearer"},
                                    {"expires_in", lifetime},
                                    {"refresh_token", session.refreshToken},
                                    {"user", QJsonObject{{"id", session.userId},
                                                         {"email", session.email},
                                                         {"aud", "authenticated"}}},
                                });
    }

    // The pointer leads into the list and holds only until a session is added or removed, or the
    // mutex is released.
    Session* sessionByRefresh(const QString& token) {
        for (Session& session : sessions)
            if (session.refreshToken == token)
                return &session;
        return nullptr;
    }
    // Any access token the session was issued names it, until the session ends.
    Session* sessionByAccess(const QString& token) {
        // Unlike the refresh token, an access token is not compared as a whole: only its claims
        // are decoded, and the session id in them decides.
        const QList<QString> parts = token.split(u'.');
        if (parts.size() != 3)
            return nullptr;
        // Text that is not base64 JSON ends as an empty object, so the id is empty and no session
        // matches.
        const QJsonObject claims =
            QJsonDocument::fromJson(
                QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
                .object();
        const QString id = claims.value("session_id").toString();
        for (Session& session : sessions)
            if (!id.isEmpty() && session.id == id)
                return &session;
        return nullptr;
    }

    // Checks the key first, so a wrong key gets 401 even for an unknown path. The key is set
    // before the server starts and not changed later, which is why it can be read without the
    // lock.
    Reply answer(const StandInHttpServer::Request& request) {
        const QString path = request.path();
        // The browser opens the authorisation page without the key, as it does at the gateway.
        if (request.header("apikey") != key && path != QLatin1String("/auth/v1/authorize"))
            return Reply::json(401, QByteArray(R"({"message":"Invalid API key"})"));
        const QString grant = request.query().queryItemValue(QStringLiteral("grant_type"));
        const QJsonObject body = request.json();
        // Held until the answer is built, so looking up a session and changing it is one step for
        // the test's thread.
        QMutexLocker lock(&mutex);
        if (path == QLatin1String("/auth/v1/token") && grant == QLatin1String("password"))
            return passwordGrant(body);
        if (path == QLatin1String("/auth/v1/token") && grant == QLatin1String("refresh_token"))
            return refreshGrant(body);
        if (path == QLatin1String("/auth/v1/token") && grant == QLatin1String("pkce"))
            return codeExchange(body);
        if (path == QLatin1String("/auth/v1/signup"))
            return signUp(body);
        if (path == QLatin1String("/auth/v1/authorize"))
            return authorize(request.query());
        if (path == QLatin1String("/auth/v1/user")) {
            const Session* session = sessionByAccess(bearer(request));
            if (!session)
                return failure(401, "bad_jwt", "invalid JWT");
            return Reply::json(200,
                               QJsonObject{{"id", session->userId}, {"email", session->email}});
        }
        if (path == QLatin1String("/auth/v1/logout")) {
            const Session* session = sessionByAccess(bearer(request));
            if (!session)
                return failure(401, "bad_jwt", "invalid JWT");
            // The id is copied because removeIf shifts and destroys elements of the list `session`
            // points into; reading it through the pointer inside the predicate could compare with
            // another session's id.
            const QString id = session->id;
            sessions.removeIf([&](const Session& s) { return s.id == id; });
            Reply reply;
            reply.status = 204;
            return reply;
        }
        return Reply::json(404, QByteArray(R"({"message":"not found"})"));
    }

    // An unknown e-mail and a wrong password get the same answer. The password is checked before
    // the confirmation, so "email_not_confirmed" appears only with the right password.
    Reply passwordGrant(const QJsonObject& body) {
        const QString email = body.value("email").toString();
        const auto account = accounts.constFind(email);
        if (account == accounts.constEnd() ||
            account->password != body.value("password").toString())
            return failure(400, "invalid_credentials", "Invalid login credentials");
        if (!account->confirmed)
            return failure(400, "email_not_confirmed", "Email not confirmed");
        return issue(email);
    }

    Reply refreshGrant(const QJsonObject& body) {
        // Wrapped in a lambda so that all three outcomes, the preset answer, the failure and the
        // new tokens, pass through the gate assignment below.
        Reply reply = [&] {
            if (refreshAnswer)
                return *refreshAnswer;
            Session* session = sessionByRefresh(body.value("refresh_token").toString());
            if (!session)
                return failure(400, "refresh_token_not_found",
                               "Invalid Refresh Token: Refresh Token Not Found");
            // Passing the session renews it instead of adding one, so liveSessionCount stays the
            // same.
            return issue(session->email, session);
        }();
        // The gate delays only the delivery. The tokens have already been replaced by now, so
        // isLive is false for the old refresh token while the client still waits for the new one.
        reply.gate = refreshGate;
        return reply;
    }

    Reply codeExchange(const QJsonObject& body) {
        const QString code = body.value("auth_code").toString();
        if (!codes.contains(code))
            return failure(404, "flow_state_not_found",
                           "invalid flow state, no valid flow state found");
        // Taken out before the verifier is checked, so a wrong verifier uses up the code too, and
        // a second try gets "flow_state_not_found".
        const Code issued = codes.take(code);  // a code is good once
        const QByteArray verifier = body.value("code_verifier").toString().toLatin1();
        // The 32-byte SHA-256 digest becomes 43 characters, which must equal the challenge given
        // to authorize.
        const QString challenge = QString::fromLatin1(
            base64url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)));
        if (challenge != issued.challenge)
            return failure(400, "bad_code_verifier",
                           "code challenge does not match previously saved code verifier");
        // The first sign-in by code creates a confirmed account with no password. An e-mail that
        // is already known keeps its account and user id.
        if (!accounts.contains(issued.email))
            accounts.insert(issued.email,
                            {QUuid::createUuid().toString(QUuid::WithoutBraces), {}, true});
        return issue(issued.email);
    }

    // A taken e-mail is reported before a short password. Five characters are refused, six are
    // accepted.
    Reply signUp(const QJsonObject& body) {
        const QString email = body.value("email").toString();
        const QString password = body.value("password").toString();
        if (accounts.contains(email))
            return failure(422, "user_already_exists", "User already registered");
        if (password.size() < 6)
            return failure(422, "weak_password", "Password should be at least 6 characters.");
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The account is stored even when confirmation is needed, so a later password grant finds
        // it and answers "email_not_confirmed". In that case no session is created and the answer
        // has no tokens.
        accounts.insert(email, {id, password, !signUpNeedsConfirmation});
        if (signUpNeedsConfirmation)
            return Reply::json(200, QJsonObject{{"id", id},
                                                {"email", email},
                                                {"confirmation_sent_at", "2024-01-01T00:00:00Z"}});
        return issue(email);
    }

    // Failed checks answer 400 directly; once the parameters are good, success and refusal both
    // travel in the redirect. The method must be "s256" in lower case.
    Reply authorize(const QUrlQuery& query) {
        const QString redirect =
            query.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded);
        const QString challenge = query.queryItemValue(QStringLiteral("code_challenge"));
        if (query.queryItemValue(QStringLiteral("provider")) != QLatin1String("google") ||
            redirect.isEmpty() || challenge.isEmpty() ||
            query.queryItemValue(QStringLiteral("code_challenge_method")) != QLatin1String("s256"))
            return failure(400, "validation_failed", "Unsupported provider or missing parameters");
        // The added parameters join an existing query with '&' or start one with '?': "/cb" gets
        // "?error=..." and "/cb?x=1" gets "&error=...". The code below is added in the same way.
        if (!googleAccount)
            return Reply::redirect(
                (redirect + (redirect.contains(u'?') ? u'&' : u'?') +
                 QStringLiteral("error=access_denied&error_description=Google+refused"))
                    .toUtf8());
        const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Stores the account as it is now, so a later setGoogleAccount does not change who this
        // code signs in.
        codes.insert(code, {*googleAccount, challenge});
        return Reply::redirect(
            (redirect + (redirect.contains(u'?') ? u'&' : u'?') + QStringLiteral("code=") + code)
                .toUtf8());
    }
};

// The key must be in place before the server is made, because requests can arrive as soon as it
// listens. The handler captures the shared state, not `this`.
StandInAuthBackend::StandInAuthBackend(const QByteArray& key) : state_(std::make_shared<State>()) {
    state_->key = key;
    const std::shared_ptr<State> state = state_;
    server_ = std::make_unique<StandInHttpServer>(
        [state](const Request& request, int) { return state->answer(request); });
}

StandInAuthBackend::~StandInAuthBackend() {
    // Nothing may stay held back when the server stops.
    QMutexLocker lock(&state_->mutex);
    // The gate is copied so that it can be opened after the unlock; opening runs the held answers'
    // callbacks, which should not happen under the state's mutex.
    const std::shared_ptr<StandInHttpServer::Gate> gate = state_->refreshGate;
    lock.unlock();
    if (gate)
        gate->open();
}

// Filters the server's own record, so refused requests are counted too. `endpoint` has no leading
// slash, as in "token"; an empty `grant` matches any.
QList<StandInAuthBackend::Request> StandInAuthBackend::requestsTo(const QString& endpoint,
                                                                  const QString& grant) const {
    QList<Request> matching;
    for (const Request& request : requests()) {
        if (request.path() != QStringLiteral("/auth/v1/") + endpoint)
            continue;
        if (!grant.isEmpty() &&
            request.query().queryItemValue(QStringLiteral("grant_type")) != grant)
            continue;
        matching << request;
    }
    return matching;
}

// A known e-mail is replaced and gets a new user id. Sessions opened before keep the old id, since
// issue copied it into them.
void StandInAuthBackend::addAccount(const QString& email, const QString& password, bool confirmed) {
    QMutexLocker lock(&state_->mutex);
    state_->accounts.insert(
        email, {QUuid::createUuid().toString(QUuid::WithoutBraces), password, confirmed});
}

void StandInAuthBackend::setSignUpNeedsConfirmation(bool needed) {
    QMutexLocker lock(&state_->mutex);
    state_->signUpNeedsConfirmation = needed;
}

void StandInAuthBackend::setGoogleAccount(const std::optional<QString>& email) {
    QMutexLocker lock(&state_->mutex);
    state_->googleAccount = email;
}

void StandInAuthBackend::setAccessTokenLifetime(int seconds) {
    QMutexLocker lock(&state_->mutex);
    state_->lifetime = seconds;
}

void StandInAuthBackend::setRefreshAnswer(const std::optional<Reply>& reply) {
    QMutexLocker lock(&state_->mutex);
    state_->refreshAnswer = reply;
}

// Each call makes a new, closed gate for later refreshes; answers already held stay with the
// earlier gate.
std::shared_ptr<StandInHttpServer::Gate> StandInAuthBackend::holdRefreshes() {
    QMutexLocker lock(&state_->mutex);
    state_->refreshGate = std::make_shared<StandInHttpServer::Gate>();
    return state_->refreshGate;
}

QString StandInAuthBackend::userId(const QString& email) const {
    QMutexLocker lock(&state_->mutex);
    return state_->accounts.value(email).id;
}

bool StandInAuthBackend::isLive(const QString& refreshToken) const {
    QMutexLocker lock(&state_->mutex);
    return state_->sessionByRefresh(refreshToken) != nullptr;
}

// Grows with each new sign-in and shrinks only by logout.
int StandInAuthBackend::liveSessionCount() const {
    QMutexLocker lock(&state_->mutex);
    return static_cast<int>(state_->sessions.size());
}

}  // namespace zeto::test
