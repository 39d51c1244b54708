// One upload against the stand-in website, and how its answers are judged.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

#include "app/foundation/Localization.h"
#include "platform/http/fake/StubHttpTransport.h"
#include "support/StandInWebsite.h"
#include "telemetry/TelemetryUploader.h"

namespace zeto {
namespace {

using UploadError = TelemetryUploader::UploadError;

TelemetryBatch oneEventBatch() {
    return {"6F1C4B2E-0000-4000-8000-000000000001",
            "1.0.0",
            "Ubuntu 24.04",
            {{newTelemetryID(), "read_started", 1700000000, {{"kind", "region"}}, "owner-a"}},
            {}};
}

// How an upload ended: success (nullopt) or its error.
std::optional<UploadError> uploadResult(const TelemetryUploader& uploader,
                                        const TelemetryBatch& batch) {
    // Only UploadError is turned into a result; an exception of another type passes through and
    // fails the calling test.
    try {
        uploader.upload(batch, QStringLiteral("token-a"));
        return std::nullopt;
    } catch (const UploadError& error) {
        return error;
    }
}

TEST(TelemetryUploader, PostsTheBatchWithTheTokenAndNothingElse) {
    test::StandInWebsite site;
    const TelemetryUploader uploader{site.baseURL(), nullptr, makeNetworkHttpTransport()};
    const TelemetryBatch batch = oneEventBatch();
    EXPECT_FALSE(uploadResult(uploader, batch));
    // Fatal on purpose: first() on the next line needs a list that is not empty.
    ASSERT_EQ(site.telemetryRequests().size(), 1);
    const test::StandInWebsite::Request request = site.telemetryRequests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/api/telemetry");
    EXPECT_EQ(request.header("Authorization"), "Bearer token-a");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.json(), buildTelemetryPayload(batch));
    // The word is searched for in the raw bytes, so neither a key containing "owner" nor the value
    // "owner-a" may appear.
    EXPECT_FALSE(request.body.contains("owner"));

    // No rows, no request.
    EXPECT_FALSE(uploadResult(uploader, {"id", "1", "2", {}, {}}));
    // The count is still 1 from the first upload, so the empty batch succeeded without reaching
    // the site.
    EXPECT_EQ(site.telemetryRequests().size(), 1);
    EXPECT_EQ(TelemetryUploader::endpoint(QUrl("https://example.test/base")).toString(),
              "https://example.test/base/api/telemetry");
}

TEST(TelemetryUploader, AnswersMapToTheirErrors) {
    struct Case {
        int status;
        std::optional<UploadError::Case> error;
    };
    // Both 401 and 403 become unauthorized, while the other refusals, and the 302 too, become
    // server errors that keep their number.
    const Case cases[] = {{200, std::nullopt},
                          {204, std::nullopt},
                          {401, UploadError::Case::unauthorized},
                          {403, UploadError::Case::unauthorized},
                          {400, UploadError::Case::server},
                          {404, UploadError::Case::server},
                          {408, UploadError::Case::server},
                          {429, UploadError::Case::server},
                          {500, UploadError::Case::server},
                          {302, UploadError::Case::server}};
    test::StandInWebsite site;
    const TelemetryUploader uploader{site.baseURL(), nullptr, makeNetworkHttpTransport()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The status is copied into the handler, which the site keeps beyond this statement; each
        // round replaces the handler before uploading.
        site.setTelemetry([status = c.status](const test::StandInWebsite::Request&, int) {
            return test::StandInWebsite::Reply::json(status, QByteArray("{}"));
        });
        const std::optional<UploadError> error = uploadResult(uploader, oneEventBatch());
        // Stops the test when only one side has an error, because the lines below dereference
        // both.
        ASSERT_EQ(error.has_value(), c.error.has_value());
        if (!error)
            continue;
        EXPECT_EQ(error->errorCase(), *c.error);
        if (*c.error == UploadError::Case::server) {
            EXPECT_EQ(error->status(), c.status);
        }
    }
}

TEST(TelemetryUploader, NoConnectionOrNoAnswerIsANetworkFailure) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port must be read before close(), since a server that is not listening reports port 0.
    const QUrl nobody(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    std::optional<UploadError> error =
        uploadResult({nobody, nullptr, makeNetworkHttpTransport()}, oneEventBatch());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), UploadError::Case::network);

    // A server that never answers is cut off by the wait for the first byte.
    auto hanging = std::make_shared<StubHttpTransport>(200);
    error = uploadResult({QUrl("https://telemetry.invalid/"), nullptr, hanging}, oneEventBatch());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), UploadError::Case::network);
    EXPECT_EQ(error->message(),
              TransportError::standardDescription(TransportError::Code::timedOut));
    // value(0) gives a default request if none was recorded, where indexing an empty list would be
    // invalid.
    EXPECT_EQ(hanging->requests().value(0).timeoutMs, TelemetryUploader::idleTimeoutMs);
}

TEST(TelemetryUploader, ErrorsReadAsTheirFixedMessages) {
    Localization& shared = Localization::shared();
    // The language is put back at the end, or tests that run later in this process would see
    // Hebrew.
    const AppLanguage before = shared.language;
    shared.language = AppLanguage::english;
    EXPECT_EQ(UploadError::server(503).localizedDescription(), "Server error (503).");
    EXPECT_EQ(UploadError::unauthorized().localizedDescription(), "Please sign in again.");
    // The detail "refused" must not show in the text meant for the user.
    EXPECT_EQ(UploadError::network("refused").localizedDescription(),
              "Network problem. Check your connection and try again.");
    shared.language = AppLanguage::hebrew;
    EXPECT_EQ(UploadError::server(503).localizedDescription(), QStringLiteral(u"שגיאת שרת (503)."));
    shared.language = before;
}

}  // namespace
}  // namespace zeto
