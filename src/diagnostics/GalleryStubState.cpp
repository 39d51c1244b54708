/*
 * Supplies the made-up state the renders run on: scenarios, settings suites, accounts and network
 * clients. Suites are files in one private run folder, so openRunFolder must succeed before
 * freshDefaults or stubSettingsStore can return anything. Accounts keep their secrets in memory,
 * and they and the contact client use a transport that fails each request, so no render depends on
 * a server.
 */
#include "diagnostics/GalleryStubState.h"

#include <QFile>

#include "account/CloudAccount.h"
#include "account/CloudAccountState.h"
#include "account/CloudSessionService.h"
#include "account/ContactClient.h"
#include "account/SupabaseAuthClient.h"
#include "foundation/SecretStore.h"
#include "foundation/ServiceEndpoints.h"
#include "platform/defaults/Defaults.h"
#include "platform/http/fake/StubHttpTransport.h"
#include "platform/paths/AppPaths.h"

namespace zeto::UIGallery {
namespace {

// Empty until openRunFolder succeeds, which is how the other functions tell that there is no
// folder.
QString& folder() {
    static QString path;
    return path;
}

}  // namespace

// Later calls keep the first folder; after a failure the path is still empty, so the next call
// tries again.
bool openRunFolder() {
    if (folder().isEmpty())
        folder() = paths::makePrivateFolder(QStringLiteral("ui-gallery"));
    return !folder().isEmpty();
}

QString runFolder() {
    return folder();
}

// Each call makes new accounts. The guest has an account too, only signed out.
QList<Scenario> scenarios() {
    return {{QStringLiteral("local"), TTSEngineKind::onDevice, OCREngineKind::onDevice,
             stubAccount(true)},
            {QStringLiteral("cloud"), TTSEngineKind::cloudBest, OCREngineKind::cloudPremium,
             stubAccount(true)},
            {QStringLiteral("guest"), TTSEngineKind::onDevice, OCREngineKind::onDevice,
             stubAccount(false)}};
}

// Returns null without a run folder or when an old file cannot be removed, so a caller never gets
// stale values.
std::unique_ptr<Defaults> freshDefaults(const QString& name) {
    if (runFolder().isEmpty())
        return nullptr;
    const QString path =
        runFolder() + QStringLiteral("/zetoreader.ui-gallery.") + name + QStringLiteral(".ini");
    // What an earlier opening left there is gone.
    if (QFile::exists(path) && !QFile::remove(path))
        return nullptr;
    return makeSuiteDefaults(path);
}

std::optional<StubSettings> stubSettingsStore(const Scenario& scenario) {
    StubSettings stub;
    stub.defaults = freshDefaults(scenario.name);
    if (!stub.defaults)
        return std::nullopt;
    // The store refers to the suite on the heap, so moving the pair out leaves that reference
    // valid.
    stub.store = std::make_unique<SettingsStore>(*stub.defaults);
    stub.store->update([&](AppSettings& s) {
        s.ttsEngine = scenario.engine;
        s.ocrEngine = scenario.ocr;
        s.dyslexiaModeEnabled = true;
        s.nikudEnabled = true;
    });
    return stub;
}

std::shared_ptr<HttpTransport> offlineTransport() {
    auto transport = std::make_shared<StubHttpTransport>();
    transport->setAnswer(StubHttpTransport::Fail{});
    return transport;
}

std::shared_ptr<ContactClient> offlineContactClient() {
    return std::make_shared<ContactClient>(websiteBaseURL(), offlineTransport());
}

// The signed-in flag and address are set directly in the state, so no sign-in request is needed.
std::shared_ptr<CloudAccount> stubAccount(bool signedIn) {
    auto state = std::make_shared<CloudAccountState>(
        signedIn,
        signedIn ? std::optional<QString>(QString::fromLatin1(kStubEmail)) : std::nullopt);
    auto session = std::make_shared<CloudSessionService>(
        SupabaseAuthClient{authBackendBaseURL(), authBackendAPIKey(), offlineTransport()},
        std::make_shared<InMemorySecretStore>());
    return std::make_shared<CloudAccount>(session, state, std::make_shared<InMemorySecretStore>());
}

}  // namespace zeto::UIGallery
