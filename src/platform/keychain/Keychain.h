#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace zeto {

// The two places a generic-password item can live. On this platform the Secret Service is the
// prompt-free (data-protection) keychain; there is no legacy file keychain.
enum class KeychainBackend { dataProtection, legacy };

// Generic-password items addressed by (service, account).
class Keychain {
public:
    virtual ~Keychain() = default;
    virtual std::optional<QByteArray> read(const QString& service, const QString& account,
                                           KeychainBackend backend) = 0;
    // Replaces any item with the same address; false when the backend refused it.
    virtual bool write(const QByteArray& value, const QString& service, const QString& account,
                       KeychainBackend backend) = 0;
    virtual void remove(const QString& service, const QString& account,
                        KeychainBackend backend) = 0;
    // False when items only live in this process's memory and are gone after a relaunch.
    virtual bool isPersistent() const = 0;
};

// The desktop's Secret Service; memory for this run when none is usable (logged once).
std::shared_ptr<Keychain> systemKeychain();

}  // namespace zeto
