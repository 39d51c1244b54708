/*
 * Lays out the sign-in form and the signed-in card in one column and wires them to the model.
 * Control runs in a loop: edits and clicks go straight to model methods, the model emits
 * `changed`, and `update()` copies its state back into the widgets. The view holds no account
 * state of its own, so what is visible or enabled is worked out afresh on each pass. `update()`
 * uses the widgets without checking them, so the constructor creates them all before the first
 * call.
 */
#include "account/AccountSettingsView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "account/AccountSettingsModel.h"
#include "account/FormInputStyle.h"
#include "app/foundation/Localization.h"
#include "app/foundation/TextDirection.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRSettings.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"

namespace zeto {
namespace {

// The English literal doubles as the lookup key for `localizedString`, so rewording it here also
// changes which translation is looked up.
QString text(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

QLineEdit* makeField(const QString& placeholder, QLineEdit::EchoMode echo) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setEchoMode(echo);
    // Addresses and passwords read left to right in either interface language.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setMinimumWidth(220);
    applyFormInputStyle(field);
    return field;
}

// The row starts without a parent; `addLayout` on the panel's layout takes ownership of it. Its
// margins are zero so that the buttons line up with the form above them.
QHBoxLayout* buttonRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

}  // namespace

// `model` is borrowed and must not be null: `update()` reads it before the constructor returns,
// and again on every `changed`.
AccountSettingsView::AccountSettingsView(AccountSettingsModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Both panels sit in the same column, and `update()` shows exactly one. A hidden widget takes
    // no room in a Qt layout, so the status line moves up under whichever panel is visible.
    signedOutPanel_ = new QWidget(this);
    auto* signedOut = new QVBoxLayout(signedOutPanel_);
    signedOut->setContentsMargins(0, 0, 0, 0);
    signedOut->setSpacing(12);
    auto* form = new ZRSettingsSection(text("Account"),
                                       text("Sign in for the cloud voices and premium OCR."));
    email_ = makeField(text("you@example.com"), QLineEdit::Normal);
    password_ = makeField(QString(), QLineEdit::Password);
    form->addRow(new ZRSettingsRow(text("Email"), std::nullopt, email_));
    form->addRow(new ZRSettingsRow(text("Password"), std::nullopt, password_));
    signedOut->addWidget(form);

    signIn_ = new ZRButton(text("Sign in"), ZRButtonKind::primary, ZRButtonSize::regular);
    createAccount_ =
        new ZRButton(text("Create account"), ZRButtonKind::secondary, ZRButtonSize::regular);
    forgot_ = new ZRButton(text("Forgot password?"), ZRButtonKind::plain, ZRButtonSize::regular);
    QHBoxLayout* passwordButtons = buttonRow();
    passwordButtons->addWidget(signIn_);
    passwordButtons->addWidget(createAccount_);
    // The stretch takes the spare width, which keeps the two main buttons together and pushes the
    // password link to the far end.
    passwordButtons->addStretch(1);
    passwordButtons->addWidget(forgot_);
    signedOut->addLayout(passwordButtons);

    google_ =
        new ZRButton(text("Sign in with Google"), ZRButtonKind::secondary, ZRButtonSize::regular);
    cancelGoogle_ = new ZRButton(text("Cancel"), ZRButtonKind::plain, ZRButtonSize::regular);
    QHBoxLayout* googleButtons = buttonRow();
    googleButtons->addWidget(google_);
    googleButtons->addWidget(cancelGoogle_);
    googleButtons->addStretch(1);
    signedOut->addLayout(googleButtons);
    layout->addWidget(signedOutPanel_);

    signedInPanel_ = new QWidget(this);
    auto* signedIn = new QVBoxLayout(signedInPanel_);
    signedIn->setContentsMargins(0, 0, 0, 0);
    auto* card = new ZRSettingsSection(text("Account"), std::nullopt);
    signOut_ = new ZRButton(text("Sign out"), ZRButtonKind::destructive, ZRButtonSize::regular);
    // The title is left empty because `update()` writes the signed-in text there, through the
    // row's own text widget kept in `signedInLine_`.
    auto* row = new ZRSettingsRow(QString(), std::nullopt, signOut_);
    signedInLine_ = row->titleText();
    card->addRow(row);
    signedIn->addWidget(card);
    layout->addWidget(signedInPanel_);

    status_ = new ZRStatusLine(ZRStatusKind::idle, QString(), true, this);
    layout->addWidget(status_);
    // Takes the spare height, so the content stays at the top when the page is taller than it
    // needs.
    layout->addStretch(1);

    // `textEdited` fires for the user's typing but not for `setText`, unlike `textChanged`. That
    // keeps the writes in `update()` from coming back to the model as new edits.
    connect(email_, &QLineEdit::textEdited, model_, &AccountSettingsModel::setEmail);
    connect(password_, &QLineEdit::textEdited, model_, &AccountSettingsModel::setPassword);
    connect(password_, &QLineEdit::returnPressed, model_, &AccountSettingsModel::signIn);
    connect(signIn_, &ZRButton::clicked, model_, &AccountSettingsModel::signIn);
    connect(createAccount_, &ZRButton::clicked, model_, &AccountSettingsModel::createAccount);
    connect(google_, &ZRButton::clicked, model_, &AccountSettingsModel::signInWithGoogle);
    connect(cancelGoogle_, &ZRButton::clicked, model_, &AccountSettingsModel::cancelGoogleSignIn);
    connect(forgot_, &ZRButton::clicked, model_, &AccountSettingsModel::openForgotPassword);
    connect(signOut_, &ZRButton::clicked, model_, &AccountSettingsModel::signOut);
    // This `update` hides the repaint overloads of `QWidget::update`, so the pointer is
    // unambiguous. Inside this class an unqualified `update()` refreshes from the model; a plain
    // repaint needs `QWidget::update()`.
    connect(model_, &AccountSettingsModel::changed, this, &AccountSettingsView::update);
    // Nothing has been emitted yet, so the first state is read by hand; without this both panels
    // would show until the first change.
    update();
}

void AccountSettingsView::update() {
    const bool signedIn = model_->isSignedIn();
    const bool busy = model_->isBusy();
    signedOutPanel_->setVisible(!signedIn);
    signedInPanel_->setVisible(signedIn);
    // Writing only on a difference protects the caret, since `setText` moves it to the end. When a
    // letter is typed in the middle of the address, the model already holds the same text, the
    // comparison is equal and the caret stays put.
    if (email_->text() != model_->email())
        email_->setText(model_->email());
    if (password_->text() != model_->password())
        password_->setText(model_->password());
    // The casts give the braced list a single element type, without which it could not be deduced.
    // `cancelGoogle_` is left out on purpose of the loop's effect: it has to stay clickable while
    // the model is busy with the Google sign-in.
    for (QWidget* control : {static_cast<QWidget*>(email_), static_cast<QWidget*>(password_),
                             static_cast<QWidget*>(signIn_), static_cast<QWidget*>(createAccount_),
                             static_cast<QWidget*>(google_), static_cast<QWidget*>(forgot_),
                             static_cast<QWidget*>(signOut_)})
        control->setEnabled(!busy);
    cancelGoogle_->setVisible(model_->operation() == AccountSettingsModel::Operation::google);
    signedInLine_->setText(withDirectionMark(model_->signedInText()));
    status_->setStatus(model_->statusKind(), model_->statusText());
}

}  // namespace zeto
