#pragma once
#include <QWidget>

class QLineEdit;

namespace zeto {

class AccountSettingsModel;
class ZRButton;
class ZRSettingsRow;
class ZRStatusLine;
class ZRText;

// The account section's view over its model: the sign-in form while signed out, the signed-in
// card and Sign out while signed in, and the model's status line under both.
class AccountSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit AccountSettingsView(AccountSettingsModel* model, QWidget* parent = nullptr);

    QLineEdit* emailField() const { return email_; }
    QLineEdit* passwordField() const { return password_; }
    ZRButton* signInButton() const { return signIn_; }
    ZRButton* createAccountButton() const { return createAccount_; }
    ZRButton* googleButton() const { return google_; }
    ZRButton* cancelGoogleButton() const { return cancelGoogle_; }
    ZRButton* forgotPasswordButton() const { return forgot_; }
    ZRButton* signOutButton() const { return signOut_; }
    ZRText* signedInLine() const { return signedInLine_; }
    ZRStatusLine* statusLine() const { return status_; }
    QWidget* signedOutPanel() const { return signedOutPanel_; }
    QWidget* signedInPanel() const { return signedInPanel_; }

private:
    void update();

    AccountSettingsModel* model_;
    QWidget* signedOutPanel_;
    QWidget* signedInPanel_;
    QLineEdit* email_;
    QLineEdit* password_;
    ZRButton* signIn_;
    ZRButton* createAccount_;
    ZRButton* google_;
    ZRButton* cancelGoogle_;
    ZRButton* forgot_;
    ZRButton* signOut_;
    ZRText* signedInLine_;
    ZRStatusLine* status_;
};

}  // namespace zeto
