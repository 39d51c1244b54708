/*
 * Checks how secrets are stored, moved between two keychain backends and deleted. Most tests put a
 * KeychainSecretStore over an in-memory keychain, plant items in a chosen backend behind the
 * store's back, call the store and then look into the backends directly. The last test does a
 * round trip through the desktop's real service and searches the home directory for the secret in
 * plain text.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include "app/foundation/SecretStore.h"
#include "platform/keychain/fake/MemoryKeychain.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// Each test gets a fresh fixture. The keychain is shared with the store, so a test can plant items
// and refuse writes underneath it; it must be declared before the store, which is initialised from
// it.
struct KeychainStoreTest : ::testing::Test {
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    KeychainSecretStore store{keychain};
    const QString service = KeychainSecretStore::applicationService();
    // Asks the keychain and not the store, because a read through the store can itself move an
    // item between backends.
    bool inDataProtection(const QString& key) {
        return keychain->has(service, key, KeychainBackend::dataProtection);
    }
    bool inLegacy(const QString& key) {
        return keychain->has(service, key, KeychainBackend::legacy);
    }
};

TEST_F(KeychainStoreTest, NothingAndEmptyBothDeleteFromEveryBackend) {
    for (const std::optional<QString>& cleared :
         {std::optional<QString>(), std::optional<QString>(QString())}) {
        store.set(QStringLiteral("v"), QStringLiteral("k"));
        // Planted after the set above, since setting a value removes the legacy copy. Now both
        // backends hold "k" and one clearing call has to empty both.
        keychain->write("old", service, QStringLiteral("k"), KeychainBackend::legacy);
        store.set(cleared, QStringLiteral("k"));
        EXPECT_FALSE(inDataProtection(QStringLiteral("k")));
        EXPECT_FALSE(inLegacy(QStringLiteral("k")));
        EXPECT_EQ(store.get(QStringLiteral("k")), std::nullopt);
    }
}

TEST_F(KeychainStoreTest, LegacyItemMovesToDataProtectionOnRead) {
    keychain->write(QStringLiteral(u"sécret").toUtf8(), service, QStringLiteral("k"),
                    KeychainBackend::legacy);
    EXPECT_EQ(store.get(QStringLiteral("k")), QStringLiteral(u"sécret"));
    EXPECT_TRUE(inDataProtection(QStringLiteral("k")));
    EXPECT_FALSE(inLegacy(QStringLiteral("k")));
}

// The legacy item may go only once its new copy is written; deleting it first would lose the sole
// copy when that write is refused.
TEST_F(KeychainStoreTest, LegacyItemStaysWhenTheMoveFails) {
    keychain->refuseDataProtectionWrites = true;
    keychain->write("v", service, QStringLiteral("k"), KeychainBackend::legacy);
    EXPECT_EQ(store.get(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_TRUE(inLegacy(QStringLiteral("k")));
    // With data protection refusing writes, the probe's own item lands in the legacy backend,
    // which is what it reports.
    EXPECT_EQ(probeKeychainBackend(store), KeychainProbeResult::legacy);
}

TEST_F(KeychainStoreTest, InvalidUtf8ReadsAsAbsentAndIsNotMoved) {
    // The byte 0xff never occurs in UTF-8, so this cannot be decoded. The item is reported as
    // absent but its bytes stay where they were.
    keychain->write(QByteArray("\xff\xfe\x80", 3), service, QStringLiteral("k"),
                    KeychainBackend::legacy);
    EXPECT_EQ(store.get(QStringLiteral("k")), std::nullopt);
    EXPECT_TRUE(inLegacy(QStringLiteral("k")));
    EXPECT_FALSE(inDataProtection(QStringLiteral("k")));
}

// A legacy copy left behind by set could come back as the current value once the newer item was
// gone.
TEST_F(KeychainStoreTest, NewValueLeavesNoStaleCopy) {
    keychain->write("stale", service, QStringLiteral("k"), KeychainBackend::legacy);
    store.set(QStringLiteral("new"), QStringLiteral("k"));
    EXPECT_EQ(store.get(QStringLiteral("k")), QStringLiteral("new"));
    EXPECT_FALSE(inLegacy(QStringLiteral("k")));
}

TEST_F(KeychainStoreTest, ProbeReportsEachBackendAndLeavesNothing) {
    EXPECT_EQ(probeKeychainBackend(store), KeychainProbeResult::dataProtection);
    keychain->refuseDataProtectionWrites = true;
    keychain->refuseLegacyWrites = true;
    EXPECT_EQ(probeKeychainBackend(store), KeychainProbeResult::unavailable);
    // The second probe could write nowhere, so these two checks also show that the first,
    // successful probe removed its item.
    EXPECT_FALSE(inDataProtection(QStringLiteral("diagnostic.backend-probe")));
    EXPECT_FALSE(inLegacy(QStringLiteral("diagnostic.backend-probe")));
}

TEST(InMemorySecretStore, KeepsEmptyStringsAndDeletesOnNothing) {
    InMemorySecretStore store;
    store.set(QString(), QStringLiteral("k"));
    // Unlike the keychain store, where an empty string deletes the item, this store tells empty
    // from absent.
    EXPECT_EQ(store.get(QStringLiteral("k")), QString());
    store.set(std::nullopt, QStringLiteral("k"));
    EXPECT_EQ(store.get(QStringLiteral("k")), std::nullopt);
}

// The desktop's real Secret Service, as `./zeto test` starts it, under a service of this test's
// own: neither the application's items nor the self-test's are touched.
TEST(SecretServiceKeychain, RoundTripsThroughTheRealServiceAndWritesNoFile) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    std::shared_ptr<Keychain> keychain = systemKeychain();
    ASSERT_TRUE(keychain->isPersistent()) << "the test desktop has no Secret Service";
    KeychainSecretStore store(keychain,
                              KeychainSecretStore::applicationService() + QStringLiteral(".test"));
    const QString key = QStringLiteral("test.roundtrip");
    // The Hebrew letters test text outside ASCII, while the ASCII marker, also part of the second
    // value, lets one byte search find either.
    const QString secret = QStringLiteral(u"t0ken-שלום-ZetoUniqueMarker");
    store.set(secret, key);
    EXPECT_EQ(store.get(key), secret);
    store.set(QStringLiteral("second-ZetoUniqueMarker"), key);
    EXPECT_EQ(store.get(key), QStringLiteral("second-ZetoUniqueMarker"));

    // Nothing under the test HOME holds the secret in the clear.
    QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    // The search must come before the item is deleted, while the second value is still stored.
    // Files that cannot be opened are passed over.
    while (files.hasNext()) {
        QFile f(files.next());
        if (f.open(QIODevice::ReadOnly))
            EXPECT_FALSE(f.readAll().contains("ZetoUniqueMarker")) << f.fileName().toStdString();
    }
    store.set(std::nullopt, key);
    EXPECT_EQ(store.get(key), std::nullopt);
}

}  // namespace
