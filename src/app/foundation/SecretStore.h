#pragma once
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "platform/keychain/Keychain.h"

namespace zeto {

// Secrets as strings under string keys; no value (or, in the keychain, an empty one) deletes.
class SecretStoring {
public:
    virtual ~SecretStoring() = default;
    virtual std::optional<QString> get(const QString& key) = 0;
    virtual void set(const std::optional<QString>& value, const QString& key) = 0;
    // False when what is set here is gone after a relaunch.
    virtual bool survivesRelaunch() const = 0;
};

// One generic-password item per key, service = the application's identifier, account = the key.
// Items found only in the legacy backend move to the prompt-free one on first read.
class KeychainSecretStore : public SecretStoring {
public:
    // `service` names the items; self-tests pass a service of their own so that they never touch
    // the application's items.
    explicit KeychainSecretStore(std::shared_ptr<Keychain> keychain = systemKeychain(),
                                 QString service = applicationService());

    std::optional<QString> get(const QString& key) override;
    void set(const std::optional<QString>& value, const QString& key) override;
    bool survivesRelaunch() const override { return keychain_->isPersistent(); }

    std::optional<QString> read(const QString& key, KeychainBackend backend);
    bool write(const QByteArray& bytes, const QString& key, KeychainBackend backend);

    const QString& service() const { return service_; }
    static QString applicationService();
    // The maker's team, a full stop and the application's identifier.
    static QString accessGroup();

    Keychain& keychain() { return *keychain_; }

private:
    std::shared_ptr<Keychain> keychain_;
    QString service_;
};

class InMemorySecretStore : public SecretStoring {
public:
    std::optional<QString> get(const QString& key) override;
    void set(const std::optional<QString>& value, const QString& key) override;
    bool survivesRelaunch() const override { return false; }

    QHash<QString, QString> store;
};

enum class KeychainProbeResult { dataProtection, legacy, unavailable };

// Which backend can hold secrets: writes and deletes a probe item.
KeychainProbeResult probeKeychainBackend(KeychainSecretStore& store);
QString keychainProbeName(
    KeychainProbeResult result);  // "data-protection", "legacy", "unavailable"

}  // namespace zeto
