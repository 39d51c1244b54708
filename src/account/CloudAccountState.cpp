/*
 * Holds the signed-in snapshot and tells observers about changes through the application's event
 * loop. A change made on any thread is stored and posted under one lock, then delivered later with
 * its own copy of the snapshot. The observer table has a separate mutex and shared ownership, so
 * queued deliveries and tokens can refer to it weakly and do nothing once the state is gone.
 */
#include "account/CloudAccountState.h"

#include <QCoreApplication>
#include <algorithm>

namespace zeto {

CloudAccountState::CloudAccountState(bool signedIn, std::optional<QString> email)
    : snapshot_{signedIn, std::move(email)} {}

CloudAccountState::Snapshot CloudAccountState::snapshot() const {
    std::lock_guard lock(mutex_);
    return snapshot_;
}

void CloudAccountState::setSignedIn(bool signedIn, const std::optional<QString>& email) {
    QCoreApplication* app = QCoreApplication::instance();
    // Posted under the lock, so observers hear of the changes in the order they were made.
    std::lock_guard lock(mutex_);
    const Snapshot now{signedIn, email};
    // Setting the same values again stops here, so observers hear of real changes only.
    if (now == snapshot_)
        return;
    snapshot_ = now;
    // Without an application object there is no loop to post to; the snapshot is still updated.
    if (!app)
        return;
    // Ids are captured instead of callbacks. An observer added after this change is not told of
    // it, and one removed before delivery is no longer found.
    QList<quint64> ids;
    {
        std::lock_guard observersLock(observers_->mutex);
        ids = observers_->byId.keys();
    }
    std::sort(ids.begin(), ids.end());  // in the order they were registered
    std::weak_ptr<Observers> observers = observers_;
    QMetaObject::invokeMethod(
        app,
        [observers, ids, now] {
            for (quint64 id : ids) {
                const std::shared_ptr<Observers> live = observers.lock();
                if (!live)
                    return;
                Observer observer;
                {
                    std::lock_guard observersLock(live->mutex);
                    observer = live->byId.value(id);  // gone when its token was dropped
                }
                // Called with the table unlocked, so an observer may register another or drop its
                // own token without deadlock.
                if (observer)
                    observer(now);
            }
        },
        Qt::QueuedConnection);
}

std::unique_ptr<ObservationToken> CloudAccountState::observe(Observer observer) {
    quint64 id = 0;
    {
        std::lock_guard lock(observers_->mutex);
        // Ids grow from 1 and are not reused, which is what makes sorting them give registration
        // order.
        id = ++observers_->next;
        observers_->byId.insert(id, std::move(observer));
    }
    std::weak_ptr<Observers> observers = observers_;
    return std::make_unique<ObservationToken>([observers, id] {
        if (const std::shared_ptr<Observers> live = observers.lock()) {
            std::lock_guard lock(live->mutex);
            live->byId.remove(id);
        }
    });
}

}  // namespace zeto
