#pragma once
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "designkit/ZRBinding.h"
#include "foundation/AppSettings.h"
#include "foundation/DyslexiaPaneStyle.h"
#include "foundation/ObservationToken.h"
#include "mainwindow/AlertPresenter.h"
#include "player/HotkeyAction.h"
#include "speech/PremiumVoiceCatalog.h"
#include "speech/VoiceInfo.h"

namespace zeto {

class AccountSettingsModel;
class CloudAccount;
class ContactClient;
class FeedbackModel;
class RoutingTTSEngine;
class SettingsStore;
class SpeechSynthesizer;

// The update service's updater, when the application has one (only with an update feed).
class UpdateControlling {
public:
    virtual ~UpdateControlling() = default;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;
    // A check the user asked for; the framework shows its own windows.
    virtual void checkForUpdates() = 0;
};

// Plays the recorded samples of the cloud voices.
class VoiceSampling {
public:
    virtual ~VoiceSampling() = default;
    // Whether the sample of the voice started at the rate.
    virtual bool play(const QString& voiceID, float rate) = 0;
    virtual void stop() = 0;
    // How long the sample that just started lasts at its normal speed; none when unknown.
    virtual std::optional<double> duration() const = 0;
};

// Which list an on-device voice is previewed from.
enum class VoicePreviewRole { hebrew, english, single };

// What the model needs of the rest of the application, each replaceable in tests.
struct SettingsModelServices {
    std::shared_ptr<AlertPresenter> alerts;
    // The installed on-device voices whose language begins with the prefix (all without one).
    std::function<QList<VoiceInfo>(const std::optional<QString>& languagePrefix)> installedVoices;
    // The synthesiser of the preview engine, made on the first preview.
    std::function<std::unique_ptr<SpeechSynthesizer>()> makeSynthesizer;
    std::shared_ptr<VoiceSampling> samples;
    // Brings the application to the front before an update check.
    std::function<void()> activateApplication;

    // The desktop's own: message boxes, installed voices, the espeak synthesiser, sample files.
    static SettingsModelServices standard();
};

// The one model behind every settings screen: mirrors the store's settings, writes every change
// back through the store, and owns voice previews, per-engine rates, hot-key assignment, update
// controls and the confirmations. Main thread only.
class SettingsModel : public QObject {
    Q_OBJECT
public:
    // The sizes the player snaps to ("Small", "Medium", "Large").
    static const QList<double>& playerSizes();
    // "שלום. Hello. כך ZetoReader מקריא טקסט מעורב."
    static const QString& previewSample();
    // When a cloud sample's playing state clears: its length over the playback factor (4 s when
    // unknown, not divided), plus 0.2 s.
    static double cloudPreviewClearDelay(std::optional<double> duration, float rate);

    // The store must outlive the model. `account` is none in a build without an account (then
    // neither window offers the account section); `updates` is none without an update feed.
    SettingsModel(SettingsStore& store, std::shared_ptr<CloudAccount> account,
                  std::shared_ptr<UpdateControlling> updates,
                  std::shared_ptr<ContactClient> contactClient,
                  SettingsModelServices services = SettingsModelServices::standard(),
                  QObject* parent = nullptr);
    ~SettingsModel() override;

    const AppSettings& settings() const { return settings_; }
    std::optional<QString> previewingVoiceID() const { return previewingVoiceID_; }
    std::optional<QDateTime> lastUpdateCheck() const { return lastUpdateCheck_; }
    SettingsStore& store() const { return store_; }
    UpdateControlling* updates() const { return updates_.get(); }

    // The window sheets attach to; default: the application's active window.
    std::function<QWidget*()> anchorWindow;
    // Installed by the owner.
    std::function<void()> onRunSetup;
    std::function<void()> onClearReadingHistory;
    // Starts the application anew; without it the language prompt only says to reopen it.
    std::function<void()> relaunch;
    // Whether the tesseract program with Hebrew and English data is there (asked at each build of
    // the About page).
    std::function<bool()> isHebrewOCRAvailable;

    CloudAccount* account() const { return account_.get(); }
    // Whether the cloud tiers (cloud voices, cloud recognition) can work: only with an account.
    bool offersCloud() const { return account_ != nullptr; }
    // The engine reads speak with: the chosen one, or the on-device one when no cloud is offered.
    TTSEngineKind readingEngine() const;
    // The feedback section's model, and the account section's (only with an account).
    FeedbackModel& feedback() const { return *feedback_; }
    AccountSettingsModel* accountModel() const { return accountModel_.get(); }

    // A two-way binding of one field: reads `settings`, writes that field through the store.
    template <typename T>
    ZRBinding<T> binding(T AppSettings::*field) {
        return {[this, field] { return settings_.*field; },
                [this, field](T value) { setField(field, std::move(value)); }};
    }
    template <typename T>
    void setField(T AppSettings::*field, T value);

    QList<QPair<QString, QString>> fontChoices() const { return readingPaneFontChoices(); }
    std::optional<DyslexiaPaneStyle> dyslexiaStyle() const;

    ZRBinding<AppLanguage> interfaceLanguageBinding();
    void setInterfaceLanguage(AppLanguage language);
    void showLanguageRestartAlert(AppLanguage language);

    QList<VoiceInfo> voices(const std::optional<QString>& language,
                            const std::optional<QString>& selected);
    struct CloudVoices {
        QList<PremiumVoiceCatalog::Voice> voices;
        QString selectedID;
    };
    CloudVoices cloudVoices() const;
    void selectCloudVoice(const QString& voiceID);
    ZRBinding<double> speechRateBinding();
    // The rate of the chosen engine.
    float currentEngineRate() const;

    void previewVoice(const QString& voiceID, VoicePreviewRole role);
    void previewCloudVoice(const QString& voiceID);
    void stopPreview();

    ZRBinding<QColor> customHighlightColor();
    ZRBinding<double> playerScaleBinding();
    // The preset nearest to a scale; the earlier one on equal distance.
    static double nearestPlayerSize(double scale);

    void setHotkey(const Hotkey& hotkey, HotkeyAction action);
    void showShortcutConflict(const Hotkey& hotkey, HotkeyAction conflicting);

    ZRBinding<bool> automaticUpdatesBinding();
    void checkForUpdates();
    void refreshLastUpdateCheck();

    void confirmClearHistory();
    // Application-modal, one "OK" button.
    void showAlert(const QString& title, const QString& message);

    // The preview engine, made now when it does not exist yet.
    RoutingTTSEngine& previewEngine();

signals:
    void settingsChanged();
    void previewingVoiceIDChanged();
    void lastUpdateCheckChanged();
    // A value that lives outside the model (the automatic-update flag) changed.
    void changed();

private:
    void update(const std::function<void(AppSettings&)>& mutate);
    void setPreviewingVoiceID(std::optional<QString> id);
    QWidget* visibleAnchor() const;

    SettingsStore& store_;
    std::shared_ptr<UpdateControlling> updates_;
    SettingsModelServices services_;
    AppSettings settings_;
    std::optional<QString> previewingVoiceID_;
    std::optional<QDateTime> lastUpdateCheck_;
    std::unique_ptr<ObservationToken> observation_;
    QTimer previewClear_;
    std::unique_ptr<RoutingTTSEngine> previewEngine_;
    QHash<QString, QList<VoiceInfo>> voiceCache_;
    std::shared_ptr<CloudAccount> account_;
    std::unique_ptr<FeedbackModel> feedback_;
    std::unique_ptr<AccountSettingsModel> accountModel_;
};

template <typename T>
void SettingsModel::setField(T AppSettings::*field, T value) {
    update([field, value = std::move(value)](AppSettings& s) { s.*field = value; });
}

}  // namespace zeto
