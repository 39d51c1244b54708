/*
 * Builds the feedback form and keeps its widgets in step with a FeedbackModel. Edits and clicks go
 * straight to the model; the model's changed() comes back to update(), which copies the whole
 * state into the widgets. The view keeps no form state of its own, and it holds the model by a
 * plain pointer that it does not delete.
 */
#include "account/FeedbackSettingsView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "account/FeedbackModel.h"
#include "account/FormInputStyle.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRSettings.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"

namespace zeto {
namespace {

QString text(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

// The order of the chips on screen. update() pairs allKinds[i] with kinds_[i], so the chips must
// be created by walking this array.
constexpr FeedbackModel::Kind allKinds[] = {FeedbackModel::Kind::bugReport,
                                            FeedbackModel::Kind::featureIdea,
                                            FeedbackModel::Kind::somethingElse};

// A row that is all one control, edge to edge inside the row's padding.
class WideRow : public ZRRowSeparatorHost {
public:
    // The layout makes this row the parent of the content, which is how update() reaches the row
    // from replies_.
    explicit WideRow(QWidget* content) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        layout->addWidget(content);
    }
};

}  // namespace

FeedbackSettingsView::FeedbackSettingsView(FeedbackModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* form =
        new ZRSettingsSection(text("Tell us"), text("Your app and Linux versions are included."));
    auto* chips = new QWidget;
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    for (FeedbackModel::Kind kind : allKinds) {
        auto* chip = new ZRChip(localizedString(FeedbackModel::kindTitle(kind)), false);
        connect(chip, &ZRChip::clicked, model_, [this, kind] { model_->setKind(kind); });
        chipRow->addWidget(chip);
        kinds_ << chip;
    }
    form->addRow(new ZRSettingsRow(text("Type"), std::nullopt, chips));

    email_ = new QLineEdit;
    email_->setPlaceholderText(text("you@example.com"));
    // An address reads left to right even when the interface runs right to left.
    email_->setLayoutDirection(Qt::LeftToRight);
    email_->setMinimumWidth(220);
    applyFormInputStyle(email_);
    emailRow_ = new ZRSettingsRow(text("Email"), text("Enter your email so we can reply."), email_);
    form->addRow(emailRow_);
    replies_ = new ZRText(QString(), ZRTextStyle::callout, ZRColor::inkSecondary);
    replies_->setWraps(true);
    form->addRow(new WideRow(replies_));

    message_ = new QPlainTextEdit;
    message_->setPlaceholderText(text("What's on your mind?"));
    message_->setMinimumHeight(120);
    // Tab moves on to the next control instead of typing a tab into the message.
    message_->setTabChangesFocus(true);
    // The document hands out a copy of its option, so the changed one has to be set back.
    QTextOption paragraphs = message_->document()->defaultTextOption();
    message_->document()->setDefaultTextOption(applyInterfaceDirection(paragraphs));
    applyFormInputStyle(message_);
    form->addRow(new WideRow(message_));
    layout->addWidget(form);

    send_ = new ZRButton(text("Send"), ZRButtonKind::primary, ZRButtonSize::regular);
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch(1);
    actions->addWidget(send_);
    layout->addLayout(actions);

    status_ = new ZRStatusLine(ZRStatusKind::idle, QString(), true, this);
    layout->addWidget(status_);
    layout->addStretch(1);

    // textEdited fires for typing but not for setText(), so filling the field in update() does not
    // come back as an edit.
    connect(email_, &QLineEdit::textEdited, model_, &FeedbackModel::setEmail);
    // textChanged also fires for setPlainText(). That echo carries the text the model already has,
    // and setMessage() drops it.
    connect(message_, &QPlainTextEdit::textChanged, model_,
            [this] { model_->setMessage(message_->toPlainText()); });
    connect(send_, &ZRButton::clicked, model_, &FeedbackModel::send);
    connect(model_, &FeedbackModel::changed, this, &FeedbackSettingsView::update);
    // The first fill, since the model may have changed before this view connected to it.
    update();
}

// Hides QWidget::update() in this class: it copies model state and does not ask for a repaint.
void FeedbackSettingsView::update() {
    for (int i = 0; i < kinds_.size(); ++i) {
        kinds_[i]->setSelected(allKinds[i] == model_->kind());
        kinds_[i]->setEnabled(!model_->isSending());
    }
    const std::optional<QString> known = model_->knownEmail();
    emailRow_->setVisible(!known);
    // Hides the whole row around the text, not just the label, so no empty padding is left where
    // the email row takes over.
    replies_->parentWidget()->setVisible(known.has_value());
    if (known)
        replies_->setText(withDirectionMark(formatted(
            text("Replies go to %@."), {isolated(*known)})));
    // Written only when different: setting the text on each keystroke would move the cursor to the
    // end and drop the undo history. The same holds for the message below.
    if (email_->text() != model_->email())
        email_->setText(model_->email());
    if (message_->toPlainText() != model_->message())
        message_->setPlainText(model_->message());
    email_->setEnabled(!model_->isSending());
    // Read-only rather than disabled, so the text can still be selected while it is being sent.
    message_->setReadOnly(model_->isSending());
    send_->setEnabled(!model_->isSending());
    status_->setStatus(model_->statusKind(), model_->statusText());
}

}  // namespace zeto
