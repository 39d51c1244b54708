#pragma once
#include <QDateTime>
#include <QObject>

#include "history/HomeActions.h"

namespace zeto {

// The home screen's clock and callbacks. `now` moves only when the main window is shown or
// becomes key (its controller sets it); no timer moves it. Main thread only.
class HomeModel : public QObject {
    Q_OBJECT
public:
    explicit HomeModel(const QDateTime& now = QDateTime::currentDateTime(),
                       HomeActions actions = {}, QObject* parent = nullptr);

    QDateTime now() const { return now_; }
    void setNow(const QDateTime& now);
    const HomeActions& actions() const { return actions_; }
    void setActions(HomeActions actions) { actions_ = std::move(actions); }

signals:
    void nowChanged();

private:
    QDateTime now_;
    HomeActions actions_;
};

}  // namespace zeto
