/*
 * Stores text secrets by key, either in a keychain with two backends or in a plain hash in memory.
 * The keychain store prefers the data-protection backend, falls back to the legacy one, and moves
 * a legacy entry over when it is read. A separate probe finds out which backend accepts a write by
 * trying one.
 */
#include "foundation/SecretStore.h"

#include <QStringDecoder>

#include "BuildSettings.h"

namespace zeto {

KeychainSecretStore::KeychainSecretStore(std::shared_ptr<Keychain> keychain, QString service)
    : keychain_(std::move(keychain)), service_(std::move(service)) {}

QString KeychainSecretStore::applicationService() {
    return QString::fromUtf8(build::bundleIdentifier);
}

QString KeychainSecretStore::accessGroup() {
    return QString::fromUtf8(build::signingTeam) + QLatin1Char('.') + applicationService();
}

std::optional<QString> KeychainSecretStore::read(const QString& key, KeychainBackend backend) {
    const std::optional<QByteArray> bytes = keychain_->read(service(), key, backend);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    // Bytes that are not valid UTF-8 count as no entry, rather than being returned with
    // replacement characters.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool KeychainSecretStore::write(const QByteArray& bytes, const QString& key,
                                KeychainBackend backend) {
    // Removed first so that the write does not meet an older entry under the same key; the result
    // tells only whether the write succeeded.
    keychain_->remove(service(), key, backend);
    return keychain_->write(bytes, service(), key, backend);
}

std::optional<QString> KeychainSecretStore::get(const QString& key) {
    if (auto value = read(key, KeychainBackend::dataProtection))
        return value;
    const std::optional<QString> legacy = read(key, KeychainBackend::legacy);
    if (!legacy)
        return std::nullopt;
    // The legacy copy goes only after the new one is written. If the move fails, the value is
    // still returned and the next read tries again.
    if (write(legacy->toUtf8(), key, KeychainBackend::dataProtection))
        keychain_->remove(service(), key, KeychainBackend::legacy);
    return legacy;
}

void KeychainSecretStore::set(const std::optional<QString>& value, const QString& key) {
    // Both backends are cleared first: a legacy entry left behind would come back through the
    // fallback in get() after a deletion.
    keychain_->remove(service(), key, KeychainBackend::dataProtection);
    keychain_->remove(service(), key, KeychainBackend::legacy);
    // An empty text means deletion here, just as no value does.
    if (!value || value->isEmpty())
        return;
    const QByteArray bytes = value->toUtf8();
    // A value that lands in the legacy backend is still found by get(), which then tries to move
    // it.
    if (!write(bytes, key, KeychainBackend::dataProtection))
        write(bytes, key, KeychainBackend::legacy);
}

std::optional<QString> InMemorySecretStore::get(const QString& key) {
    const auto it = store.constFind(key);
    if (it == store.constEnd())
        return std::nullopt;
    return *it;
}

// Unlike the keychain store, this one keeps an empty text as a value; only an absent value removes
// the key.
void InMemorySecretStore::set(const std::optional<QString>& value, const QString& key) {
    if (value)
        store.insert(key, *value);
    else
        store.remove(key);
}

KeychainProbeResult probeKeychainBackend(KeychainSecretStore& store) {
    const QString account = QStringLiteral("diagnostic.backend-probe");
    const QByteArray value = "probe";
    auto clear = [&] {
        store.keychain().remove(store.service(), account, KeychainBackend::dataProtection);
        store.keychain().remove(store.service(), account, KeychainBackend::legacy);
    };
    // Secrets that only live in memory are no keychain at all.
    const bool persistent = store.keychain().isPersistent();
    // Writes a real entry under a key of its own, because only an attempt shows whether the
    // backend accepts one. A store that is not persistent skips both writes and ends as
    // unavailable.
    if (persistent && store.write(value, account, KeychainBackend::dataProtection)) {
        clear();
        return KeychainProbeResult::dataProtection;
    }
    const bool legacy = persistent && store.write(value, account, KeychainBackend::legacy);
    // Runs after a failed write too, so no probe entry is meant to stay behind.
    clear();
    return legacy ? KeychainProbeResult::legacy : KeychainProbeResult::unavailable;
}

QString keychainProbeName(KeychainProbeResult result) {
    switch (result) {
        case KeychainProbeResult::dataProtection:
            return QStringLiteral("data-protection");
        case KeychainProbeResult::legacy:
            return QStringLiteral("legacy");
        case KeychainProbeResult::unavailable:
            return QStringLiteral("unavailable");
    }
    return QStringLiteral("unavailable");
}

}  // namespace zeto
