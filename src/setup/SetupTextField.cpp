/*
 * Builds a captioned line edit and keeps it in step with a binding. Typing goes out through
 * text_.set, and refresh() brings the owner's text in through text_.get. The owner must call
 * refresh() after changing the text itself, as nothing here watches for that.
 */
#include "setup/SetupTextField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "account/FormInputStyle.h"
#include "designkit/ZRText.h"
#include "foundation/TextDirection.h"

namespace zeto {
namespace {

// Return in a field that has its own answer goes to the field, before the window's shortcut for
// the footer's main button.
class ReturnToField : public QObject {
public:
    using QObject::QObject;

protected:
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary press instead of matching
    // it to a shortcut. That press isn't filtered, so the line edit still emits returnPressed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

SetupTextField::SetupTextField(const QString& label, const QString& placeholder,
                               ZRBinding<QString> text, bool isSecure, ContentType contentType,
                               std::function<void()> onSubmit, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), field_(new QLineEdit) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption =
        new ZRText(withDirectionMark(label), ZRTextStyle::caption, ZRColor::inkSecondary);
    caption->setAccessibleName(QString());
    column->addWidget(caption);
    field_->setPlaceholderText(placeholder);
    field_->setEchoMode(isSecure ? QLineEdit::Password : QLineEdit::Normal);
    field_->setAccessibleName(label);
    field_->setMinimumHeight(30);
    // Addresses and passwords read left to right in either interface language.
    field_->setLayoutDirection(Qt::LeftToRight);
    if (contentType != ContentType::none)
        field_->setInputMethodHints(
            Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText |
            (contentType == ContentType::password ? Qt::ImhHiddenText : Qt::ImhNone));
    applyFormInputStyle(field_);
    column->addWidget(field_);
    refresh();
    // textEdited comes from the user's typing and not from setText(), so refresh() never writes
    // back to the owner.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (text_.set)
            text_.set(typed);
    });
    // Without an answer of its own the field leaves Return to the window's shortcut. The filter is
    // the field's child and is deleted with it.
    if (onSubmit)
        field_->installEventFilter(new ReturnToField(field_));
    connect(field_, &QLineEdit::returnPressed, this, [onSubmit] {
        if (onSubmit)
            onSubmit();
    });
}

void SetupTextField::refresh() {
    const QString current = text_.get ? text_.get() : QString();
    // setText() moves the cursor to the end, which would disturb typing in the middle of the text
    // if the owner refreshes on every edit.
    if (field_->text() != current)
        field_->setText(current);
}

}  // namespace zeto
