/*
 * Tests the translation client on a stub transport that records requests and plays back a set
 * answer. The first test checks the request's parts and how the translated pieces are joined; the
 * second checks that bad statuses, transport failures and malformed bodies all surface as
 * TranslateError.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "platform/http/fake/StubHttpTransport.h"
#include "reading/GoogleTranslateClient.h"
#include "reading/TranslateError.h"

using namespace zeto;

namespace {

TEST(GoogleTranslateClient, RequestShape) {
    auto stub = std::make_shared<StubHttpTransport>();
    GoogleTranslateClient client(stub);
    // Blank text gives an empty translation without a request being sent.
    EXPECT_EQ(client.translate(" \n ", "he"), "");
    EXPECT_EQ(stub->requestCount(), 0);

    stub->setAnswer(
        StubHttpTransport::Respond{200, R"([[["Hello. ","x"],[null],["World",1]],null,"en"])"});
    // The first string of each segment is joined in order, and the segment holding only null is
    // skipped.
    EXPECT_EQ(client.translate(" a&b=c+d ", "fr"), "Hello. World");
    const HttpRequest r = stub->requests().first();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.url.path(), "/translate_a/single");
    EXPECT_EQ(r.header("User-Agent"), "Mozilla/5.0");
    const QUrlQuery q(r.url);
    const auto items = q.queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], qMakePair(QString("client"), QString("gtx")));
    EXPECT_EQ(items[1], qMakePair(QString("sl"), QString("auto")));
    EXPECT_EQ(items[2], qMakePair(QString("tl"), QString("fr")));
    EXPECT_EQ(items[3], qMakePair(QString("dt"), QString("t")));
    // The &, = and + would break the query apart or turn into a space if they were not
    // percent-encoded.
    EXPECT_EQ(items[4], qMakePair(QString("q"), QString(" a&b=c+d ")));  // untrimmed, intact
}

TEST(GoogleTranslateClient, Failures) {
    auto stub = std::make_shared<StubHttpTransport>();
    GoogleTranslateClient client(stub);
    stub->setAnswer(StubHttpTransport::Respond{429, "[]"});
    try {
        client.translate("x", "he");
        // Reached only if translate did not throw.
        FAIL();
    } catch (const TranslateError& e) {
        EXPECT_EQ(e.kind(), TranslateError::Kind::http);
        EXPECT_EQ(e.status(), 429);
    }
    stub->setAnswer(StubHttpTransport::Fail{});
    EXPECT_THROW(client.translate("x", "he"), TranslateError);
    // Each body fails at a different depth, from text that is not JSON to a segment that is null
    // itself.
    for (const char* bad : {"{}", "[]", R"(["a"])", R"([[[null]]])", "nope"})
        EXPECT_THROW(GoogleTranslateClient::parseResponse(bad), TranslateError) << bad;
}

}  // namespace
