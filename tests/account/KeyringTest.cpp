// The session in the desktop's keyring: restored after a relaunch; without a usable keyring it
// lasts for the run and the user is told so.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "AccountRig.h"
#include "account/AccountSettingsModel.h"
#include "app/foundation/Localization.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString email = QStringLiteral("reader@example.com");
const QString password = QStringLiteral("secret12");
// Items of these tests only, never the application's own.
const QString testService = QStringLiteral("app.zetoreader.tests.account");

TEST(Keyring, TheSessionIsRestoredAfterARelaunch) {
    // Needs a real keyring, so it runs only inside the test desktop.
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    AccountRig rig;
    rig.backend.addAccount(email, password);
    // Builds a new store on each call. The stores share only the service name, so whatever one
    // finds from another has passed through the keyring and not through memory.
    auto keyring = [] { return std::make_shared<KeychainSecretStore>(systemKeychain(), testService); };
    auto first = std::make_shared<CloudAccount>(
        std::make_shared<CloudSessionService>(rig.client(), keyring()),
        std::make_shared<CloudAccountState>(), keyring(), rig.browser);
    ASSERT_TRUE(first->sessionSurvivesRelaunch());
    first->signIn(email, password);

    // A new process would build all of it again over the same keyring.
    auto state = std::make_shared<CloudAccountState>();
    auto again = std::make_shared<CloudAccount>(
        std::make_shared<CloudSessionService>(rig.client(), keyring()), state, keyring(),
        rig.browser);
    // The second account never signs in. Its state is filled from the stored session alone, and
    // the equal access token shows that it is the same session.
    again->publishSessionState();
    EXPECT_EQ(state->snapshot(), (CloudAccountState::Snapshot{true, email}));
    EXPECT_EQ(again->accessToken(), first->session().session()->accessToken);

    again->signOut();
    // Read through yet another new store, so the item is gone from the keyring itself and not just
    // from the account's memory.
    EXPECT_FALSE(keyring()->get(QString::fromLatin1(SupabaseSession::secretKey)));
}

// Run by the test below in a process that finds no Secret Service.
TEST(Keyring, DISABLED_SignInWithoutAKeyring) {
    // Not restored afterwards, since the process started for this test runs nothing else.
    Localization::shared().language = AppLanguage::english;
    AccountRig rig;
    rig.backend.addAccount(email, password);
    auto store = std::make_shared<KeychainSecretStore>(systemKeychain(), testService);
    auto account = std::make_shared<CloudAccount>(
        std::make_shared<CloudSessionService>(rig.client(), store),
        std::make_shared<CloudAccountState>(), store, rig.browser);
    AccountSettingsModel model(account, std::make_shared<RecordingUrlOpener>());
    model.setEmail(email);
    model.setPassword(password);
    model.signIn();
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }, 30000));
    // The parent test searches for this exact line, so the two have to change together.
    std::printf("survives=%d signedIn=%d status=%s\n", account->sessionSurvivesRelaunch(),
                account->state()->signedIn(), qPrintable(model.statusText()));
}

TEST(Keyring, WithoutOneTheSignInLastsForTheRunAndTheUserIsTold) {
    QProcess child;
    // The child keeps the whole environment except for the bus address, which points at a socket
    // that does not exist. The keyring is reached over that bus, so the child finds none. A
    // separate process leaves this one's connection untouched.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/zeto-no-bus"));
    child.setProcessEnvironment(environment);
    // Starts this same test program again. The DISABLED_ prefix keeps the helper out of normal
    // runs, so the child needs both the flag that allows such tests and the filter that picks this
    // one.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=Keyring.DISABLED_SignInWithoutAKeyring")});
    // False after two minutes or if the program could not start, so a stuck child fails the test
    // instead of blocking the run.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // The sign-in itself succeeds, with signedIn=1, while survives=0 says the session will not
    // outlast the process. The status must be the notice and nothing more, as the line break
    // follows it directly.
    EXPECT_TRUE(output.contains("survives=0 signedIn=1 status=" +
                                CloudAccount::memoryOnlySessionNotice() + "\n"))
        << output.toStdString() << child.readAllStandardError().constData();
}

}  // namespace
