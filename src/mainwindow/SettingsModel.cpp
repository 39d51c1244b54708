/*
 * Carries changes from the settings screens to the store and runs the previews and prompts that go
 * with them. A write goes through update to the store, whose observer replaces the local copy and
 * then emits settingsChanged; the bindings read that copy. On-device previews speak through a
 * lazily made engine that reports its own end, while cloud samples have only a timer to end their
 * playing state. Both share one previewing ID, so at most one voice is marked as playing.
 * Callbacks that may arrive late hold a QPointer or use the model as their context object.
 */
#include "mainwindow/SettingsModel.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

#include "account/AccountSettingsModel.h"
#include "account/CloudAccount.h"
#include "account/ContactClient.h"
#include "account/FeedbackModel.h"
#include "designkit/ZRColor.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "foundation/SpeechRate.h"
#include "foundation/TextDirection.h"
#include "highlight/HighlightPolicy.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "recognition/TesseractInstallation.h"
#include "speech/ConnectivityProviding.h"
#include "speech/OnDeviceTTSEngine.h"
#include "speech/ProxyTTSTier.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/SpeechRunBuilders.h"
#include "speech/TTSEngineRegistry.h"
#include "speech/VoiceSamplePlayer.h"

namespace zeto {
namespace {

// Adapts VoiceSamplePlayer to the sampling interface. The duration is none until the wrapped
// player has an underlying audio player, so it is worth asking only after play.
class SampleFilePlayer : public VoiceSampling {
public:
    bool play(const QString& voiceID, float rate) override { return player_.play(voiceID, rate); }
    void stop() override { player_.stop(); }
    std::optional<double> duration() const override {
        if (const AudioFilePlayer* p = player_.player())
            return p->duration();
        return std::nullopt;
    }

private:
    VoiceSamplePlayer player_;
};

bool isCloud(TTSEngineKind kind) {
    return kind != TTSEngineKind::onDevice;
}

}  // namespace

SettingsModelServices SettingsModelServices::standard() {
    SettingsModelServices services;
    services.alerts = makeMessageBoxAlertPresenter();
    services.installedVoices = [](const std::optional<QString>& prefix) {
        return prefix ? VoiceInfo::voices(*prefix) : VoiceInfo::installedVoices();
    };
    services.makeSynthesizer = [] { return makeSpeechSynthesizer(); };
    services.samples = std::make_shared<SampleFilePlayer>();
    services.activateApplication = [] {
        if (QWidget* window = QApplication::activeWindow())
            window->activateWindow();
    };
    return services;
}

const QList<double>& SettingsModel::playerSizes() {
    static const QList<double> sizes = {1.0, 1.5, 2.2};
    return sizes;
}

const QString& SettingsModel::previewSample() {
    static const QString sample = QStringLiteral(u"שלום. Hello. כך ZetoReader מקריא טקסט מעורב.");
    return sample;
}

// A 6 s sample at twice the default rate clears after 6 / 2 + 0.2 = 3.2 s. At four times the
// default the factor is still capped at 2, and a rate of zero or less counts as normal speed. An
// unknown length gives 4.2 s at every rate.
double SettingsModel::cloudPreviewClearDelay(std::optional<double> duration, float rate) {
    double seconds = 4.0;
    if (duration) {
        const double factor = (rate > 0 && defaultSpeechRate > 0)
                                  ? std::clamp<double>(rate / defaultSpeechRate, 0.5, 2.0)
                                  : 1.0;
        seconds = *duration / factor;
    }
    return seconds + 0.2;
}

SettingsModel::SettingsModel(SettingsStore& store, std::shared_ptr<CloudAccount> account,
                             std::shared_ptr<UpdateControlling> updates,
                             std::shared_ptr<ContactClient> contactClient,
                             SettingsModelServices services, QObject* parent)
    : QObject(parent),
      store_(store),
      updates_(std::move(updates)),
      services_(std::move(services)),
      settings_(store.settings()),
      account_(std::move(account)) {
    anchorWindow = [] { return QApplication::activeWindow(); };
    isHebrewOCRAvailable = [] { return zeto::isHebrewOCRAvailable(); };
    // The alert methods call the presenter without a check, so it has to exist from here on. The
    // other services may be empty and are tested at each use.
    if (!services_.alerts)
        services_.alerts = makeMessageBoxAlertPresenter();
    if (updates_)
        lastUpdateCheck_ = updates_->lastUpdateCheckDate();
    QPointer<SettingsModel> self(this);
    // After construction this is the one place that replaces settings_. The copy is stored before
    // the signal goes out, so slots that read settings() see the new values.
    observation_ = store_.observe([self](const AppSettings& settings) {
        if (!self)
            return;
        self->settings_ = settings;
        emit self->settingsChanged();
    });
    feedback_ = std::make_unique<FeedbackModel>(account_, std::move(contactClient));
    if (account_) {
        accountModel_ = std::make_unique<AccountSettingsModel>(account_);
        // The account section's sheets attach where this model's do.
        accountModel_->anchorWindow = [self]() -> QWidget* {
            return self && self->anchorWindow ? self->anchorWindow() : nullptr;
        };
    }
    previewClear_.setSingleShot(true);
    previewClear_.setTimerType(Qt::PreciseTimer);
}

SettingsModel::~SettingsModel() {
    // The callbacks go first because stop could otherwise call back into a model that is being
    // destroyed. Their QPointer guard does not help here: it turns null only in the QObject
    // destructor, which runs after this body.
    if (previewEngine_) {
        previewEngine_->onFinish = nullptr;
        previewEngine_->onError = nullptr;
        previewEngine_->stop();
    }
    if (services_.samples)
        services_.samples->stop();
}

void SettingsModel::update(const std::function<void(AppSettings&)>& mutate) {
    store_.update(mutate);
}

std::optional<DyslexiaPaneStyle> SettingsModel::dyslexiaStyle() const {
    return DyslexiaPaneStyle::from(settings_);
}

// Writes through setInterfaceLanguage instead of the generic field binding, so that a choice in
// the menu also brings up the restart prompt.
ZRBinding<AppLanguage> SettingsModel::interfaceLanguageBinding() {
    return {[this] { return settings_.uiLanguage; },
            [this](AppLanguage language) { setInterfaceLanguage(language); }};
}

void SettingsModel::setInterfaceLanguage(AppLanguage language) {
    // Picking the current language again must not bring up the restart prompt.
    if (settings_.uiLanguage == language)
        return;
    update([language](AppSettings& s) { s.uiLanguage = language; });
    // Shown on the next pass of the event loop, so the control that made the change can finish
    // first. With this as context, the call is dropped if the model is gone by then.
    QTimer::singleShot(0, this, [this, language] { showLanguageRestartAlert(language); });
}

// The prompt is written in the language just chosen, not the one the interface still runs in. With
// relaunch installed it offers a restart as button 0; without it there is a single OK and nothing
// to act on.
void SettingsModel::showLanguageRestartAlert(AppLanguage language) {
    auto text = [language](const char* english) {
        return localizedStringForLanguage(QString::fromUtf8(english), language);
    };
    Alert alert;
    alert.messageText = text("Restart ZetoReader?");
    alert.style = Alert::Style::informational;
    alert.language = language;
    if (!relaunch) {
        alert.informativeText =
            text("Quit and reopen ZetoReader to apply the new interface language.");
        alert.buttons = {text("OK")};
        services_.alerts->present(alert, nullptr, nullptr);
        return;
    }
    alert.informativeText =
        text("The interface language changes when the app restarts. Nothing you've set is lost.");
    alert.buttons = {text("Restart Now"), text("Later")};
    QPointer<SettingsModel> self(this);
    services_.alerts->present(alert, nullptr, [self](int button) {
        // The answer may come much later, so both the model and the relaunch hook are checked
        // again.
        if (self && button == 0 && self->relaunch)
            self->relaunch();
    });
}

QList<VoiceInfo> SettingsModel::voices(const std::optional<QString>& language,
                                       const std::optional<QString>& selected) {
    // The star is the cache key for a request without a language. A list is fetched once per key
    // and kept as long as the model lives, even when it is empty.
    const QString key = language.value_or(QStringLiteral("*"));
    auto it = voiceCache_.find(key);
    if (it == voiceCache_.end()) {
        QList<VoiceInfo> list;
        if (services_.installedVoices)
            list = services_.installedVoices(language);
        it = voiceCache_.insert(key, list);
    }
    // The filter runs on every call, outside the cache, because its result depends on the selected
    // voice, which can change between calls.
    return VoiceInfo::visible(*it, selected);
}

// Every engine other than cloudMedium gets the best tier, the on-device one included.
// selectCloudVoice makes the same split when it writes, and the two must agree or a pick would
// land in the other tier's field.
SettingsModel::CloudVoices SettingsModel::cloudVoices() const {
    const bool medium = settings_.ttsEngine == TTSEngineKind::cloudMedium;
    const ProxyTTSTier tier = medium ? ProxyTTSTier::medium : ProxyTTSTier::best;
    const auto& stored = medium ? settings_.premiumMediumVoiceID : settings_.premiumBestVoiceID;
    return {PremiumVoiceCatalog::voices(tier), PremiumVoiceCatalog::defaultVoiceID(stored, tier)};
}

void SettingsModel::selectCloudVoice(const QString& voiceID) {
    update([voiceID](AppSettings& s) {
        if (s.ttsEngine == TTSEngineKind::cloudMedium)
            s.premiumMediumVoiceID = voiceID;
        else
            s.premiumBestVoiceID = voiceID;
    });
}

// The stored choice is left alone when no cloud is offered; only the answer given here falls back.
TTSEngineKind SettingsModel::readingEngine() const {
    return offersCloud() ? settings_.ttsEngine : TTSEngineKind::onDevice;
}

float SettingsModel::currentEngineRate() const {
    return settings_.speechRateFor(readingEngine());
}

ZRBinding<double> SettingsModel::speechRateBinding() {
    return {[this] { return static_cast<double>(currentEngineRate()); },
            [this](double value) {
                const auto rate = static_cast<float>(value);
                // The engine is resolved when the value is set, so the rate is stored for the same
                // engine that currentEngineRate reads. With a cloud engine stored but no account,
                // both use the on-device rate.
                update([rate, engine = readingEngine()](AppSettings& s) {
                    s.setSpeechRateFor(engine, rate);
                });
            }};
}

RoutingTTSEngine& SettingsModel::previewEngine() {
    if (previewEngine_)
        return *previewEngine_;
    std::unique_ptr<SpeechSynthesizer> synthesizer =
        services_.makeSynthesizer ? services_.makeSynthesizer() : makeSpeechSynthesizer();
    TTSProviderDescriptor onDevice;
    onDevice.kind = TTSEngineKind::onDevice;
    onDevice.engine = std::make_shared<OnDeviceTTSEngine>(std::move(synthesizer));
    onDevice.requiresNetwork = false;
    onDevice.isConfigured = [](const AppSettings&) { return true; };
    // The registry gets the on-device provider and an empty list of others, so this engine has no
    // cloud provider to route to, whatever engine the settings name.
    auto registry = std::make_shared<TTSEngineRegistry>(onDevice, QList<TTSProviderDescriptor>{});
    // The engine reads live settings through this pointer, which relies on the store outliving the
    // model.
    SettingsStore* store = &store_;
    previewEngine_ = std::make_unique<RoutingTTSEngine>(
        registry, [store] { return store->settings(); },
        std::make_shared<AlwaysOnlineConnectivity>(), false);
    QPointer<SettingsModel> self(this);
    previewEngine_->onFinish = [self] {
        if (self)
            self->setPreviewingVoiceID(std::nullopt);
    };
    previewEngine_->onError = [self](const QString& message) {
        if (self)
            self->showAlert(localizedString(QStringLiteral("Preview failed")), message);
    };
    return *previewEngine_;
}

void SettingsModel::setPreviewingVoiceID(std::optional<QString> id) {
    // Without a real change there is no signal, so repeated stops do not make the screens redraw.
    if (previewingVoiceID_ == id)
        return;
    previewingVoiceID_ = std::move(id);
    emit previewingVoiceIDChanged();
}

// Acts as a toggle: a second call for the voice already playing stops it. Otherwise the cloud
// side, both timer and sample, is silenced before the engine speaks.
void SettingsModel::previewVoice(const QString& voiceID, VoicePreviewRole role) {
    if (previewingVoiceID_ == voiceID) {
        stopPreview();
        return;
    }
    previewClear_.stop();
    if (services_.samples)
        services_.samples->stop();
    const float rate = settings_.speechRate;
    // Marked before speaking, so that a finish reported during the speak call still clears it.
    setPreviewingVoiceID(voiceID);
    RoutingTTSEngine& engine = previewEngine();
    switch (role) {
        case VoicePreviewRole::single:
            engine.speak(previewSample(), VoiceID{voiceID}, rate);
            break;
        // The voice under test reads its own script and the stored voice reads the other, so the
        // mixed sample sounds as the pair would. The single role gives the whole sample to one
        // voice.
        case VoicePreviewRole::hebrew:
            engine.speakRuns(splitByScript(previewSample(), voiceID, settings_.englishVoiceID),
                             rate);
            break;
        case VoicePreviewRole::english:
            engine.speakRuns(splitByScript(previewSample(), settings_.hebrewVoiceID, voiceID),
                             rate);
            break;
    }
}

void SettingsModel::previewCloudVoice(const QString& voiceID) {
    if (previewingVoiceID_ == voiceID) {
        stopPreview();
        return;
    }
    previewEngine().stop();
    const float rate = currentEngineRate();
    // Nothing is marked as playing unless the sample really started; a missing sampler and a voice
    // without a sample end in the same alert.
    if (!services_.samples || !services_.samples->play(voiceID, rate)) {
        showAlert(localizedString(QStringLiteral("Preview failed")),
                  localizedString(QStringLiteral(
                      "This voice has no bundled sample yet. Reading aloud still works.")));
        return;
    }
    setPreviewingVoiceID(voiceID);
    // Asked after play, since the duration belongs to the sample that just started.
    const double delay = cloudPreviewClearDelay(services_.samples->duration(), rate);
    // Drops the handler of the previous preview; otherwise each preview would add one more
    // connection to the same timer.
    previewClear_.disconnect();
    connect(&previewClear_, &QTimer::timeout, this, [this, voiceID] {
        // The timer can outlive its preview, for example after stopPreview. The comparison then
        // fails and the newer state is left alone.
        if (previewingVoiceID_ == voiceID)
            setPreviewingVoiceID(std::nullopt);
    });
    previewClear_.start(static_cast<int>(std::lround(delay * 1000)));
}

void SettingsModel::stopPreview() {
    previewEngine().stop();
    if (services_.samples)
        services_.samples->stop();
    setPreviewingVoiceID(std::nullopt);
}

ZRBinding<QColor> SettingsModel::customHighlightColor() {
    return {[this] { return HighlightPolicy::color(settings_.highlightColorHex).current(); },
            [this](QColor color) { setField(&AppSettings::highlightColorHex, hexString(color)); }};
}

// The strict comparison keeps the earlier size on a tie: 1.25 lies 0.25 from both 1.0 and 1.5 and
// gives 1.0, while 1.9 gives 2.2.
double SettingsModel::nearestPlayerSize(double scale) {
    double best = playerSizes().first();
    for (double size : playerSizes())
        if (std::abs(size - scale) < std::abs(best - scale))
            best = size;
    return best;
}

// Only reading snaps to a preset. A stored 1.9 shows as 2.2 but stays 1.9 in the store until a
// value is set.
ZRBinding<double> SettingsModel::playerScaleBinding() {
    return {[this] { return nearestPlayerSize(settings_.playbackControlsScale); },
            [this](double value) { setField(&AppSettings::playbackControlsScale, value); }};
}

void SettingsModel::setHotkey(const Hotkey& hotkey, HotkeyAction action) {
    // On a conflict the store is not touched, so the old shortcut stays. The alert waits for the
    // next event loop pass, after the control that called has returned.
    if (const auto other = HotkeyActions::conflict(hotkey, settings_, action)) {
        const HotkeyAction conflicting = *other;
        QTimer::singleShot(
            0, this, [this, hotkey, conflicting] { showShortcutConflict(hotkey, conflicting); });
        return;
    }
    update([hotkey, action](AppSettings& s) { hotkeyField(s, action) = hotkey; });
}

void SettingsModel::showShortcutConflict(const Hotkey& hotkey, HotkeyAction conflicting) {
    showAlert(localizedString(QStringLiteral("Shortcut Already in Use")),
              formatted(localizedString(QStringLiteral(
                            u"%@ is already the shortcut for “%@”. Pick a different combination.")),
                        {leftToRightIsolated(hotkey.displayString()), title(conflicting)}));
}

ZRBinding<bool> SettingsModel::automaticUpdatesBinding() {
    return {[this] { return updates_ && updates_->automaticallyChecksForUpdates(); },
            [this](bool on) {
                if (updates_)
                    updates_->setAutomaticallyChecksForUpdates(on);
                // This flag lives in the updater, not in the settings, so settingsChanged would
                // not announce it.
                emit changed();
            }};
}

void SettingsModel::checkForUpdates() {
    if (updates_) {
        if (services_.activateApplication)
            services_.activateApplication();
        updates_->checkForUpdates();
    }
    // The updater interface has no completion callback, so the date is simply read again after two
    // seconds. Without an updater this yields no date, and the signal is still sent.
    QTimer::singleShot(2000, Qt::PreciseTimer, this, [this] { refreshLastUpdateCheck(); });
}

void SettingsModel::refreshLastUpdateCheck() {
    lastUpdateCheck_ = updates_ ? updates_->lastUpdateCheckDate() : std::nullopt;
    emit lastUpdateCheckChanged();
}

// A hidden window counts as none, so the alert is presented without a parent instead of attaching
// to something the user cannot see.
QWidget* SettingsModel::visibleAnchor() const {
    QWidget* window = anchorWindow ? anchorWindow() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

void SettingsModel::confirmClearHistory() {
    Alert alert;
    alert.messageText = localizedString(QStringLiteral("Clear your reading history?"));
    alert.informativeText = localizedString(QStringLiteral(
        "This deletes every saved reading and this week's totals from this computer. You can't "
        "undo this."));
    alert.style = Alert::Style::warning;
    alert.buttons = {localizedString(QStringLiteral("Clear History")),
                     localizedString(QStringLiteral("Cancel"))};
    // This index, the order of the buttons above and the test for 0 in the callback belong
    // together; reordering the buttons means changing all three. The model deletes nothing itself
    // but calls the owner's hook.
    alert.destructiveButton = 0;
    QPointer<SettingsModel> self(this);
    services_.alerts->present(alert, visibleAnchor(), [self](int button) {
        if (self && button == 0 && self->onClearReadingHistory)
            self->onClearReadingHistory();
    });
}

void SettingsModel::showAlert(const QString& title, const QString& message) {
    Alert alert;
    alert.messageText = title;
    alert.informativeText = message;
    alert.buttons = {localizedString(QStringLiteral("OK"))};
    services_.alerts->present(alert, nullptr, nullptr);
}

}  // namespace zeto
