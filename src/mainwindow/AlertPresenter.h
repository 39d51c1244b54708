#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/Localization.h"

namespace zeto {

// One alert: its message, the informative text under it, its buttons in order (already
// localised) and which of them, if any, destroys something.
struct Alert {
    enum class Style { informational, warning };
    QString messageText;
    QString informativeText;
    Style style = Style::informational;
    QStringList buttons;
    int destructiveButton = -1;
    // The texts' language when it is not the interface's: the box takes its direction.
    std::optional<AppLanguage> language;
};

// Shows alerts. A sheet attaches to its window only while that window is visible; otherwise the
// alert is application-modal. The response is the index of the chosen button (-1: dismissed).
class AlertPresenter {
public:
    using Response = std::function<void(int button)>;
    virtual ~AlertPresenter() = default;
    virtual void present(const Alert& alert, QWidget* sheetWindow, Response response) = 0;
};

// Message boxes of this desktop, opened without a nested event loop.
class MessageBoxAlertPresenter : public AlertPresenter {
public:
    void present(const Alert& alert, QWidget* sheetWindow, Response response) override;
};

std::shared_ptr<AlertPresenter> makeMessageBoxAlertPresenter();

}  // namespace zeto
