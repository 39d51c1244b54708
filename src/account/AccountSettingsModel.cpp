/*
 * Keeps what a settings form for the account shows and runs its requests without blocking the main
 * thread. A request passes its checks, is marked by begin, and goes through run to the thread
 * pool, whose result comes back to finish. One operation runs at a time: operation_ is both the
 * busy mark and the key by which a result is matched. Changes to the fields, the status line or
 * the account's state reach the view through the changed signal, which carries no data, so the
 * view reads the getters again.
 */
#include "account/AccountSettingsModel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtConcurrent>

#include "foundation/Format.h"
#include "designkit/IrreversibleConfirmation.h"
#include "foundation/Localization.h"
#include "foundation/OnFinished.h"
#include "foundation/ServiceEndpoints.h"
#include "foundation/TextDirection.h"

namespace zeto {
namespace {

bool askToSignOut(QWidget* anchor) {
    return confirmIrreversible(anchor, localizedString(QStringLiteral("Sign out of ZetoReader?")),
                               QString(), localizedString(QStringLiteral("Sign out")),
                               localizedString(QStringLiteral("Cancel")));
}

}  // namespace

// What a pool task brings back in place of an exception. By default it is a failure, explained by
// error or else by otherError; success() sets ok and leaves both empty.
struct AccountSettingsModel::Outcome {
    static Outcome success(bool signedIn = true) {
        Outcome outcome;
        outcome.ok = true;
        outcome.signedIn = signedIn;
        return outcome;
    }
    bool ok = false;
    bool signedIn = true;  // false: an account created that waits for its e-mail confirmation
    std::optional<SupabaseAuthError> error;
    QString otherError;
};

AccountSettingsModel::AccountSettingsModel(std::shared_ptr<CloudAccount> account,
                                           std::shared_ptr<UrlOpener> opener, QObject* parent)
    : QObject(parent),
      anchorWindow([] { return QApplication::activeWindow(); }),
      confirmSignOut(askToSignOut),
      account_(std::move(account)),
      opener_(std::move(opener)) {
    // The callback holds a guarded pointer, so a notice that comes after the model is gone does
    // nothing.
    QPointer<AccountSettingsModel> self(this);
    observation_ = account_->state()->observe([self](const CloudAccountState::Snapshot&) {
        if (self)
            self->refresh();
    });
    refresh();
}

QString AccountSettingsModel::signedInText() const {
    if (signedInEmail_)
        return formatted(localizedString(QStringLiteral("Signed in as %@")),
                         {isolated(*signedInEmail_)});
    return localizedString(QStringLiteral("Signed in"));
}

void AccountSettingsModel::setEmail(const QString& email) {
    // Setting the same text again emits nothing, so a view that writes its field back on changed
    // does not loop.
    if (email_ == email)
        return;
    email_ = email;
    emit changed();
}

void AccountSettingsModel::setPassword(const QString& password) {
    if (password_ == password)
        return;
    password_ = password;
    emit changed();
}

void AccountSettingsModel::setStatus(const QString& text, ZRStatusKind kind) {
    statusText_ = text;
    // Empty text wins over the kind passed in: an empty text with kind error still ends as idle.
    statusKind_ = text.isEmpty() ? ZRStatusKind::idle : kind;
    emit changed();
}

// While an operation runs, the expired-session check is held back, so a state change in the middle
// does not replace the working text.
void AccountSettingsModel::refresh() {
    const CloudAccountState::Snapshot state = account_->state()->snapshot();
    isSignedIn_ = state.signedIn;
    signedInEmail_ = state.email;
    // Signed in on record with no session left to take a token from.
    if (state.signedIn && !isBusy() && !account_->session().session())
        setStatus(
            localizedString(QStringLiteral("Your session expired. Sign out, then sign in again.")),
            ZRStatusKind::warning);
    emit changed();
}

bool AccountSettingsModel::fieldsValid() const {
    return !trimmedEmail().isEmpty() && !password_.isEmpty();
}

// Takes the untranslated text and localises it here, unlike setStatus. It must come before run,
// because a result is accepted only while operation_ still names its operation.
void AccountSettingsModel::begin(Operation operation, const QString& workingText) {
    operation_ = operation;
    setStatus(localizedString(workingText), ZRStatusKind::working);
}

// The work runs on a pool thread and must touch only the account it is given, not the model. The
// task shares ownership of the account, which therefore outlives the model if need be.
void AccountSettingsModel::run(Operation operation, std::function<Outcome(CloudAccount&)> work) {
    const std::shared_ptr<CloudAccount> account = account_;
    auto task = [account, work] {
        try {
            return work(*account);
        } catch (const SupabaseAuthError& error) {
            Outcome outcome;
            outcome.error = error;
            return outcome;
        } catch (const std::exception& error) {
            Outcome outcome;
            outcome.otherError = QString::fromUtf8(error.what());
            return outcome;
        }
    };
    QPointer<AccountSettingsModel> self(this);
    onFinished(QtConcurrent::run(task), this, [self, operation](const Outcome& outcome) {
        if (self && self->operation_ == operation)
            self->finish(outcome);
    });
}

void AccountSettingsModel::finish(const Outcome& outcome) {
    // Cleared before any status is set, so listeners to changed already see the model as not busy;
    // the old value still selects the message below.
    const Operation ended = std::exchange(operation_, Operation::none);
    cancel_.reset();
    if (outcome.ok) {
        password_.clear();
        // When signUp returns false, success(false) arrives here: ok is true but signedIn is
        // false, so the user is told to confirm first.
        if (ended == Operation::creatingAccount && !outcome.signedIn)
            setStatus(localizedString(QStringLiteral(
                          "Check your email to confirm your account, then sign in.")),
                      ZRStatusKind::success);
        else if (ended != Operation::signingOut && !account_->sessionSurvivesRelaunch())
            setStatus(localizedString(CloudAccount::memoryOnlySessionNotice()),
                      ZRStatusKind::warning);
        else
            setStatus(QString(), ZRStatusKind::idle);
    } else if (outcome.error && outcome.error->isCancelled()) {
        setStatus(QString(), ZRStatusKind::idle);  // a closed browser sign-in leaves no message
    } else if (outcome.error) {
        setStatus(outcome.error->localizedDescription(), ZRStatusKind::error);
    } else {
        setStatus(outcome.otherError, ZRStatusKind::error);
    }
    // Comes after operation_ is cleared, so the session check applies again and its warning can
    // replace the line just set.
    refresh();
}

void AccountSettingsModel::signIn() {
    if (isBusy())
        return;
    if (!fieldsValid()) {
        setStatus(localizedString(QStringLiteral("Enter your email and password.")),
                  ZRStatusKind::error);
        return;
    }
    begin(Operation::signingIn, QStringLiteral("Signing in…"));
    // Copied on the main thread: typing during the request does not alter what is sent. Only the
    // email is trimmed, as spaces may belong to a password.
    const QString email = trimmedEmail(), password = password_;
    run(Operation::signingIn, [email, password](CloudAccount& account) {
        account.signIn(email, password);
        return Outcome::success();
    });
}

void AccountSettingsModel::createAccount() {
    if (isBusy())
        return;
    if (!fieldsValid()) {
        setStatus(
            localizedString(QStringLiteral("Enter an email and a password (min 6 characters).")),
            ZRStatusKind::error);
        return;
    }
    begin(Operation::creatingAccount, QStringLiteral("Creating your account…"));
    const QString email = trimmedEmail(), password = password_;
    run(Operation::creatingAccount, [email, password](CloudAccount& account) {
        return Outcome::success(account.signUp(email, password));
    });
}

void AccountSettingsModel::signInWithGoogle() {
    if (isBusy())
        return;
    if (!anchorWindow || !anchorWindow()) {
        setStatus(localizedString(QStringLiteral("Open this window first.")), ZRStatusKind::error);
        return;
    }
    begin(Operation::google, QStringLiteral("Opening Google sign-in…"));
    cancel_ = std::make_shared<CancelFlag>();
    // The task holds its own share of the flag, so the raw pointer stays valid through the call
    // even after cancel_ is reset.
    const std::shared_ptr<CancelFlag> cancel = cancel_;
    run(Operation::google, [cancel](CloudAccount& account) {
        account.signInWithGoogle(cancel.get());
        return Outcome::success();
    });
}

// Only raises the flag. The model stays busy until the task returns and finish runs.
void AccountSettingsModel::cancelGoogleSignIn() {
    if (operation_ == Operation::google && cancel_)
        cancel_->cancel();
}

void AccountSettingsModel::signOut() {
    if (isBusy() || !isSignedIn_)
        return;
    // With no confirmSignOut set, signing out goes ahead unasked.
    if (confirmSignOut && !confirmSignOut(anchorWindow ? anchorWindow() : nullptr))
        return;
    begin(Operation::signingOut, QStringLiteral("Signing out…"));
    run(Operation::signingOut, [](CloudAccount& account) {
        account.signOut();
        return Outcome::success();
    });
}

void AccountSettingsModel::openForgotPassword() {
    if (opener_)
        opener_->open(forgotPasswordURL());
}

}  // namespace zeto
