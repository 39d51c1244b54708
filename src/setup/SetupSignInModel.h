#pragma once
#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "foundation/ObservationToken.h"
#include "platform/http/CancelFlag.h"
#include "setup/SetupStatus.h"
#include "setup/SetupStepModel.h"

namespace zeto {

class CloudAccount;

// The first page: sign in with e-mail and password, create an account or sign in with Google;
// the wizard moves on as soon as the account is signed in. No Skip and no Back.
class SetupSignInModel : public SetupStepModel {
    Q_OBJECT
public:
    explicit SetupSignInModel(SetupEnvironment environment, QObject* parent = nullptr);
    ~SetupSignInModel() override;

    QString email() const { return email_; }
    QString password() const { return password_; }
    void setEmail(const QString& email);
    void setPassword(const QString& password);
    bool isBusy() const { return isBusy_; }
    bool isSignedIn() const { return isSignedIn_; }
    QString signedInText() const { return signedInText_; }
    const SetupStatus& status() const { return status_; }
    bool hasCheckedExistingSession() const { return hasCheckedExistingSession_; }

    QString primaryTitle() const override;
    bool canContinue() const override;
    bool allowsBack() const override { return false; }
    void appear() override;
    void disappear() override;
    bool primaryAction() override;
    QWidget* makeView() override;

    void refresh();
    void signIn();
    void createAccount();
    void signInWithGoogle();
    // The password field's Return.
    void submitPassword();
    void openForgotPassword();

    // Puts the page into a state it reaches by itself (the gallery's renders).
    void setStatus(ZRStatusKind kind, const QString& text);

private:
    struct Outcome {
        bool ok = false;
        bool hasSession = true;
        std::exception_ptr error;
    };
    void setBusy(bool busy);
    bool fieldsValid() const { return !email_.trimmed().isEmpty() && !password_.isEmpty(); }
    void run(std::function<bool(CloudAccount&)> work, std::function<void(const Outcome&)> done);

    QString email_;
    QString password_;
    bool isBusy_ = false;
    bool isSignedIn_ = false;
    QString signedInText_;
    SetupStatus status_;
    bool hasCheckedExistingSession_ = false;
    std::unique_ptr<ObservationToken> observation_;
    // Ends a Google sign-in still waiting for the browser when the page goes.
    std::shared_ptr<CancelFlag> googleCancel_;
};

}  // namespace zeto
