/*
 * Drives the sign-in page, from the typed fields to the move to the next step. Password sign-in,
 * account creation and Google sign-in each mark the page busy and give their account call to
 * run(), which works on a pool thread and returns an Outcome to a handler. Meanwhile refresh()
 * copies the account's state into the model, called by appear() and by an observer that
 * disappear() drops. Both refresh() and the handlers can call onAdvance, and
 * hasCheckedExistingSession_ keeps refresh() from doing so once an attempt has begun.
 */
#include "setup/SetupSignInModel.h"

#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

#include "account/CloudAccount.h"
#include "account/SupabaseAuthError.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/OnFinished.h"
#include "foundation/ServiceEndpoints.h"
#include "foundation/TextDirection.h"
#include "platform/urlopener/UrlOpener.h"
#include "setup/SetupErrorText.h"
#include "setup/SetupSignInView.h"

namespace zeto {

SetupSignInModel::SetupSignInModel(SetupEnvironment environment, QObject* parent)
    : SetupStepModel(std::move(environment), parent) {}

SetupSignInModel::~SetupSignInModel() = default;

void SetupSignInModel::setEmail(const QString& email) {
    if (std::exchange(email_, email) != email)
        emit changed();
}

void SetupSignInModel::setPassword(const QString& password) {
    if (std::exchange(password_, password) != password)
        emit changed();
}

QString SetupSignInModel::primaryTitle() const {
    return localizedString(QStringLiteral("Sign in"));
}

bool SetupSignInModel::canContinue() const {
    // Empty fields do not count here; signIn() answers them with a message.
    return !isBusy_ && environment().account;
}

void SetupSignInModel::setStatus(ZRStatusKind kind, const QString& text) {
    status_ = {kind, text};
    emit changed();
}

void SetupSignInModel::setBusy(bool busy) {
    isBusy_ = busy;
    announceChange();
}

void SetupSignInModel::refresh() {
    const std::shared_ptr<CloudAccount>& account = environment().account;
    const CloudAccountState::Snapshot state =
        account ? account->state()->snapshot() : CloudAccountState::Snapshot{};
    isSignedIn_ = state.signedIn;
    // The address is preferred and the plain text serves a session without one. With neither, the
    // earlier text is left as it was.
    if (state.email)
        signedInText_ = formatted(Localization::shared().string(QStringLiteral("Signed in as %@")),
                                  {isolated(*state.email)});
    else if (state.signedIn)
        signedInText_ = localizedString(QStringLiteral("Signed in"));
    announceChange();
    // An account signed in already, or elsewhere while the page shows, moves the wizard on.
    if (state.signedIn && !hasCheckedExistingSession_ && !isBusy_) {
        // Set before the timer fires, so a further refresh() cannot queue a second advance. The
        // timer keeps the advance from running inside appear() or the observer's call.
        hasCheckedExistingSession_ = true;
        QPointer<SetupSignInModel> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->onAdvance)
                self->onAdvance();
        });
    }
}

void SetupSignInModel::appear() {
    // Read before observing, so a session that already exists is noticed whether or not observe()
    // reports at once.
    refresh();
    if (!environment().account) {
        observation_.reset();
        setStatus(ZRStatusKind::error,
                  localizedString(QStringLiteral(
                      "This build has no account service, so signing in is unavailable.")));
        return;
    }
    QPointer<SetupSignInModel> self(this);
    observation_ =
        environment().account->state()->observe([self](const CloudAccountState::Snapshot&) {
            if (self)
                self->refresh();
        });
}

void SetupSignInModel::disappear() {
    observation_.reset();
    // The flag may be left from a finished attempt; cancelling it does not touch later ones, which
    // make their own. Password sign-in and account creation have no such flag and run to their
    // end.
    if (googleCancel_)
        googleCancel_->cancel();
}

bool SetupSignInModel::primaryAction() {
    // A page showing the signed-in card has nothing to sign in with: it moves on.
    if (isSignedIn_ && !isBusy_)
        return true;
    // The result comes later, so this returns false and the handler in signIn() moves the wizard
    // on.
    if (!isBusy_)
        signIn();
    return false;
}

QWidget* SetupSignInModel::makeView() {
    return new SetupSignInView(this);
}

// Runs work on a pool thread, so it must use only the account and values it captured, not the
// model. The handler is skipped if the model has gone by then.
void SetupSignInModel::run(std::function<bool(CloudAccount&)> work,
                           std::function<void(const Outcome&)> done) {
    const std::shared_ptr<CloudAccount> account = environment().account;
    // The task holds its own share of the account, which keeps it alive even if the model is
    // destroyed during the call.
    auto task = [account, work] {
        Outcome outcome;
        try {
            outcome.hasSession = work(*account);
            outcome.ok = true;
        } catch (...) {
            // The exception is stored so that the handler can turn it into text or rethrow it to
            // look at its type.
            outcome.error = std::current_exception();
        }
        return outcome;
    };
    QPointer<SetupSignInModel> self(this);
    onFinished(QtConcurrent::run(task), this, [self, done](const Outcome& outcome) {
        if (self)
            done(outcome);
    });
}

void SetupSignInModel::signIn() {
    if (!environment().account)
        return;
    if (!fieldsValid()) {
        setStatus(ZRStatusKind::error,
                  localizedString(QStringLiteral("Enter your email and password.")));
        return;
    }
    // Signing in also changes the account's state, which the observer sees. Setting this first
    // leaves the advance to the handler below, so the wizard does not move twice.
    hasCheckedExistingSession_ = true;
    setBusy(true);
    setStatus(ZRStatusKind::working, localizedString(QStringLiteral("Signing in…")));
    // Copies are taken because the fields can change while the worker runs. Spaces around the
    // email are dropped, but the password goes as typed.
    const QString email = email_.trimmed(), password = password_;
    run(
        [email, password](CloudAccount& account) {
            account.signIn(email, password);
            return true;
        },
        [this](const Outcome& outcome) {
            setBusy(false);
            if (!outcome.ok) {
                setStatus(ZRStatusKind::error, setupErrorText(outcome.error));
                return;
            }
            setStatus(ZRStatusKind::idle, QString());
            if (onAdvance)
                onAdvance();
        });
}

// Unlike primaryAction(), this does not look at isSignedIn_ first and goes to signIn() whenever
// the page is not busy.
void SetupSignInModel::submitPassword() {
    if (!isBusy_)
        signIn();
}

void SetupSignInModel::createAccount() {
    if (!environment().account || isBusy_)
        return;
    if (!fieldsValid()) {
        setStatus(
            ZRStatusKind::error,
            localizedString(QStringLiteral("Enter an email and a password (min 6 characters).")));
        return;
    }
    hasCheckedExistingSession_ = true;
    setBusy(true);
    setStatus(ZRStatusKind::working, localizedString(QStringLiteral("Creating your account…")));
    const QString email = email_.trimmed(), password = password_;
    // signUp() tells whether the new account has a session already. If so the wizard moves on; if
    // not, the page stays and asks the user to confirm by email first.
    run([email, password](CloudAccount& account) { return account.signUp(email, password); },
        [this](const Outcome& outcome) {
            setBusy(false);
            if (!outcome.ok) {
                setStatus(ZRStatusKind::error, setupErrorText(outcome.error));
            } else if (outcome.hasSession) {
                setStatus(ZRStatusKind::idle, QString());
                if (onAdvance)
                    onAdvance();
            } else {
                setStatus(ZRStatusKind::success,
                          localizedString(QStringLiteral(
                              "Check your email to confirm your account, then sign in.")));
            }
        });
}

void SetupSignInModel::signInWithGoogle() {
    if (!environment().account || isBusy_ || !hostWindow)
        return;
    hasCheckedExistingSession_ = true;
    setBusy(true);
    setStatus(ZRStatusKind::working, localizedString(QStringLiteral("Opening Google sign-in…")));
    // Each attempt gets its own flag, so cancelling an earlier one cannot stop this one. The
    // worker's shared copy keeps the flag alive while signInWithGoogle() uses the raw pointer.
    googleCancel_ = std::make_shared<CancelFlag>();
    const std::shared_ptr<CancelFlag> cancel = googleCancel_;
    run(
        [cancel](CloudAccount& account) {
            account.signInWithGoogle(cancel.get());
            return true;
        },
        [this](const Outcome& outcome) {
            setBusy(false);
            if (outcome.ok) {
                setStatus(ZRStatusKind::idle, QString());
                if (onAdvance)
                    onAdvance();
                return;
            }
            // Rethrowing is how the stored exception's type is learned. A cancelled sign-in
            // returns to idle without a message; anything else falls through to the error text
            // below.
            try {
                std::rethrow_exception(outcome.error);
            } catch (const SupabaseAuthError& error) {
                if (error.isCancelled()) {
                    setStatus(ZRStatusKind::idle, QString());
                    return;
                }
            } catch (...) {
            }
            setStatus(ZRStatusKind::error, setupErrorText(outcome.error));
        });
}

void SetupSignInModel::openForgotPassword() {
    // An opener supplied by the environment takes the place of the system one.
    const std::shared_ptr<UrlOpener> opener =
        environment().urlOpener ? environment().urlOpener : systemUrlOpener();
    opener->open(forgotPasswordURL());
}

}  // namespace zeto
