#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "designkit/ZRColor.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRSurface.h"

namespace zeto {

class ZRButton;
class ZRText;

enum class ZRBadgeTone { neutral, accent, success, warning, danger };

// A capsule label in a tone, with an optional symbol; never truncated.
class ZRBadge : public QWidget {
    Q_OBJECT
public:
    ZRBadge(const QString& text, ZRBadgeTone tone, std::optional<QString> symbol = std::nullopt,
            QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    static ZRColor textColor(ZRBadgeTone tone);
    static ZRColor fillColor(ZRBadgeTone tone);
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    ZRBadgeTone tone_;
    std::optional<QString> symbol_;
};

// A floating message with its status icon, an optional action and an optional dismiss button.
class ZRToast : public ZRFloatingSurface {
    Q_OBJECT
public:
    ZRToast(const QString& message, ZRStatusKind kind,
            std::optional<QString> actionTitle = std::nullopt, std::function<void()> action = {},
            std::function<void()> onDismiss = {}, QWidget* parent = nullptr);
    ZRButton* actionButton() const { return actionButton_; }
    ZRButton* dismissButton() const { return dismissButton_; }
    ZRText* messageText() const { return message_; }

private:
    ZRText* message_;
    ZRButton* actionButton_ = nullptr;
    ZRButton* dismissButton_ = nullptr;
};

// What a list shows when it has nothing: a symbol, a title, a message and an action.
class ZREmptyState : public QWidget {
    Q_OBJECT
public:
    ZREmptyState(const QString& symbol, const QString& title,
                 std::optional<QString> message = std::nullopt,
                 std::optional<QString> actionTitle = std::nullopt,
                 std::function<void()> action = {}, QWidget* parent = nullptr);
    ZRButton* actionButton() const { return actionButton_; }

private:
    ZRButton* actionButton_ = nullptr;
};

}  // namespace zeto
