// The whole way back from the browser: the stand-in browser follows the authorisation page and
// starts the real zetoreader with the callback; that second launch hands it over the session bus
// to the running instance (played by this process, which holds the single-instance lock), whose
// sign-in takes only its own callback.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent>

#include "account/AccountRig.h"
#include "app/SingleInstance.h"
#include "platform/instancebus/InstanceBus.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

class BrowserHandover : public ::testing::Test {
protected:
    void SetUp() override {
        ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
        ZETO_NEEDS(!QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty(),
                   "curl (tools/packages.txt)");
        const QString data = home_.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/ZetoReader")));
        const QString lock = data + QStringLiteral("/ZetoReader/instance.lock");
        ASSERT_TRUE(acquireSingleInstanceLock(lock));
        bus_ = makeSessionInstanceBus(activateExistingNotificationName(), lock);
        ASSERT_TRUE(bus_->observeURLs([this](const QString& url) {
            handedOver_ << url;
            rig.browser->deliverCallback(QUrl(url));
        }));

        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("HOME"), home_.path());
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env_.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("ZETOREADER"), QStringLiteral(ZETO_BINARY_DIR "/zetoreader"));
        // The browser is started from the main thread, as the desktop opener would be.
        rig.opener->onOpen = [this](const QUrl& page) {
            QMetaObject::invokeMethod(qApp, [this, page] {
                browser_.setProcessEnvironment(env_);
                browser_.start(QStringLiteral(ZETO_SOURCE_DIR "/tests/account/stand-in-browser.sh"),
                               {page.toString(QUrl::FullyEncoded)});
            });
        };
        rig.backend.setGoogleAccount(QStringLiteral("google.reader@example.com"));
    }
    void TearDown() override {
        rig.browser->cancelWaiting();
        if (signingIn_.isValid())
            signingIn_.waitForFinished();
        browser_.waitForFinished(20000);
        releaseSingleInstanceLock();
    }
    // On its state: once an event loop has reaped it, waitForFinished says false.
    bool browserEnded() {
        return waitUntil([&] { return browser_.state() == QProcess::NotRunning; }, 20000);
    }
    void start() {
        signingIn_ = QtConcurrent::run(
            [this] { return authErrorOf([this] { rig.account->signInWithGoogle(); }); });
    }

    AccountRig rig;
    QTemporaryDir home_;
    QProcessEnvironment env_;
    std::unique_ptr<InstanceBus> bus_;
    QProcess browser_;
    QStringList handedOver_;
    QFuture<std::optional<SupabaseAuthError>> signingIn_;
};

TEST_F(BrowserHandover, TheRunningInstanceIsSignedIn) {
    start();
    ASSERT_TRUE(waitUntil([&] { return signingIn_.isFinished(); }, 60000))
        << browser_.readAllStandardError().constData();
    EXPECT_FALSE(signingIn_.result());
    EXPECT_TRUE(rig.state->signedIn());
    EXPECT_EQ(rig.state->email(), QStringLiteral("google.reader@example.com"));
    // The second launch ended at once, leaving the sign-in to the running instance.
    ASSERT_TRUE(browserEnded());
    EXPECT_EQ(browser_.exitCode(), 0) << browser_.readAllStandardError().constData();
    EXPECT_FALSE(browser_.readAllStandardError().contains("already running"));
}

TEST_F(BrowserHandover, ACallbackWithAWrongStateChangesNothing) {
    env_.insert(QStringLiteral("STAND_IN_BROWSER_STATE"), QStringLiteral("forged"));
    start();
    // The forged callback arrived here and was turned away.
    ASSERT_TRUE(waitUntil(
        [&] { return !handedOver_.filter(QStringLiteral("state=forged")).isEmpty(); }, 60000))
        << browser_.readAllStandardError().constData();
    ASSERT_TRUE(browserEnded());
    EXPECT_EQ(browser_.exitCode(), 0);
    EXPECT_TRUE(rig.browser->isWaiting());
    EXPECT_FALSE(signingIn_.isFinished());
    EXPECT_FALSE(rig.state->signedIn());
    EXPECT_TRUE(rig.backend.requestsTo("token", "pkce").isEmpty());
}

}  // namespace
