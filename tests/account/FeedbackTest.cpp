// The feedback form and its contact client against the stand-in contact endpoint.
#include <gtest/gtest.h>

#include "AccountRig.h"
#include "account/ContactClient.h"
#include "account/FeedbackModel.h"
#include "app/foundation/Localization.h"
#include "support/StandInContactEndpoint.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;
using Error = ContactClient::ContactError;

namespace {

// Switches the shared language to English for one scope and puts the previous one back on
// destruction. The expected texts below are English, and the language is process-wide, so without
// the restore later tests would inherit it.
class ScopedEnglish {
public:
    ScopedEnglish() : previous_(Localization::shared().language) {
        Localization::shared().language = AppLanguage::english;
    }
    ~ScopedEnglish() { Localization::shared().language = previous_; }

private:
    AppLanguage previous_;
};

TEST(ContactClient, FailingAnswersMapToTheirErrors) {
    ScopedEnglish english;
    struct Case {
        int status;
        const char* body;
        Error::Kind kind;
        const char* text;  // empty: the sending-failed text
    };
    // Status and body decide together. 429 is a rate limit whatever the body holds. 400 is invalid
    // only with a readable message; with "not json" it counts as a server error. A server error
    // shows the message field when it has text, as the 502 row does, and falls back to the general
    // text when the field is empty, absent or unparsable.
    const Case cases[] = {
        {429, R"({"message":"slow down"})", Error::Kind::rateLimited, ""},
        {429, "<html>", Error::Kind::rateLimited, ""},
        {400, R"({"message":"Message too short"})", Error::Kind::invalid, "Message too short"},
        {502, R"({"error":"send_failed","message":"השליחה נכשלה"})", Error::Kind::server,
         "השליחה נכשלה"},
        {500, R"({"message":""})", Error::Kind::server, ""},
        {500, R"({"error":"boom"})", Error::Kind::server, ""},
        {500, "", Error::Kind::server, ""},
        {400, "not json", Error::Kind::server, ""},
    };
    // The two characters are Unicode's left-to-right isolate and its closing mark. They keep the
    // address in reading order inside right-to-left text, and they are part of the expected
    // string.
    const QString failed =
        QStringLiteral("Sending failed. Try again, or write to us through our contact page: ") +
        QChar(0x2066) + ContactClient::contactPageText() + QChar(0x2069);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const Error error = ContactClient::errorMessage(c.status, c.body);
        EXPECT_EQ(error.kind(), c.kind);
        // A rate limit has its own fixed text, whatever the body said, so it is compared once
        // after the loop.
        if (c.kind != Error::Kind::rateLimited) {
            EXPECT_EQ(error.message(), *c.text ? QString::fromUtf8(c.text) : failed);
        }
    }
    EXPECT_EQ(Error::rateLimited().message(),
              QStringLiteral("Too many messages sent from here. Please try again in a minute."));
    // The contact page is written as an address a person can type, never a mailbox.
    EXPECT_EQ(ContactClient::contactPageURL(),
              QUrl(websiteBaseURL().toString(QUrl::StripTrailingSlash) + "/contact"));
    EXPECT_EQ(ContactClient::contactPageText(),
              websiteBaseURL().host() + QStringLiteral("/contact"));
    EXPECT_FALSE(failed.contains(QStringLiteral("support@")));
}

class Feedback : public ::testing::Test {
protected:
    // Fixed version strings make the signature under a sent message the same on every machine.
    // They are set after the model is built, so the model has to call them when it sends, not in
    // its constructor.
    Feedback() {
        model.appVersion = [] { return QStringLiteral("1.2.3"); };
        model.osVersion = [] { return QStringLiteral("Linux 6.1"); };
    }
    // True means only that no send is running any more, which also holds after a failure or when
    // none began. Tests therefore check statusKind() afterwards.
    bool sent() {
        return waitUntil([&] { return !model.isSending(); }, 30000);
    }
    // Declared first, so English is in force before the other members are built and until after
    // they are destroyed. The model comes last because it is built from the rig's account and the
    // endpoint's address.
    ScopedEnglish english;
    AccountRig rig;
    StandInContactEndpoint endpoint;
    FeedbackModel model{rig.account, std::make_shared<ContactClient>(endpoint.baseURL(),
                                                                     makeNetworkHttpTransport())};
};

TEST_F(Feedback, TheSignedInAddressGoesWithTheMessage) {
    rig.backend.addAccount(QStringLiteral("reader@example.com"), QStringLiteral("secret1"));
    rig.account->signIn(QStringLiteral("reader@example.com"), QStringLiteral("secret1"));
    // The model is asked to pick up the address after the sign-in. No setEmail() follows, so the
    // address that arrives at the endpoint can only be the account's.
    model.refreshKnownEmail();
    EXPECT_EQ(model.knownEmail(), QStringLiteral("reader@example.com"));

    model.setKind(FeedbackModel::Kind::featureIdea);
    model.setMessage(QStringLiteral("  Please read footnotes in a softer voice.  "));
    model.send();
    // Checked before any waiting: send() has already set the working status when it returns, and
    // the result comes later.
    EXPECT_EQ(model.statusKind(), ZRStatusKind::working);
    ASSERT_TRUE(sent());
    EXPECT_EQ(model.statusKind(), ZRStatusKind::success);
    EXPECT_EQ(model.statusText(), QStringLiteral("Thanks, sent."));
    EXPECT_TRUE(model.message().isEmpty());

    ASSERT_EQ(endpoint.messages().size(), 1);
    const QJsonObject message = endpoint.messages()[0];
    EXPECT_EQ(message.value("email").toString(), QStringLiteral("reader@example.com"));
    EXPECT_EQ(message.value("name").toString(), QStringLiteral("ZetoReader user"));
    EXPECT_EQ(message.value("subject").toString(), QStringLiteral("Feature idea for ZetoReader"));
    // The spaces around the typed text are gone, and a blank line and the signature built from the
    // fixture's two version strings follow it.
    EXPECT_EQ(message.value("message").toString(),
              QStringLiteral("Please read footnotes in a softer voice.\n\n"
                             "Sent from ZetoReader 1.2.3 · Linux 6.1"));
}

TEST_F(Feedback, MessagesTheFormRefusesAreNotSent) {
    struct Case {
        QString message;
        QString email;
        const char* status;
    };
    // The rows cover a text that is too short, one character over the maximum length, a missing
    // address and an address without an @ sign.
    const Case cases[] = {
        {QStringLiteral("  short  "), QStringLiteral("me@example.com"),
         "A few more words would help. What happened, or what would you like to see?"},
        {QString(FeedbackModel::maximumMessageLength + 1, u'a'), QStringLiteral("me@example.com"),
         "That's a bit long. Please shorten it a little."},
        {QStringLiteral("The voice stops mid-sentence."), QString(),
         "Enter your email so we can reply."},
        {QStringLiteral("The voice stops mid-sentence."), QStringLiteral("me at example"),
         "Enter your email so we can reply."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        model.setMessage(c.message);
        model.setEmail(c.email);
        model.send();
        // A refusal is decided inside send() itself, so the status can be read at once without
        // waiting.
        EXPECT_FALSE(model.isSending());
        EXPECT_EQ(model.statusKind(), ZRStatusKind::error);
        EXPECT_EQ(model.statusText(), QString::fromUtf8(c.status));
        EXPECT_EQ(model.message(), c.message);  // nothing the user wrote is lost
    }
    // The longest message that may go does go, with the typed address.
    model.setMessage(QString(FeedbackModel::maximumMessageLength, u'a'));
    // The spaces around the address are deliberate: it is accepted and arrives trimmed.
    model.setEmail(QStringLiteral(" me@example.com "));
    model.send();
    ASSERT_TRUE(sent());
    EXPECT_EQ(model.statusKind(), ZRStatusKind::success);
    // Exactly one message, the last one, so none of the four refused attempts reached the
    // endpoint.
    ASSERT_EQ(endpoint.messages().size(), 1);
    EXPECT_EQ(endpoint.messages()[0].value("email").toString(), QStringLiteral("me@example.com"));
}

TEST_F(Feedback, AFailedSendKeepsTheMessageAndSaysWhy) {
    // The empty object carries no message, so the text shown has to come from the 429 status
    // alone.
    endpoint.setAnswer(StandInContactEndpoint::Reply::json(429, QByteArray("{}")));
    model.setEmail(QStringLiteral("me@example.com"));
    model.setMessage(QStringLiteral("The highlight lags behind."));
    model.send();
    ASSERT_TRUE(sent());
    EXPECT_EQ(model.statusKind(), ZRStatusKind::error);
    EXPECT_EQ(model.statusText(),
              QStringLiteral("Too many messages sent from here. Please try again in a minute."));
    // Unlike after a success, which empties the field, the text stays so that the user can send it
    // again.
    EXPECT_EQ(model.message(), QStringLiteral("The highlight lags behind."));

    // Nobody listening: the network message.
    FeedbackModel offline(
        nullptr, std::make_shared<ContactClient>(QUrl(QStringLiteral("http://127.0.0.1:9/")),
                                                 makeNetworkHttpTransport()));
    // This model has no account to take an address from, so one is typed.
    offline.setEmail(QStringLiteral("me@example.com"));
    offline.setMessage(QStringLiteral("The highlight lags behind."));
    offline.send();
    // Waits on this model directly, since sent() watches the fixture's own.
    ASSERT_TRUE(waitUntil([&] { return !offline.isSending(); }, 30000));
    EXPECT_EQ(offline.statusText(),
              QStringLiteral("Network problem. Check your connection and try again."));
}

}  // namespace
