/*
 * Builds the sign-in page once and then keeps it in step with SetupSignInModel. Typing and clicks
 * go into the model through closures, and the model's changed signal comes back to refresh(),
 * which picks the form card or the signed-in card, disables the form while the model is busy and
 * hands on the status. The view keeps no sign-in state of its own, so a change to what the page
 * shows starts in the model.
 */
#include "setup/SetupSignInView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "setup/GoogleMark.h"
#include "setup/SetupBrandPanel.h"
#include "setup/SetupColumns.h"
#include "setup/SetupHeadline.h"
#include "setup/SetupIconBadge.h"
#include "setup/SetupNote.h"
#include "setup/SetupSignInModel.h"
#include "setup/SetupStatusView.h"
#include "setup/SetupTextField.h"

namespace zeto {
namespace {

// Reads the literal as UTF-8, so text with characters outside ASCII reaches the lookup intact.
QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

// A one-pixel rule that stretches sideways but not in height. Its colour is looked up at each
// paint instead of being stored.
class Hairline : public QWidget {
public:
    Hairline() {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::separator));
    }
};

}  // namespace

SetupSignInView::SetupSignInView(SetupSignInModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* start = new QWidget;
    auto* column = new QVBoxLayout(start);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(new SetupHeadline(ui("Sign in to ZetoReader")));

    // The form card.
    form_ = new QWidget;
    auto* rows = new QVBoxLayout(form_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    // The Return closure uses password_, which is assigned only further down. That works because
    // the closure captures this and reads the member when Return is pressed, not while the field
    // is being made.
    email_ = new SetupTextField(
        ui("Email"), QStringLiteral("you@example.com"),
        {[model] { return model->email(); }, [model](QString text) { model->setEmail(text); }},
        false, SetupTextField::ContentType::username, [this, model] {
            // Return in the address goes on to the password, or signs in once both are there.
            if (model->password().isEmpty())
                password_->field()->setFocus(Qt::TabFocusReason);
            else
                model->submitPassword();
        });
    rows->addWidget(email_);
    // A nested layout, so that the link sits 4 below its field while the other rows stay 12 apart.
    auto* passwordBlock = new QVBoxLayout;
    passwordBlock->setSpacing(4);
    // Return here goes straight to submitPassword(), even with an empty address; the view makes no
    // check of its own.
    password_ = new SetupTextField(ui("Password"), ui("Password"),
                                   {[model] { return model->password(); },
                                    [model](QString text) { model->setPassword(text); }},
                                   true, SetupTextField::ContentType::password,
                                   [model] { model->submitPassword(); });
    passwordBlock->addWidget(password_);
    forgot_ = new ZRButton(ui("Forgot password?"), ZRButtonKind::plain, ZRButtonSize::small);
    passwordBlock->addWidget(forgot_, 0, Qt::AlignTrailing);
    rows->addLayout(passwordBlock);

    auto* divider = new QHBoxLayout;
    divider->setSpacing(12);
    // Both rules have stretch 1 and so share the spare width equally, which keeps the word between
    // them centred.
    divider->addWidget(new Hairline, 1, Qt::AlignVCenter);
    auto* orText =
        new ZRText(withDirectionMark(ui("or")), ZRTextStyle::caption, ZRColor::inkTertiary);
    orText->setAccessibleName(QString());
    divider->addWidget(orText);
    divider->addWidget(new Hairline, 1, Qt::AlignVCenter);
    rows->addLayout(divider);

    // The button's own text stays empty because its mark and label are child widgets in a layout
    // inside it. The accessible name therefore has to be set by hand.
    google_ = new ZRButton(QString(), ZRButtonKind::secondary, ZRButtonSize::regular);
    google_->setAccessibleName(ui("Sign in with Google"));
    google_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* googleLabel = new QHBoxLayout(google_);
    googleLabel->setContentsMargins(12, 0, 12, 0);
    googleLabel->setSpacing(8);
    googleLabel->addStretch(1);
    auto* mark = new GoogleMark;
    mark->setFixedSize(16, 16);
    googleLabel->addWidget(mark, 0, Qt::AlignVCenter);
    auto* googleText =
        new ZRText(withDirectionMark(ui("Sign in with Google")), ZRTextStyle::body, ZRColor::ink);
    // The label lies on top of the button, so mouse events must pass through it or a click on the
    // words would not reach the button.
    googleText->setAttribute(Qt::WA_TransparentForMouseEvents);
    googleLabel->addWidget(googleText, 0, Qt::AlignVCenter);
    googleLabel->addStretch(1);
    // The height is the button's own hint but at least 30: a hint of 26 gives 30, a hint of 34
    // stays 34.
    google_->setMinimumHeight(std::max(google_->sizeHint().height(), 30));
    rows->addWidget(google_);

    auto* create = new QHBoxLayout;
    create->setSpacing(4);
    create->addStretch(1);
    create->addWidget(new ZRText(withDirectionMark(ui("New to ZetoReader?")), ZRTextStyle::callout,
                                 ZRColor::inkSecondary));
    createAccount_ = new ZRButton(ui("Create account"), ZRButtonKind::plain, ZRButtonSize::small);
    create->addWidget(createAccount_);
    create->addStretch(1);
    rows->addLayout(create);
    // The card and its content are kept as separate members because refresh() hides the whole card
    // but disables only the content.
    formCard_ = new ZRCard(24, form_);

    // The signed-in card.
    auto* signedIn = new QWidget;
    auto* signedInRow = new QHBoxLayout(signedIn);
    signedInRow->setContentsMargins(0, 0, 0, 0);
    signedInRow->setSpacing(12);
    signedInRow->addWidget(makeSetupIconBadge(QStringLiteral("person.crop.circle.badge.checkmark"),
                                              ZRBadgeTone::success));
    // Starts empty; refresh() fills it from the model.
    signedInText_ = new ZRText(QString(), ZRTextStyle::headline, ZRColor::ink);
    signedInText_->setWraps(true);
    signedInRow->addWidget(signedInText_, 1);
    signedInCard_ = new ZRCard(16, signedIn);

    // Both cards share one place, as a hidden widget takes no room in a layout. The spacing is 0
    // because the status view brings its own gap of 12 when it has text.
    auto* stack = new QVBoxLayout;
    stack->setSpacing(0);
    stack->addWidget(formCard_);
    stack->addWidget(signedInCard_);
    status_ = new SetupStatusView;
    stack->addWidget(status_);
    column->addLayout(stack);
    column->addWidget(new SetupNote(QStringLiteral("lock.shield"),
                                    ui("On-device voices read entirely on this computer. Cloud "
                                       "voices go through our servers.")));
    // Takes up the spare height, so the content stays at the top of the column.
    column->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SetupColumns(start, SetupBrandPanel::readingPanel(), 264));

    connect(forgot_, &QAbstractButton::clicked, this, [model] { model->openForgotPassword(); });
    connect(google_, &QAbstractButton::clicked, this, [model] { model->signInWithGoogle(); });
    connect(createAccount_, &QAbstractButton::clicked, this, [model] { model->createAccount(); });
    connect(model, &SetupStepModel::changed, this, &SetupSignInView::refresh);
    // Shows the state the model already has, since the signal only brings later changes. It must
    // come after the widgets are made, because it uses both cards, the fields and the status view
    // without checking them.
    refresh();
}

// Runs once from the constructor and then on each changed signal. The guarded pointer turns null
// when the model is destroyed; the page then keeps what it last showed.
void SetupSignInView::refresh() {
    if (!model_)
        return;
    // Both calls use the same flag with opposite sense, so exactly one card is visible.
    formCard_->setHidden(model_->isSignedIn());
    signedInCard_->setHidden(!model_->isSignedIn());
    signedInText_->setText(withDirectionMark(model_->signedInText()));
    // Disabling the container disables the fields and buttons inside it too, so no second request
    // can be started from the form while one is running. The status view lies outside and stays
    // enabled.
    form_->setEnabled(!model_->isBusy());
    email_->refresh();
    password_->refresh();
    status_->setStatus(model_->status());
}

}  // namespace zeto
