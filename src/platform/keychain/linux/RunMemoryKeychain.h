/*
 * Holds items in one hash behind a mutex and loses them with the object, which isPersistent()
 * tells callers. For the legacy backend a read finds nothing, a write returns false and a removal
 * does nothing.
 */
#pragma once
#include <QHash>
#include <QMutex>

#include "platform/keychain/Keychain.h"

namespace zeto {

// Secrets kept in memory for this run, where no keychain service can keep them; the legacy
// backend holds nothing and takes nothing.
class RunMemoryKeychain final : public Keychain {
public:
    std::optional<QByteArray> read(const QString& service, const QString& account,
                                   KeychainBackend backend) override {
        if (backend == KeychainBackend::legacy)
            return std::nullopt;
        QMutexLocker lock(&mutex_);
        // The null character keeps "ab" with "c" apart from "a" with "bc"; write() and remove()
        // must build the key the same way.
        const auto it = items_.constFind(service + QChar(0) + account);
        if (it == items_.constEnd())
            return std::nullopt;
        return *it;
    }

    bool write(const QByteArray& value, const QString& service, const QString& account,
               KeychainBackend backend) override {
        if (backend == KeychainBackend::legacy)
            return false;
        QMutexLocker lock(&mutex_);
        // Inserting under an existing key replaces its value, as the interface requires.
        items_.insert(service + QChar(0) + account, value);
        return true;
    }

    void remove(const QString& service, const QString& account, KeychainBackend backend) override {
        if (backend == KeychainBackend::legacy)
            return;
        QMutexLocker lock(&mutex_);
        items_.remove(service + QChar(0) + account);
    }

    bool isPersistent() const override { return false; }

private:
    QMutex mutex_;
    QHash<QString, QByteArray> items_;
};

}  // namespace zeto
