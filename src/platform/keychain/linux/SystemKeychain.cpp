/*
 * Gives the program one keychain that picks its store late. The first operation of any kind tries
 * to load the module, and the outcome holds for the rest of the run: calls go to the module's
 * keychain or, failing that, to memory_. One lasting choice keeps secrets from being split between
 * the two.
 */
#include <mutex>

#include "platform/keychain/Keychain.h"
#include "platform/keychain/linux/KeychainModule.h"
#include "platform/keychain/linux/RunMemoryKeychain.h"
#include "platform/log/Log.h"
#include "platform/paths/AppModules.h"

namespace zeto {
namespace {

// Streamed rather than used as a format, so percent signs in the message print as they are.
void warnFromModule(const QString& message) {
    qCWarning(log::app()).noquote() << message;
}

// Opens the Secret Service module on the first call that needs it; without the module, secrets
// live in memory for this run, as they do when the service itself is unusable.
class ModuleKeychain final : public Keychain {
public:
    std::optional<QByteArray> read(const QString& service, const QString& account,
                                   KeychainBackend backend) override {
        if (Keychain* keychain = loaded())
            return keychain->read(service, account, backend);
        return memory_.read(service, account, backend);
    }

    bool write(const QByteArray& value, const QString& service, const QString& account,
               KeychainBackend backend) override {
        if (Keychain* keychain = loaded())
            return keychain->write(value, service, account, backend);
        return memory_.write(value, service, account, backend);
    }

    void remove(const QString& service, const QString& account, KeychainBackend backend) override {
        if (Keychain* keychain = loaded())
            return keychain->remove(service, account, backend);
        memory_.remove(service, account, backend);
    }

    bool isPersistent() const override {
        // Even this query opens the module, since the answer depends on which store was picked.
        const Keychain* keychain = loaded();
        return keychain && keychain->isPersistent();
    }

private:
    // Threads that arrive together wait for a single attempt, and a failed one is not repeated.
    // Null tells the caller to use memory_.
    Keychain* loaded() const {
        std::call_once(opened_, [this] {
            void* open = nullptr;
            QString error;
            if (paths::openAppModule(QStringLiteral("libzeto-keychain.so"),
                                     QStringLiteral(ZETO_KEYCHAIN_MODULE_PATH),
                                     {{"zetoKeychainOpen", &open}}, error)) {
                module_.reset(reinterpret_cast<ZetoKeychainOpener>(open)(warnFromModule));
                return;
            }
            qCWarning(log::app(),
                      "Keychain: the Secret Service cannot be used (%s); secrets are kept in "
                      "memory for this run and will not survive a relaunch.",
                      qUtf8Printable(error));
        });
        return module_.get();
    }

    // Mutable because the const isPersistent() may be the call that triggers loading.
    mutable std::once_flag opened_;
    mutable std::unique_ptr<Keychain> module_;
    RunMemoryKeychain memory_;
};

}  // namespace

std::shared_ptr<Keychain> systemKeychain() {
    // Callers share this one object; creating it does not open the module yet.
    static std::shared_ptr<Keychain> keychain = std::make_shared<ModuleKeychain>();
    return keychain;
}

}  // namespace zeto
