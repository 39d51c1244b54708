#pragma once
#include <QList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace zeto {

class FeedbackModel;
class ZRButton;
class ZRChip;
class ZRSettingsRow;
class ZRStatusLine;
class ZRText;

// The feedback section's view over its model: the kind of message, the reply address (typed, or
// the signed-in account's), the message, Send and the status line.
class FeedbackSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackSettingsView(FeedbackModel* model, QWidget* parent = nullptr);

    const QList<ZRChip*>& kindChips() const { return kinds_; }
    QLineEdit* emailField() const { return email_; }
    ZRSettingsRow* emailRow() const { return emailRow_; }
    ZRText* repliesLine() const { return replies_; }
    QPlainTextEdit* messageField() const { return message_; }
    ZRButton* sendButton() const { return send_; }
    ZRStatusLine* statusLine() const { return status_; }

private:
    void update();

    FeedbackModel* model_;
    QList<ZRChip*> kinds_;
    QLineEdit* email_;
    ZRSettingsRow* emailRow_;
    ZRText* replies_;
    QPlainTextEdit* message_;
    ZRButton* send_;
    ZRStatusLine* status_;
};

}  // namespace zeto
