#pragma once
#include <QPointer>
#include <QWidget>

namespace zeto {

class SetupSignInModel;
class SetupStatusView;
class SetupTextField;
class ZRButton;
class ZRText;

// The sign-in page: the e-mail and password form with the Google and account links, or the
// signed-in card once the account is signed in; the status line under either.
class SetupSignInView : public QWidget {
    Q_OBJECT
public:
    explicit SetupSignInView(SetupSignInModel* model, QWidget* parent = nullptr);

    QWidget* formCard() const { return formCard_; }
    QWidget* signedInCard() const { return signedInCard_; }
    QWidget* form() const { return form_; }
    SetupTextField* emailField() const { return email_; }
    SetupTextField* passwordField() const { return password_; }
    ZRButton* forgotButton() const { return forgot_; }
    ZRButton* googleButton() const { return google_; }
    ZRButton* createAccountButton() const { return createAccount_; }
    SetupStatusView* statusView() const { return status_; }

private:
    void refresh();
    QPointer<SetupSignInModel> model_;
    QWidget* formCard_;
    QWidget* form_;
    QWidget* signedInCard_;
    ZRText* signedInText_;
    SetupTextField* email_;
    SetupTextField* password_;
    ZRButton* forgot_;
    ZRButton* google_;
    ZRButton* createAccount_;
    SetupStatusView* status_;
};

}  // namespace zeto
