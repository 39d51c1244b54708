/*
 * Checks the three layers that add vowel points to Hebrew text: the client's request and reply
 * parsing, the segmenter's split into Hebrew and other stretches, and the service that joins them
 * behind a setting. The client runs over a stub transport and the service over FakeNikud, so no
 * network is used. Failures leave the client as NikudError, and the service answers them with the
 * text it was given.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/http/fake/StubHttpTransport.h"
#include "reading/NikudClient.h"
#include "reading/NikudError.h"
#include "reading/NikudSegmenter.h"
#include "reading/NikudService.h"

using namespace zeto;

namespace {

// A separator contributes its own word and a Hebrew word its first option, so the parts join to
// the pointed sentence with its space and exclamation mark.
const QByteArray kAnswer = QString::fromUtf8(
                               R"([ {"word":"שלום","sep":false,"options":["שָׁלוֹם"]},
  {"word":" ","sep":true,"options":[]},
  {"word":"עולם","sep":false,"options":["עוֹלָם"]},
  {"word":"!","sep":true,"options":[]} ])")
                               .toUtf8();

TEST(NikudClient, ParsesReplies) {
    EXPECT_EQ(NikudClient::parseResponse(kAnswer), QString::fromUtf8("שָׁלוֹם עוֹלָם!"));
    // The bar inside an option marks a division in the word and must not reach the result.
    EXPECT_EQ(
        NikudClient::parseResponse(
            QString::fromUtf8(R"([{"word":"ושלום","sep":false,"options":["וְ|שָׁלוֹם"]}])").toUtf8()),
        QString::fromUtf8("וְשָׁלוֹם"));
    // One item per accepted shape: empty options and missing options both fall back to the word
    // (a, b), an option may be a list (c) or an object with w (d), and a number adds nothing.
    EXPECT_EQ(
        NikudClient::parseResponse(
            R"([{"word":"a","options":[]},{"word":"b"},{"options":[["c"]]},{"options":[{"w":"d"}]},{"options":[7]}])"),
        "abcd");
    // The last case is well formed but yields no text at all, which counts as a failure too.
    for (const char* bad : {"{}", "[]", R"([{"word":"a"}, 3])", "not json", R"([{"options":[]}])"})
        EXPECT_THROW(NikudClient::parseResponse(bad), NikudError) << bad;
}

TEST(NikudClient, SendsOnePostAndMapsFailures) {
    auto stub = std::make_shared<StubHttpTransport>();
    NikudClient client(stub);
    stub->setAnswer(StubHttpTransport::Respond{200, kAnswer});
    EXPECT_EQ(client.vocalize(QString::fromUtf8("שלום עולם!")), QString::fromUtf8("שָׁלוֹם עוֹלָם!"));
    const HttpRequest sent = stub->requests().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url.path(), "/api");
    EXPECT_EQ(sent.url.scheme(), "https");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("Accept"), "application/json");
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    // The count guards against extra fields; the six are checked by name below.
    EXPECT_EQ(body.size(), 6);
    EXPECT_EQ(body["task"], "nakdan");
    EXPECT_EQ(body["genre"], "modern");
    EXPECT_EQ(body["data"], QString::fromUtf8("שלום עולם!"));
    EXPECT_EQ(body["addmorph"], false);
    EXPECT_EQ(body["keepqq"], false);
    EXPECT_EQ(body["keepmetagim"], true);

    // The body would not parse either, but the status is judged first, so the error is of the http
    // kind and carries 500.
    stub->setAnswer(StubHttpTransport::Respond{500, "[]"});
    try {
        client.vocalize(QString::fromUtf8("שלום"));
        FAIL();
    } catch (const NikudError& e) {
        EXPECT_EQ(e.kind(), NikudError::Kind::http);
        EXPECT_EQ(e.status(), 500);
        EXPECT_EQ(e.localizedDescription().contains("500"), true);
    }
    stub->setAnswer(StubHttpTransport::Fail{});
    try {
        client.vocalize(QString::fromUtf8("שלום"));
        FAIL();
    } catch (const NikudError& e) {
        EXPECT_EQ(e.kind(), NikudError::Kind::network);
    }
}

TEST(NikudSegmenter, SegmentsLosslessly) {
    using S = NikudSegmenter::Segment;
    const QString text = QString::fromUtf8("Hello שלום, world 42 עולם!");
    const auto s = NikudSegmenter::segments(text);
    // Joined together, the pieces give the input back. Spaces, digits and punctuation beside Latin
    // text, and the mark after the last Hebrew word, stay outside the Hebrew pieces.
    const QList<S> expected = {{"Hello ", false},
                               {QString::fromUtf8("שלום"), true},
                               {", world 42 ", false},
                               {QString::fromUtf8("עולם"), true},
                               {"!", false}};
    EXPECT_EQ(s, expected);
    EXPECT_EQ(NikudSegmenter::segments("abc 123"), (QList<S>{{"abc 123", false}}));
    EXPECT_TRUE(NikudSegmenter::segments("").isEmpty());
    // Points combine with their letter; neutral text between Hebrew words stays Hebrew.
    EXPECT_EQ(NikudSegmenter::segments(QString::fromUtf8("שָׁלוֹם, עוֹלָם")).size(), 1);
}

class FakeNikud : public NikudVocalizing {
public:
    int calls = 0;
    // Counted from 1, since calls is raised before the comparison; the default 0 therefore means
    // no failure.
    int failOnCall = 0;
    QString vocalize(const QString& text) override {
        ++calls;
        if (calls == failOnCall)
            throw NikudError::http(503);
        return text + QChar(0x05B8);
    }
};

TEST(NikudService, GatesSegmentsAndFallsBack) {
    auto fake = std::make_shared<FakeNikud>();
    AppSettings settings;
    // The settings are read through the function, so switching nikudEnabled on below takes effect
    // without a new service.
    NikudService service(fake, [&] { return settings; });
    const QString text = QString::fromUtf8("A שלום B");
    EXPECT_EQ(service.vocalize(text), text);  // off
    EXPECT_EQ(fake->calls, 0);
    settings.nikudEnabled = true;
    EXPECT_EQ(service.vocalize("abc 123"), "abc 123");
    EXPECT_EQ(fake->calls, 0);
    // The added point sits right after the Hebrew word, not at the end, which shows that only that
    // segment was sent.
    EXPECT_EQ(service.vocalize(text), QString::fromUtf8("A שלום") + QChar(0x05B8) + " B");
    EXPECT_EQ(fake->calls, 1);

    // A failure on the second of three Hebrew segments: the third is not sent, input returned.
    fake->calls = 0;
    // The first segment has its point by then, but the result is all or nothing.
    fake->failOnCall = 2;
    const QString three = QString::fromUtf8("שלום a עולם b בית");
    EXPECT_EQ(service.vocalize(three), three);
    EXPECT_EQ(fake->calls, 2);
}

}  // namespace
