/*
 * Keeps a separate hash for each backend, so an item written to one is not found in the other.
 * Reads, writes and removals share one mutex. It reports itself persistent although its items go
 * with the object, so callers behave as they would with a lasting keychain.
 */
#pragma once
#include <QHash>
#include <QMutex>

#include "platform/keychain/Keychain.h"

namespace zeto {

// Both backends as dictionaries; a backend can be told to refuse writes.
class MemoryKeychain : public Keychain {
public:
    std::optional<QByteArray> read(const QString& service, const QString& account,
                                   KeychainBackend backend) override {
        QMutexLocker lock(&mutex_);
        const auto& items = store(backend);
        // The null character parts service from account: "ab" with "c" and "a" with "bc" stay
        // different keys.
        const auto it = items.constFind(service + QChar(0) + account);
        if (it == items.constEnd()) return std::nullopt;
        return *it;
    }
    bool write(const QByteArray& value, const QString& service, const QString& account,
               KeychainBackend backend) override {
        QMutexLocker lock(&mutex_);
        // A refused write leaves an earlier value in place.
        if (refuseWrites(backend)) return false;
        store(backend).insert(service + QChar(0) + account, value);
        return true;
    }
    void remove(const QString& service, const QString& account, KeychainBackend backend) override {
        QMutexLocker lock(&mutex_);
        store(backend).remove(service + QChar(0) + account);
    }
    bool isPersistent() const override { return true; }

    bool has(const QString& service, const QString& account, KeychainBackend backend) {
        QMutexLocker lock(&mutex_);
        return store(backend).contains(service + QChar(0) + account);
    }

    // write() reads these flags under the mutex but they are set without it, so change them while
    // no other thread is writing.
    bool refuseDataProtectionWrites = false;
    bool refuseLegacyWrites = false;

private:
    // Returns a reference into shared state, so the caller must hold the mutex while using it.
    QHash<QString, QByteArray>& store(KeychainBackend b) {
        return b == KeychainBackend::dataProtection ? dataProtection_ : legacy_;
    }
    bool refuseWrites(KeychainBackend b) const {
        return b == KeychainBackend::dataProtection ? refuseDataProtectionWrites : refuseLegacyWrites;
    }
    QMutex mutex_;
    QHash<QString, QByteArray> dataProtection_;
    QHash<QString, QByteArray> legacy_;
};

}  // namespace zeto
