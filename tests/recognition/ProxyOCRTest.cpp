/*
 * Checks the cloud text reader at two levels against a stub transport, without a network. The
 * client turns image bytes into an authorised JSON request and maps bad statuses, bad bodies,
 * silence and connection failures to typed errors. The recognizer above it turns the returned
 * words into lines of text with boxes on the screen. Each test scripts the stub's answer before it
 * calls, then looks at the result, the error or the recorded requests.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/http/fake/StubHttpTransport.h"
#include "recognition/OCRError.h"
#include "recognition/ProxyOCRRecognizer.h"
#include "speech/CloudFailureTaxonomy.h"

using namespace zeto;
using Error = ProxyOCRClient::ProxyOCRError;

namespace {

// Holds the stub and the sign-in state a client works with. The token callback captures this Rig,
// so the Rig must outlive its clients and stay where it is. The callback reads signedIn at each
// call, so a test can change it between requests.
struct Rig {
    std::shared_ptr<StubHttpTransport> stub = std::make_shared<StubHttpTransport>(500);
    bool signedIn = true;
    ProxyOCRClient client() {
        return {QUrl(QStringLiteral("https://proxy.invalid/v1")),
                [this] {
                    if (!signedIn)
                        throw std::runtime_error("signed out");
                    return QStringLiteral("token-1");
                },
                stub};
    }
    void answer(int status, const QByteArray& body) {
        stub->setAnswer(StubHttpTransport::Respond{status, body});
    }
};

// The image size and the screen rectangle are given apart, so that a test can make them differ and
// see boxes scaled.
CaptureResult capture(int w, int h, QRectF rect) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return {image, rect, 1, QSizeF(w, h)};
}

// Gives the exception of type E that f threw, or nothing if f returned. An exception of another
// type passes through and fails the test, so a wrong error type cannot look like no error.
template <typename E, typename F>
std::optional<E> thrown(F f) {
    try {
        f();
    } catch (const E& e) {
        return e;
    }
    return std::nullopt;
}

TEST(ProxyOCRClient, SendsTheImageAsJSONWithTheToken) {
    Rig rig;
    rig.answer(200, R"({"text":"hi","words":[]})");
    rig.client().recognize("PNGDATA");
    ASSERT_EQ(rig.stub->requestCount(), 1);
    const HttpRequest r = rig.stub->requests().first();
    EXPECT_EQ(r.method, QByteArray("POST"));
    // The client adds "/ocr" to its base address and keeps the "/v1" path.
    EXPECT_EQ(r.url, QUrl(QStringLiteral("https://proxy.invalid/v1/ocr")));
    EXPECT_EQ(r.header("Authorization"), QByteArray("Bearer token-1"));
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    EXPECT_EQ(body.value("image").toString(),
              QString::fromLatin1(QByteArray("PNGDATA").toBase64()));
    EXPECT_EQ(body.value("engine").toString(), QStringLiteral("best"));
}

TEST(ProxyOCRClient, AnswersMapToTheirErrorsAndCloudFailures) {
    using C = CloudFailure::Cause;
    // The first two rows are successful statuses with unusable bodies: an array in place of an
    // object, and a text that is a number. A 502 has a kind of its own while 503 is a plain server
    // error, yet both count as a provider failure. The status is carried along in each row.
    const struct {
        int status;
        QByteArray body;
        Error::Kind kind;
        CloudFailure failure;
    } cases[] = {
        {200, "[1,2]", Error::Kind::malformedResponse, {C::other, 200}},
        {200, R"({"text":3})", Error::Kind::malformedResponse, {C::other, 200}},
        {401, "", Error::Kind::unauthorized, {C::unauthorized, 401}},
        {502, "", Error::Kind::providerError, {C::providerError, 502}},
        {503, "", Error::Kind::server, {C::providerError, 503}},
        {404, "", Error::Kind::server, {C::other, 404}},
        {429, "", Error::Kind::server, {C::rateLimited, 429}},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.answer(c.status, c.body);
        const auto e = thrown<Error>([&] { rig.client().recognize("x"); });
        ASSERT_TRUE(e) << c.status;
        EXPECT_EQ(e->kind(), c.kind) << c.status;
        EXPECT_EQ(e->cloudFailure(), c.failure) << c.status;
        // The same failure must come out when the error is known only as an exception pointer,
        // without its type.
        EXPECT_EQ(describeCloudFailure(std::make_exception_ptr(*e)), c.failure) << c.status;
    }
    EXPECT_EQ(Error::server(503).localizedDescription(),
              QString::fromUtf16(u"שגיאת שרת (503)."));  // the interface language is Hebrew
}

TEST(ProxyOCRClient, SignedOutSendsNothingAndSilenceTimesOut) {
    Rig rig;
    rig.signedIn = false;
    const auto notSignedIn = thrown<Error>([&] { rig.client().recognize("x"); });
    ASSERT_TRUE(notSignedIn);
    EXPECT_EQ(notSignedIn->kind(), Error::Kind::notSignedIn);
    // The token is fetched before anything is sent, so its failure leaves the transport untouched.
    EXPECT_EQ(rig.stub->requestCount(), 0);

    rig.signedIn = true;
    rig.stub->setAnswer(StubHttpTransport::Hang{});
    const auto slow = thrown<Error>([&] { rig.client().recognize("x"); });
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->kind(), Error::Kind::timeout);
    // No answer came, so there is no status to report.
    EXPECT_EQ(slow->cloudFailure(), (CloudFailure{CloudFailure::Cause::timeout, std::nullopt}));

    rig.stub->setAnswer(StubHttpTransport::Fail{});
    EXPECT_EQ(thrown<Error>([&] { rig.client().recognize("x"); })->kind(), Error::Kind::network);
}

TEST(ProxyOCRRecognizer, WordsJoinByLineWithBoxesInTheCapture) {
    Rig rig;
    rig.answer(200, QString::fromUtf16(uR"({"text":"ignored","words":[
        {"text":"a","x":10,"y":20,"width":30,"height":10,"line":"1"},
        {"text":"b","x":"10","y":20,"width":30,"height":10,"line":"1"},
        {"text":"c","x":10,"y":20,"width":30,"height":10},
        {"text":"‏","x":0,"y":0,"width":1,"height":1,"line":"2"},
        {"text":"d","x":50,"y":0,"width":10,"height":10,"line":"1"},
        {"text":"e","x":0,"y":50,"width":10,"height":10,"line":"3"}]})")
                        .toUtf8());
    ProxyOCRRecognizer r(QStringLiteral("Premium OCR (cloud)"), rig.client());
    const RecognizedText text = r.recognize(capture(100, 100, QRectF(0, 0, 50, 50)));
    EXPECT_EQ(text.string, QStringLiteral("a d\ne"));
    ASSERT_EQ(text.words.size(), 3);
    // The 100-pixel image covers 50 screen units, so sizes halve: x 10 becomes 5 and 30 × 10
    // becomes 15 × 5. The y is flipped: the box ends 30 pixels from the top, 70 from the bottom,
    // which gives 35.
    EXPECT_EQ(text.words[0].bounds, QRectF(5, 35, 15, 5));
}

TEST(ProxyOCRRecognizer, EmptyTextFailsAndTextWithoutWordsIsPaneOnly) {
    Rig rig;
    ProxyOCRRecognizer r(QStringLiteral("cloud"), rig.client());
    rig.answer(200, R"({"text":"  \n "})");
    // Text of white space alone counts as none.
    EXPECT_EQ(thrown<OCRError>([&] { r.recognize(capture(10, 10, {})); })->kind(),
              OCRError::Kind::noText);
    rig.answer(200, R"({"text":"just text"})");
    const RecognizedText text = r.recognize(capture(10, 10, {}));
    // Without a word list the answer's own text is used as it stands, and there are no boxes. With
    // a list, as in the test above, the text is built from the words instead.
    EXPECT_EQ(text.string, QStringLiteral("just text"));
    EXPECT_TRUE(text.words.isEmpty());
}

}  // namespace
