#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "account/CloudAccount.h"
#include "app/foundation/ObservationToken.h"
#include "designkit/ZRStatus.h"
#include "platform/urlopener/UrlOpener.h"

namespace zeto {

// The account section of the settings: sign in with e-mail and password or Google, create an
// account, sign out. Main thread only; the account's work runs on the thread pool.
class AccountSettingsModel : public QObject {
    Q_OBJECT
public:
    enum class Operation { none, signingIn, creatingAccount, google, signingOut };

    explicit AccountSettingsModel(std::shared_ptr<CloudAccount> account,
                                  std::shared_ptr<UrlOpener> opener = systemUrlOpener(),
                                  QObject* parent = nullptr);

    // The window sheets and the sign-out question attach to (default: the active window).
    std::function<QWidget*()> anchorWindow;
    // Asks "Sign out of ZetoReader?" over the anchor; true to go on.
    std::function<bool(QWidget* anchor)> confirmSignOut;

    CloudAccount& account() { return *account_; }
    bool isSignedIn() const { return isSignedIn_; }
    std::optional<QString> signedInEmail() const { return signedInEmail_; }
    // "Signed in as …", or "Signed in" without an address (localised).
    QString signedInText() const;
    QString email() const { return email_; }
    QString password() const { return password_; }
    void setEmail(const QString& email);
    void setPassword(const QString& password);
    bool isBusy() const { return operation_ != Operation::none; }
    Operation operation() const { return operation_; }
    ZRStatusKind statusKind() const { return statusKind_; }
    QString statusText() const { return statusText_; }

    // An empty text clears the line (kind idle). Texts are shown as given (already localised).
    void setStatus(const QString& text, ZRStatusKind kind);
    // Reloads the signed-in state from the account's state.
    void refresh();

    void signIn();
    void createAccount();
    void signInWithGoogle();
    void cancelGoogleSignIn();
    void signOut();
    void openForgotPassword();

signals:
    void changed();

private:
    struct Outcome;
    void begin(Operation operation, const QString& workingText);
    void run(Operation operation, std::function<Outcome(CloudAccount&)> work);
    void finish(const Outcome& outcome);
    bool fieldsValid() const;
    QString trimmedEmail() const { return email_.trimmed(); }

    std::shared_ptr<CloudAccount> account_;
    std::shared_ptr<UrlOpener> opener_;
    std::unique_ptr<ObservationToken> observation_;
    bool isSignedIn_ = false;
    std::optional<QString> signedInEmail_;
    QString email_;
    QString password_;
    Operation operation_ = Operation::none;
    ZRStatusKind statusKind_ = ZRStatusKind::idle;
    QString statusText_;
    std::shared_ptr<CancelFlag> cancel_;
};

}  // namespace zeto
