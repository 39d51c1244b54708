// How the account reads the auth backend's answers and the tokens it hands out.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QUrlQuery>

#include "account/SubjectMirror.h"
#include "account/SupabaseAuthClient.h"
#include "account/SupabaseSession.h"

using namespace zeto;

namespace {

QByteArray body(const char* json) {
    return QByteArray(json);
}

// One refused refresh, read in three ways below: with status 400 to a refresh it ends the session,
// with 503 it doesn't, and with 400 to another call it means wrong credentials.
const char* const revokedRefresh =
    R"({"code":400,"error_code":"refresh_token_not_found","msg":"Invalid Refresh Token: Refresh Token Not Found"})";

}  // namespace

// Separates refusals that end the session from failures worth another try. The difference matters
// because a revoked session is deleted, while an outage or a rate limit must leave it in place.
TEST(AuthAnswers, WhichRefusalsMeanTheSessionIsGone) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool revoked;
    };
    // The status comes first: the same body counts at 400 and not at 503. Then a known error code
    // decides, even with a meaningless message such as "x". The prose is consulted when no code is
    // given, so user_banned stays a different error although its message starts with "Invalid
    // Refresh Token". Bodies that are empty, not JSON or not an object are no revocation.
    const Case cases[] = {
        {"error code", 400, revokedRefresh, true},
        {"code as a string", 400,
         R"({"code":"refresh_token_not_found","message":"Invalid Refresh Token: Refresh Token Not Found"})",
         true},
        {"already used", 400, R"({"code":400,"error_code":"refresh_token_already_used","msg":"x"})",
         true},
        {"session not found", 400, R"({"code":400,"error_code":"session_not_found","msg":"x"})",
         true},
        {"session expired", 400, R"({"code":400,"error_code":"session_expired","msg":"x"})", true},
        {"legacy invalid_grant", 400,
         R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Refresh Token Not Found"})",
         true},
        {"prose only", 400, R"({"msg":"Invalid Refresh Token: Refresh Token Not Found"})", true},
        {"prose under message", 400, R"({"message":"Invalid Refresh Token: gone"})", true},
        {"an outage with the same body", 503, revokedRefresh, false},
        {"rate limit", 429,
         R"({"code":429,"error_code":"over_request_rate_limit","msg":"Request rate limit reached"})",
         false},
        {"concurrent refresh", 409,
         R"({"code":409,"error_code":"conflict","msg":"Too many concurrent token refresh requests"})",
         false},
        {"gateway key", 401, R"({"message":"Invalid API key"})", false},
        {"the code decides over the prose", 400,
         R"({"code":400,"error_code":"user_banned","msg":"Invalid Refresh Token: User Banned"})",
         false},
        {"another legacy error", 400,
         R"({"error":"unauthorized_client","msg":"Invalid Refresh Token"})", false},
        {"empty", 400, "", false},
        {"not JSON", 400, "<html>", false},
        {"a JSON array", 400, R"(["Invalid Refresh Token"])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSessionRevokedResponse(c.status, body(c.body)), c.revoked);
        // Runs the same table through the error a refresh would throw, so the two readings can't
        // drift apart. For the false rows this says just that the kind is another one, not which.
        EXPECT_EQ(SupabaseAuthClient::refreshFailure(c.status, body(c.body)).kind() ==
                      SupabaseAuthError::Kind::sessionRevoked,
                  c.revoked);
    }
}

// Covers the mapping for calls other than the refresh. Codes, messages and bare statuses all lead
// to a kind, and a server error also carries a text to show.
TEST(AuthAnswers, FailingAnswersMapToTheirErrors) {
    using Kind = SupabaseAuthError::Kind;
    // The text is filled for server errors and empty for the other kinds, which are told apart by
    // kind alone.
    struct Case {
        int status;
        const char* body;
        Kind kind;
        const char* text;
    };
    // The same kind can come from a code or from wording: "already registered" and "already
    // exists" both mean the address is in use. A 401 with no body is still a wrong login, and a
    // 503 without readable JSON falls back to "status 503" as its text.
    const Case cases[] = {
        {422, R"({"code":422,"error_code":"user_already_exists","msg":"User already registered"})",
         Kind::emailInUse, ""},
        {400,
         R"({"error_description":"A user with this email address has already been registered"})",
         Kind::emailInUse, ""},
        {400, R"({"message":"User already exists"})", Kind::emailInUse, ""},
        {400, R"({"code":400,"error_code":"email_not_confirmed","msg":"Email not confirmed"})",
         Kind::emailNotConfirmed, ""},
        {422, R"({"msg":"Password should be at least 6 characters."})", Kind::weakPassword, ""},
        {422, R"({"error":"weak password"})", Kind::weakPassword, ""},
        {400, R"({"msg":"Invalid login credentials"})", Kind::invalidCredentials, ""},
        {401, "", Kind::invalidCredentials, ""},
        // The same refused refresh body, for any call but the refresh grant, is a wrong login.
        {400, revokedRefresh, Kind::invalidCredentials, ""},
        {500, R"({"msg":"Database error"})", Kind::server, "Database error"},
        {503, "<html>", Kind::server, "status 503"},
        // The first message present decides.
        {500, R"({"message":"second","error_description":"first"})", Kind::server, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const SupabaseAuthError error = mapAuthServerError(c.status, body(c.body));
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.text(), QString::fromUtf8(c.text));
    }
}

TEST(AuthAnswers, SubjectOfAToken) {
    // Builds the three dot-separated parts of a token around a payload, encoded as base64url
    // without padding, as JWTs are. The last part is the plain word "sig", so the subject is read
    // here without a valid signature.
    auto token = [](const QByteArray& payload) {
        return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
               QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding |
                                                    QByteArray::OmitTrailingEquals)) +
               QStringLiteral(".sig");
    };
    EXPECT_EQ(jwtSubject(token(R"({"sub":"user-1"})")), QStringLiteral("user-1"));
    // base64url characters and missing padding: "?" and ">" encode with "_" and "-".
    EXPECT_EQ(jwtSubject(token(R"({"sub":"?~>>","x":1})")), QStringLiteral("?~>>"));
    // An empty subject, a number and an array payload all give no subject. Nothing is converted: 7
    // doesn't turn into "7".
    EXPECT_FALSE(jwtSubject(token(R"({"sub":""})")));
    EXPECT_FALSE(jwtSubject(token(R"({"sub":7})")));
    EXPECT_FALSE(jwtSubject(token(R"(["sub"])")));
    // A token has exactly three parts; two or four are refused before the content matters.
    EXPECT_FALSE(jwtSubject(QStringLiteral("a.b")));
    EXPECT_FALSE(jwtSubject(QStringLiteral("a.b.c.d")));
    EXPECT_FALSE(jwtSubject(QStringLiteral("h.abcde.s")));  // a length of 4n + 1 is no base64
    EXPECT_FALSE(jwtSubject(QStringLiteral("h.!!!!.s")));
}

// Pins the stored form, since sessions written earlier must stay readable. The expiry is a number
// of seconds since the start of 2001 in UTC, so 00:01:40 on that day is stored as 100.
TEST(SupabaseSessionFile, KeepsItsFieldNamesAndTheReferenceDate) {
    SupabaseSession session{QStringLiteral("a"), QStringLiteral("r"),
                            QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40), Qt::UTC),
                            QStringLiteral("u"), QStringLiteral("me@example.com")};
    const QJsonObject json = session.toJson();
    EXPECT_EQ(json.value("expiresAt").toDouble(), 100.0);
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order in which they were set.
    EXPECT_EQ(json.keys(),
              (QStringList{"accessToken", "email", "expiresAt", "refreshToken", "userId"}));
    EXPECT_EQ(SupabaseSession::decode(session.encoded()), session);

    // A missing address is left out of the JSON rather than written as an empty value, and reads
    // back as missing, so the round trip stays equal.
    session.email.reset();
    EXPECT_FALSE(session.toJson().contains("email"));
    EXPECT_EQ(SupabaseSession::decode(session.encoded()), session);

    // The three objects lack the expiry, give it as a word, or have a number for the access token.
    // One bad field makes the whole session unreadable; no default fills in.
    for (const char* unreadable :
         {"", "{", "[]", R"({"accessToken":"a","refreshToken":"r","userId":"u"})",
          R"({"accessToken":"a","refreshToken":"r","expiresAt":"soon","userId":"u"})",
          R"({"accessToken":1,"refreshToken":"r","expiresAt":1,"userId":"u"})"}) {
        SCOPED_TRACE(unreadable);
        EXPECT_FALSE(SupabaseSession::decode(unreadable));
    }
}

TEST(AuthAnswers, TokenAnswersBecomeSessions) {
    // The current time is passed in, so the expiry can be checked exactly: 12:00 plus 3600 seconds
    // is 13:00.
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    const SupabaseSession session = SupabaseAuthClient::sessionFromTokenAnswer(
        R"({"access_token":"a","refresh_token":"r","expires_in":3600,"user":{"id":"u","email":"me@example.com"}})",
        now);
    EXPECT_EQ(session.expiresAt, now.addSecs(3600));
    EXPECT_EQ(session.userId, QStringLiteral("u"));
    EXPECT_EQ(session.email, QStringLiteral("me@example.com"));

    // In order: no access token, an empty refresh token, no lifetime, and no user id, since the
    // fourth has neither a user object nor a token whose subject can be read. The last isn't JSON
    // at all.
    for (const char* broken :
         {R"({"refresh_token":"r","expires_in":3600,"user":{"id":"u"}})",
          R"({"access_token":"a","refresh_token":"","expires_in":3600,"user":{"id":"u"}})",
          R"({"access_token":"a","refresh_token":"r","user":{"id":"u"}})",
          R"({"access_token":"not-a-jwt","refresh_token":"r","expires_in":3600})", "<html>"}) {
        SCOPED_TRACE(broken);
        try {
            SupabaseAuthClient::sessionFromTokenAnswer(broken, now);
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining answers are still tried.
            ADD_FAILURE() << "decoded";
        } catch (const SupabaseAuthError& error) {
            EXPECT_EQ(error.kind(), SupabaseAuthError::Kind::decoding);
        }
    }
}

TEST(AuthAnswers, LogoutAndGoogleAddresses) {
    // The base address ends in a slash and the result must not contain a double one.
    const QUrl logout =
        SupabaseAuthClient::logoutURL(QUrl(QStringLiteral("https://auth.example.com/")));
    EXPECT_EQ(logout.toString(),
              QStringLiteral("https://auth.example.com/auth/v1/logout?scope=local"));

    // Has no transport, which is enough here because building the address sends nothing.
    const SupabaseAuthClient client{QUrl(QStringLiteral("https://auth.example.com")), "key",
                                    nullptr};
    // The state holds an encoded plus sign. The redirect must therefore be escaped once more
    // inside the page's query, so that decoding it once gives back %2B and not a bare plus.
    const QUrl redirect(QStringLiteral("zetoreader://auth-callback?state=a%2Bb"));
    const QUrl page = client.googleAuthorizationURL(redirect, QStringLiteral("challenge"));
    const QUrlQuery query(page);
    EXPECT_EQ(page.path(), QStringLiteral("/auth/v1/authorize"));
    EXPECT_EQ(query.queryItemValue("provider"), QStringLiteral("google"));
    EXPECT_EQ(query.queryItemValue("code_challenge"), QStringLiteral("challenge"));
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), QStringLiteral("s256"));
    // The redirect survives as one item, its own query included.
    EXPECT_EQ(QUrl(query.queryItemValue("redirect_to", QUrl::FullyDecoded)), redirect);
}
