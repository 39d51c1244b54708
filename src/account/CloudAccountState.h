#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/foundation/ObservationToken.h"

namespace zeto {

// Whether an account is signed in, and with which e-mail address: readable from any thread under
// its lock; observers hear of every change on the main thread.
class CloudAccountState {
public:
    struct Snapshot {
        bool signedIn = false;
        std::optional<QString> email;
        bool operator==(const Snapshot&) const = default;
    };
    using Observer = std::function<void(const Snapshot&)>;

    explicit CloudAccountState(bool signedIn = false, std::optional<QString> email = std::nullopt);

    Snapshot snapshot() const;
    bool signedIn() const { return snapshot().signedIn; }
    std::optional<QString> email() const { return snapshot().email; }
    void setSignedIn(bool signedIn, const std::optional<QString>& email);

    // Called on the main thread with the state as it was right after each change, while the
    // token lives.
    [[nodiscard]] std::unique_ptr<ObservationToken> observe(Observer observer);

private:
    struct Observers {
        std::mutex mutex;
        quint64 next = 0;
        QHash<quint64, Observer> byId;
    };
    mutable std::mutex mutex_;
    Snapshot snapshot_;
    std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
};

}  // namespace zeto
