#include "foundation/SecretStore.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"

namespace zeto::RuzSelfTest {

void runKeychainSection() {
    printLine(QStringLiteral("\n• Keychain (#24 updates)"));
    // The real keychain, under a service of the self-test's own: the user's items stay untouched.
    KeychainSecretStore store(
        systemKeychain(), KeychainSecretStore::applicationService() + QStringLiteral(".selftest"));
    const QString key = QStringLiteral("selftest.keychain");
    store.set(QStringLiteral("hello"), key);
    check(QStringLiteral("round-trips a secret"), store.get(key) == QStringLiteral("hello"));
    store.set(std::nullopt, key);
    check(QStringLiteral("delete clears every backend"), !store.get(key).has_value());

    const KeychainProbeResult backend = probeKeychainBackend(store);
    printLine(QStringLiteral("  backend: ") + keychainProbeName(backend));
    check(QStringLiteral("a keychain is usable at all"),
          backend != KeychainProbeResult::unavailable);
    // The access group is part of the build, so every build counts as entitled: the prompt-free
    // Secret Service must carry the secrets. There is no code signature to compare a team with.
    check(QStringLiteral("entitled build uses the prompt-free keychain"),
          backend == KeychainProbeResult::dataProtection);
}

}  // namespace zeto::RuzSelfTest
