#pragma once
#include <QList>
#include <QMap>
#include <QSet>

#include "platform/x11/FrontApplication.h"

namespace zeto::x11 {

// A desktop whose front window and application the test sets; `activate` plays the activation
// notification.
class FakeFrontApplication final : public FrontApplication {
public:
    FrontWindow window;
    std::optional<RunningApplication> application;
    // What was asked to become active, and the windows the server shows.
    QList<RunningApplication> activationRequests;
    QSet<quint32> viewable;

    FrontWindow frontWindow() override { return window; }
    std::optional<RunningApplication> frontApplication() override { return application; }
    quint64 addActivationObserver(ActivationObserver observer) override {
        observers_.insert(++next_, std::move(observer));
        return next_;
    }
    void removeActivationObserver(quint64 registration) override {
        observers_.remove(registration);
    }
    bool activateApplication(const RunningApplication& app) override {
        activationRequests.append(app);
        return true;
    }
    bool isViewable(quint32 w) override { return viewable.contains(w); }
    // Makes `app` the front application and tells the observers.
    void activate(const RunningApplication& app) {
        application = app;
        const auto observers = observers_;
        for (const auto& observer : observers) observer(app);
    }
    qsizetype observerCount() const { return observers_.size(); }

private:
    QMap<quint64, ActivationObserver> observers_;
    quint64 next_ = 0;
};

}  // namespace zeto::x11
