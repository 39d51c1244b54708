// What the desktop hands the real `zetoreader`: documents named on its command line, or on a
// second launch's, and the browser's way back from a Google sign-in. The desktop's URL opener
// is a stand-in browser (an "xdg-open" ahead on the PATH) that follows the stand-in auth
// backend's page and starts the application with the callback, as the scheme handler would.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>

#include "BuildSettings.h"
#include "account/SupabaseSession.h"
#include "foundation/SecretStore.h"
#include "support/DesktopDriver.h"
#include "support/StandInAuthBackend.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kShots = QStringLiteral(ZETO_BINARY_DIR "/renders/app");
const QString kDocument =
    QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.docx");

struct App : RunningApp {
    App()
        : RunningApp(QStringLiteral(ZETO_ZETOREADER),
                     [](AppSettings& s) { s.continuousReadingEnabled = false; }) {}
};

// The main window from the tray's first item, "Open ZetoReader"; its frame.
std::optional<QRect> openMainWindow(RunningApp& app) {
    // Its menu under the icon, not any window: the ready card is up from the start. A click
    // before the icon is in the tray opens nothing: once more then.
    const auto menuOpen = [&] {
        for (const auto& [title, frame] : app.windows())
            if (frame.height() > 200 && frame.top() < 40 && frame.right() >= 1228)
                return true;
        return false;
    };
    bool open = false;
    for (int click = 0; click < 2 && !open; ++click) {
        xdotool({"mousemove", "1268", "12", "click", "1"});
        open = waitUntil(menuOpen, 5000);
    }
    if (!open)
        return std::nullopt;
    xdotool({"key", "Down", "Return"});
    std::optional<QRect> main;
    waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.width() >= 780)
                    main = frame;
            return main.has_value();
        },
        10000);
    return main;
}

// The running application's session item, which lives in the test desktop's keyring: none is
// left behind for the next run.
void forgetStoredSession() {
    KeychainSecretStore().set(std::nullopt, QString::fromLatin1(SupabaseSession::secretKey));
}

}  // namespace

TEST(AppHandover, AFileOnTheCommandLineIsRead) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    App app;
    const QString document = app.home() + QStringLiteral("/ספר דו-לשוני.docx");
    ASSERT_TRUE(QFile::copy(kDocument, document));
    app.setArguments({document, QStringLiteral("/nowhere/second.docx")});
    MonitorRecording monitor;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(monitor.waitForSound(0, 15000)) << app.log().toStdString();
    // The library keeps it; the second file was never tried.
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(waitUntil([&] { return library.exists(); }, 5000));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const QByteArray rows = library.readAll();
    EXPECT_TRUE(rows.contains(document.toUtf8())) << rows.constData();
    EXPECT_FALSE(rows.contains("second.docx"));
    EXPECT_EQ(app.count(QStringLiteral("Couldn't Open")), 0);
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppHandover, ASecondLaunchWithAFileHandsItToTheRunningOne) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    App app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString folder = app.home() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(kDocument, folder + QStringLiteral("/notes.docx")));

    MonitorRecording monitor;
    // A path relative to where the second launch was started.
    const SecondLaunch second = launchAgain(app, {QStringLiteral("notes.docx")}, folder);
    EXPECT_EQ(second.exitCode, 0) << second.errors.constData();
    EXPECT_FALSE(second.errors.contains("already running"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Document handed over by a second launch.")))
        << app.log().toStdString();
    ASSERT_TRUE(monitor.waitForSound(0, 15000)) << app.log().toStdString();
    screenshot(kShots + QStringLiteral("/second-launch-document.png"));
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(waitUntil([&] { return library.exists(); }, 5000));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    EXPECT_TRUE(library.readAll().contains((folder + QStringLiteral("/notes.docx")).toUtf8()));
    // The document's own toast answered, not the "already running" one.
    EXPECT_EQ(app.count(QStringLiteral("Activate-existing notice")), 0);
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

class AppGoogleSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
        ZETO_NEEDS(!QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty(),
                   "curl (tools/packages.txt)");
        tray_.emplace();
        forgetStoredSession();
        backend_.setGoogleAccount(QStringLiteral("google.reader@example.com"));
        // The desktop opens addresses with the first "xdg-open" on the PATH.
        const QString bin = app_.home() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile opener(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nexec " ZETO_SOURCE_DIR
                     "/tests/account/stand-in-browser.sh \"$@\"\n");
        opener.close();
        ASSERT_TRUE(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
        app_.setEnvironmentValue(QStringLiteral("PATH"),
                                 bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        app_.setEnvironmentValue(QStringLiteral("ZETOREADER"), QStringLiteral(ZETO_ZETOREADER));
        app_.setEnvironmentValue(QStringLiteral("ZETO_AUTH_URL"), backend_.baseURL().toString());
    }
    void TearDown() override { forgetStoredSession(); }

    // The account page of the main window, and its Google button pressed.
    void startGoogleSignIn() {
        ASSERT_TRUE(app_.start()) << app_.log().toStdString();
        ASSERT_TRUE(openMainWindow(app_)) << "no main window";
        // Through the row's own action, as a screen reader goes there: a row is a button whose
        // press turns the page.
        ASSERT_TRUE(pressAccessible(app_, QStringLiteral("Account"), {QStringLiteral("Press")}))
            << "no account row";
        ASSERT_TRUE(pressAccessible(app_, QStringLiteral("Sign in with Google")))
            << "no Google button";
    }

    StandInAuthBackend backend_{QByteArray(build::authAPIKey)};
    std::optional<TrayHost> tray_;
    App app_;
};

TEST_F(AppGoogleSignIn, TheBrowsersCallbackSignsTheRunningApplicationIn) {
    startGoogleSignIn();
    ASSERT_TRUE(app_.waitForLog(QStringLiteral("Account: signed in."), 60000))
        << app_.log().toStdString();
    EXPECT_EQ(app_.count(QStringLiteral("Sign-in callback received from a second launch.")), 1);
    EXPECT_EQ(backend_.requestsTo(QStringLiteral("token"), QStringLiteral("pkce")).size(), 1);
    EXPECT_TRUE(KeychainSecretStore().get(QString::fromLatin1(SupabaseSession::secretKey)));
    // The page has turned to the signed-in account: its sign-out button is on screen.
    screenshot(kShots + QStringLiteral("/account-google-signed-in.png"));
    EXPECT_TRUE(pressAccessible(app_, QStringLiteral("Sign out"), {QStringLiteral("SetFocus")}));
    EXPECT_EQ(app_.stop(SIGTERM), 0);
    EXPECT_FALSE(app_.sanitizerReported()) << app_.log().toStdString();
}

TEST_F(AppGoogleSignIn, ACallbackWithAWrongStateChangesNothing) {
    app_.setEnvironmentValue(QStringLiteral("STAND_IN_BROWSER_STATE"), QStringLiteral("forged"));
    startGoogleSignIn();
    ASSERT_TRUE(app_.waitForLog(
        QStringLiteral("Sign-in callback ignored: no waiting sign-in asked for it."), 60000))
        << app_.log().toStdString();
    screenshot(kShots + QStringLiteral("/account-google-forged-callback.png"));
    EXPECT_EQ(app_.count(QStringLiteral("Account: signed in.")), 0);
    EXPECT_TRUE(backend_.requestsTo(QStringLiteral("token"), QStringLiteral("pkce")).isEmpty());
    EXPECT_FALSE(KeychainSecretStore().get(QString::fromLatin1(SupabaseSession::secretKey)));
    // The sign-in still waits for its own callback; quitting gives up on it.
    EXPECT_TRUE(pressAccessible(app_, QStringLiteral("Cancel"), {QStringLiteral("SetFocus")}));
    EXPECT_EQ(app_.stop(SIGTERM), 0) << app_.log().toStdString();
    EXPECT_FALSE(app_.sanitizerReported()) << app_.log().toStdString();
}
