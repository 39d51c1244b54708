#pragma once
#include <QString>
#include <memory>
#include <optional>

#include "foundation/OCREngineKind.h"
#include "foundation/SettingsStore.h"
#include "foundation/TTSEngineKind.h"

namespace zeto {

class CloudAccount;
class ContactClient;
class Defaults;
class HttpTransport;

namespace UIGallery {

// The stores of one gallery run live in a private folder made for it (never the user's own);
// without one every store fails its rendering.
bool openRunFolder();
// The run's private folder, or "" when it could not be made.
QString runFolder();

struct Scenario {
    QString name;
    TTSEngineKind engine = TTSEngineKind::onDevice;
    OCREngineKind ocr = OCREngineKind::onDevice;
    std::shared_ptr<CloudAccount> account;  // none: no account service
};

// The three settings scenarios, built anew (with new stub accounts) on every call.
QList<Scenario> scenarios();

// The emptied defaults suite "zetoreader.ui-gallery.<name>" in the run's folder; none without one.
std::unique_ptr<Defaults> freshDefaults(const QString& name);

// A settings store over its own emptied suite, with the scenario's engines and dyslexia mode and
// vowel points on. It owns its defaults.
struct StubSettings {
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<SettingsStore> store;
};
std::optional<StubSettings> stubSettingsStore(const Scenario& scenario);

// An account whose state says signed in (with a made-up address) or signed out, and whose
// session service holds no session, so no token can be had; it never reaches the network.
std::shared_ptr<CloudAccount> stubAccount(bool signedIn);
// A transport that answers every request "not connected" without touching the network.
std::shared_ptr<HttpTransport> offlineTransport();
// The website's contact client over the offline transport.
std::shared_ptr<ContactClient> offlineContactClient();

inline constexpr const char* kStubEmail = "reader@example.invalid";

}  // namespace UIGallery
}  // namespace zeto
