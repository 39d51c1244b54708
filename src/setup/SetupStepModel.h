#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "setup/SetupEnvironment.h"

namespace zeto {

// The model behind one wizard page: what the footer's buttons read and whether they work, the
// page's work when the primary button is pressed, and the page's view. Subclasses announce their
// own changes through `changed`; the base class announces nothing. Main thread.
class SetupStepModel : public QObject {
    Q_OBJECT
public:
    explicit SetupStepModel(SetupEnvironment environment, QObject* parent = nullptr);
    ~SetupStepModel() override;

    const SetupEnvironment& environment() const { return environment_; }

    // The page's state changed: the controller refreshes the step bar and Back.
    std::function<void()> onStateChanged;
    // The page finished its work by itself; the wizard moves on as after the primary button.
    std::function<void()> onAdvance;
    // The page ends the wizard as completed.
    std::function<void()> onFinish;
    // The setup window, for what the page presents.
    QPointer<QWidget> hostWindow;

    virtual QString primaryTitle() const;
    virtual bool canContinue() const { return true; }
    // None: no Skip button.
    virtual std::optional<QString> skipTitle() const { return std::nullopt; }
    virtual bool allowsBack() const { return true; }
    // After the page's view is installed, and before the step is left.
    virtual void appear() {}
    virtual void disappear() {}
    // True: the wizard may move on now; false: it moves on later through onAdvance, or stays.
    virtual bool primaryAction() { return true; }
    virtual void skipAction() {}
    // The page, owned by the caller.
    virtual QWidget* makeView();

signals:
    void changed();

protected:
    // Tells the footer and the controller.
    void announceChange();

private:
    SetupEnvironment environment_;
};

}  // namespace zeto
