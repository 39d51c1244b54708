// The account and feedback sections of the settings: what the account model does for each
// button, and both views rendered offscreen in Hebrew and English, light and dark (PNGs under the
// build folder's "renders").
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "AccountRig.h"
#include "account/AccountSettingsModel.h"
#include "account/AccountSettingsView.h"
#include "account/FeedbackModel.h"
#include "account/FeedbackSettingsView.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRSettings.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "support/OffscreenRender.h"
#include "support/StandInContactEndpoint.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

// The address registered with the backend in the fixture. The password has eight characters, so it
// passes the minimum of six that the sign-up message names.
const QString email = QStringLiteral("reader@example.com");
const QString password = QStringLiteral("secret12");

// Switches the shared language and the application's layout direction together, and puts both back
// when it goes out of scope. Both are global to the process, so without the restore a Hebrew round
// would leak into later tests.
class ScopedLanguage {
public:
    explicit ScopedLanguage(AppLanguage language)
        : previous_(Localization::shared().language),
          direction_(QGuiApplication::layoutDirection()) {
        Localization::shared().language = language;
        QGuiApplication::setLayoutDirection(language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                            : Qt::LeftToRight);
    }
    ~ScopedLanguage() {
        Localization::shared().language = previous_;
        QGuiApplication::setLayoutDirection(direction_);
    }

private:
    AppLanguage previous_;
    Qt::LayoutDirection direction_;
};

// Starts signed out, with one account already registered at the backend. Member order matters: the
// language is set before the model exists, and the rig is built before the model that takes its
// account. The lambdas read the window, the counter and the answer when called, so it does no harm
// that two of those are declared after the model.
class AccountSection : public ::testing::Test {
protected:
    AccountSection() {
        rig.backend.addAccount(email, password);
        model.anchorWindow = [this] { return &window; };
        // The comma expression counts the question and then returns the answer the test has
        // chosen, so a test can check both that it was asked and what followed from it.
        model.confirmSignOut = [this](QWidget*) { return ++questions, confirm; };
    }
    bool idle() {
        return waitUntil([&] { return !model.isBusy(); }, 30000);
    }
    ScopedLanguage english{AppLanguage::english};
    AccountRig rig;
    QWidget window;
    std::shared_ptr<RecordingUrlOpener> pages = std::make_shared<RecordingUrlOpener>();
    AccountSettingsModel model{rig.account, pages};
    int questions = 0;
    bool confirm = true;
};

TEST_F(AccountSection, SignsInAndOutThroughTheAccount) {
    // The address is typed with spaces and a line break around it. The request recorded below has
    // to carry it trimmed.
    model.setEmail(QStringLiteral("  ") + email + QStringLiteral("\n"));
    model.setPassword(password);
    model.signIn();
    EXPECT_TRUE(model.isBusy());
    EXPECT_EQ(model.statusText(), QStringLiteral("Signing in…"));
    model.signIn();  // ignored while busy
    ASSERT_TRUE(idle());
    // One password request although signIn was called twice, so the second call really was dropped
    // rather than queued.
    EXPECT_EQ(rig.backend.requestsTo("token", "password").size(), 1);
    EXPECT_EQ(rig.backend.requestsTo("token", "password")[0].json().value("email").toString(),
              email);
    ASSERT_TRUE(waitUntil([&] { return model.isSignedIn(); }));
    EXPECT_EQ(model.signedInText(), "Signed in as " + isolated(email));
    // A successful sign-in empties the password field, unlike a refused one, which keeps it.
    EXPECT_TRUE(model.password().isEmpty());
    // The secrets of this rig live in memory: the user hears they will sign in again next time.
    EXPECT_EQ(model.statusKind(), ZRStatusKind::warning);
    EXPECT_EQ(model.statusText(), CloudAccount::memoryOnlySessionNotice());

    // Declining the question must stop the sign-out before it starts: the model doesn't turn busy
    // and the account stays signed in.
    confirm = false;
    model.signOut();
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(model.isBusy());
    EXPECT_TRUE(rig.state->signedIn());

    confirm = true;
    model.signOut();
    EXPECT_EQ(model.statusText(), QStringLiteral("Signing out…"));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(waitUntil([&] { return !model.isSignedIn(); }));
    // Signing out also removes the stored session, so a relaunch over the same secrets would find
    // nothing to restore.
    EXPECT_FALSE(rig.stored());
    EXPECT_EQ(model.statusKind(), ZRStatusKind::idle);
}

TEST_F(AccountSection, SaysWhatIsMissingOrWrong) {
    // An address of nothing but whitespace counts as missing. Both buttons refuse it with their
    // own sentence, and the empty request list shows that neither refusal asked the backend.
    model.setEmail(QStringLiteral(" \t"));
    model.setPassword(password);
    model.signIn();
    EXPECT_EQ(model.statusText(), QStringLiteral("Enter your email and password."));
    model.createAccount();
    EXPECT_EQ(model.statusText(),
              QStringLiteral("Enter an email and a password (min 6 characters)."));
    EXPECT_TRUE(rig.backend.requests().isEmpty());

    model.setEmail(email);
    model.setPassword(QStringLiteral("wrong"));
    model.signIn();
    ASSERT_TRUE(idle());
    EXPECT_EQ(model.statusKind(), ZRStatusKind::error);
    EXPECT_EQ(model.statusText(), QStringLiteral("Wrong email or password."));
    EXPECT_EQ(model.password(), QStringLiteral("wrong"));  // the form keeps what was typed

    // With confirmation required, sign-up succeeds without giving a session. The model therefore
    // shows a success message while it still counts as signed out.
    rig.backend.setSignUpNeedsConfirmation(true);
    model.setEmail(QStringLiteral("new@example.com"));
    model.setPassword(password);
    model.createAccount();
    ASSERT_TRUE(idle());
    EXPECT_EQ(model.statusKind(), ZRStatusKind::success);
    EXPECT_EQ(model.statusText(),
              QStringLiteral("Check your email to confirm your account, then sign in."));
    EXPECT_FALSE(model.isSignedIn());

    model.openForgotPassword();
    EXPECT_EQ(pages->opened(), QList<QUrl>{forgotPasswordURL()});
}

TEST_F(AccountSection, AClosedGoogleSignInLeavesNoMessage) {
    // Google sign-in needs a window to anchor to. Without one the model stops with a message,
    // before an address reaches the browser.
    model.anchorWindow = [] { return static_cast<QWidget*>(nullptr); };
    model.signInWithGoogle();
    EXPECT_EQ(model.statusText(), QStringLiteral("Open this window first."));
    EXPECT_TRUE(rig.opener->opened().isEmpty());

    model.anchorWindow = [this] { return &window; };
    model.signInWithGoogle();
    EXPECT_EQ(model.operation(), AccountSettingsModel::Operation::google);
    EXPECT_EQ(model.statusText(), QStringLiteral("Opening Google sign-in…"));
    // Cancelling waits until the browser session is really waiting for its callback, so the test
    // covers an attempt under way and not one that is still starting.
    ASSERT_TRUE(waitUntil([&] { return rig.browser->isWaiting(); }));
    model.cancelGoogleSignIn();
    ASSERT_TRUE(idle());
    // A cancelled attempt is no error: the status returns to idle and the opening text is cleared.
    EXPECT_EQ(model.statusKind(), ZRStatusKind::idle);
    EXPECT_TRUE(model.statusText().isEmpty());
    EXPECT_FALSE(model.isSignedIn());
}

TEST_F(AccountSection, ASignedInStateWithoutASessionAsksToSignInAgain) {
    // Sets the published state directly, without storing a session. The state and the session can
    // disagree in this way, and the model then warns instead of showing a plain signed-in card.
    rig.state->setSignedIn(true, email);
    ASSERT_TRUE(waitUntil([&] { return model.isSignedIn(); }));
    EXPECT_EQ(model.statusKind(), ZRStatusKind::warning);
    EXPECT_EQ(model.statusText(),
              QStringLiteral("Your session expired. Sign out, then sign in again."));
}

// --- Rendering ---

class Host : public QWidget {
public:
    // Wraps a view in a window of fixed width, so heights of different views can be compared. The
    // attribute has to be set before show(): the widgets then count as visible, which the
    // isVisible checks rely on, yet nothing appears on the screen. The layout makes the content a
    // child of the host, which deletes it.
    explicit Host(QWidget* content) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addWidget(content);
        setFixedWidth(560);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::canvas));
    }
};

// Distinct colours in the image: a blank or one-colour render has almost none.
int colourCount(const QImage& image) {
    // Looks at each third pixel in both directions, about a ninth of the image: a row 560 pixels
    // wide gives 187 samples. That is enough to tell text and controls from a flat fill.
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

// One rendering setup. The name ends the PNG's file name and labels failures, so it has to differ
// between entries or one picture would overwrite another.
struct Look {
    AppLanguage language;
    ZRColorVariant variant;
    const char* name;
};
const Look looks[] = {{AppLanguage::hebrew, ZRColorVariant::light, "he-light"},
                      {AppLanguage::hebrew, ZRColorVariant::dark, "he-dark"},
                      {AppLanguage::english, ZRColorVariant::light, "en-light"},
                      {AppLanguage::english, ZRColorVariant::dark, "en-dark"}};

// One rig serves all four looks, so each round signs in and out again. Within a round the models
// are declared before the hosts that show them; destruction runs in reverse, so the views go
// before the models they point to.
TEST(AccountSectionViews, RenderInBothLanguagesAndAppearances) {
    AccountRig rig;
    rig.backend.addAccount(email, password);
    StandInContactEndpoint endpoint;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        ScopedLanguage language(look.language);
        ScopedAppearance appearance(look.variant);
        // Brings each round to the same signed-out start, and is called in the first round too,
        // when nobody has signed in yet.
        rig.account->signOut();
        ASSERT_TRUE(waitUntil([&] { return !rig.state->signedIn(); }));

        AccountSettingsModel accountModel(rig.account, std::make_shared<RecordingUrlOpener>());
        accountModel.setEmail(email);
        accountModel.setStatus(localizedString(QStringLiteral("Wrong email or password.")),
                               ZRStatusKind::error);
        auto* signedOutView = new AccountSettingsView(&accountModel);
        Host signedOut(signedOutView);
        const QImage form = render(&signedOut);
        save(form, QStringLiteral("account-signed-out-") + look.name);
        EXPECT_GT(colourCount(form), 20);
        EXPECT_TRUE(signedOutView->signedOutPanel()->isVisible());
        EXPECT_FALSE(signedOutView->signedInPanel()->isVisible());
        EXPECT_FALSE(signedOutView->cancelGoogleButton()->isVisible());
        EXPECT_TRUE(signedOutView->statusLine()->isVisible());
        // Mirrored in Hebrew: the primary button sits on the reading side of its neighbour.
        const int signInX = signedOutView->signInButton()->mapTo(&signedOut, QPoint()).x();
        const int createX = signedOutView->createAccountButton()->mapTo(&signedOut, QPoint()).x();
        EXPECT_EQ(signInX > createX, look.language == AppLanguage::hebrew);
        // Addresses read left to right in both languages.
        EXPECT_EQ(signedOutView->emailField()->layoutDirection(), Qt::LeftToRight);

        rig.account->signIn(email, password);
        ASSERT_TRUE(waitUntil([&] { return accountModel.isSignedIn(); }));
        // Replaces the error that was set for the form, so the signed-in card isn't rendered with
        // a message from the earlier state.
        accountModel.setStatus(QString(), ZRStatusKind::idle);
        Host signedIn(new AccountSettingsView(&accountModel));
        const QImage card = render(&signedIn);
        save(card, QStringLiteral("account-signed-in-") + look.name);
        EXPECT_GT(colourCount(card), 20);
        // Both hosts show the same model, but Host calls adjustSize only in its constructor, so
        // the first one was sized while the form was showing.
        EXPECT_LT(signedIn.height(), signedOut.height());

        // Built while the account is signed in, so the address is known: the view hides its email
        // row and names the address in the line about replies.
        FeedbackModel feedbackModel(
            rig.account,
            std::make_shared<ContactClient>(endpoint.baseURL(), makeNetworkHttpTransport()));
        feedbackModel.setMessage(localizedString(QStringLiteral("What's on your mind?")) +
                                 QStringLiteral(" Hello."));
        auto* feedbackView = new FeedbackSettingsView(&feedbackModel);
        Host known(feedbackView);
        save(render(&known), QStringLiteral("feedback-signed-in-") + look.name);
        EXPECT_FALSE(feedbackView->emailRow()->isVisible());
        EXPECT_TRUE(feedbackView->repliesLine()->text().contains(email));
        EXPECT_TRUE(feedbackView->kindChips()[0]->isSelected());

        rig.account->signOut();
        ASSERT_TRUE(waitUntil([&] { return !rig.state->signedIn(); }));
        // The model is told to look up the address again after the sign-out. The first feedback
        // view is still alive and is checked further down, to show that an existing view brings
        // its email row back.
        feedbackModel.refreshKnownEmail();
        feedbackModel.setStatus(
            localizedString(QStringLiteral("That's a bit long. Please shorten it a little.")),
            ZRStatusKind::error);
        Host typed(new FeedbackSettingsView(&feedbackModel));
        const QImage unknown = render(&typed);
        save(unknown, QStringLiteral("feedback-signed-out-") + look.name);
        EXPECT_GT(colourCount(unknown), 20);
        EXPECT_TRUE(feedbackView->emailRow()->isVisible());
        // Sending is offered at the end of the reading direction.
        const int sendX = feedbackView->sendButton()->mapTo(&known, QPoint()).x();
        // In a window 560 wide the middle is at 280: the button starts left of it in Hebrew and
        // not in English.
        EXPECT_EQ(sendX < known.width() / 2, look.language == AppLanguage::hebrew);
    }
}

TEST(AccountSectionViews, TheFormsDriveTheirModels) {
    ScopedLanguage english(AppLanguage::english);
    AccountRig rig;
    AccountSettingsModel model(rig.account, std::make_shared<RecordingUrlOpener>());
    AccountSettingsView view(&model);
    // setText doesn't emit textEdited, which Qt sends for typing alone, so the signal is emitted
    // by hand. The password field gets just the signal; its own text stays empty.
    view.emailField()->setText(email);
    emit view.emailField()->textEdited(email);
    emit view.passwordField()->textEdited(password);
    EXPECT_EQ(model.email(), email);
    EXPECT_EQ(model.password(), password);
    model.setStatus(QStringLiteral("x"), ZRStatusKind::working);
    // No account was registered with this rig's backend, so the attempt can't succeed. The form is
    // locked while it runs and has to open again after the refusal.
    model.signIn();  // not busy from a status alone: it runs
    EXPECT_FALSE(view.signInButton()->isEnabled());
    EXPECT_FALSE(view.emailField()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }, 30000));
    EXPECT_TRUE(view.signInButton()->isEnabled());

    // Neither an account nor a transport is needed here, because the test selects and types but
    // doesn't send.
    FeedbackModel feedback(nullptr, std::make_shared<ContactClient>(QUrl(), nullptr));
    FeedbackSettingsView feedbackView(&feedback);
    // Picking the third kind must also clear the first, which is selected by default: the chips
    // act as one exclusive choice.
    feedbackView.kindChips()[2]->click();
    EXPECT_EQ(feedback.kind(), FeedbackModel::Kind::somethingElse);
    EXPECT_TRUE(feedbackView.kindChips()[2]->isSelected());
    EXPECT_FALSE(feedbackView.kindChips()[0]->isSelected());
    feedbackView.messageField()->setPlainText(QStringLiteral("typed"));
    EXPECT_EQ(feedback.message(), QStringLiteral("typed"));
}

}  // namespace
