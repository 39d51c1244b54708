#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include "designkit/ZRVoiceRow.h"
#include "foundation/AppSettings.h"
#include "setup/SetupStepModel.h"
#include "speech/VoiceSamplePlayer.h"

namespace zeto {

class RoutingTTSEngine;

// The sentence every on-device preview speaks: Hebrew, an English word, Hebrew around the name.
extern const QString setupVoicePreviewSentence;

// The four voice pages: on-device voices, standard and premium cloud voices (each with its speed
// row) and the default engine. Every choice is written to the settings at once; previews speak
// on-device voices and play the cloud voices' bundled samples, never the network.
class SetupVoicesModel : public SetupStepModel {
    Q_OBJECT
public:
    enum class Page { onDevice, standard, premium, engine };
    enum class Group { hebrew, english, single, standard, premium };
    struct Voice {
        QString id;
        QString name;
        std::optional<QString> descriptor;
        QList<ZRVoiceBadge> badges;
        // The descriptor is the engine's English name of the voice's language and region.
        bool descriptorNamesLanguage = false;
        bool operator==(const Voice&) const = default;
    };

    SetupVoicesModel(SetupEnvironment environment, Page page, QObject* parent = nullptr);
    ~SetupVoicesModel() override;

    Page page() const { return page_; }
    const AppSettings& settings() const { return settings_; }
    const QSet<Group>& expanded() const { return expanded_; }
    const std::optional<QString>& previewingID() const { return previewingID_; }
    int previewGeneration() const { return previewGeneration_; }
    // The page's speed row's engine; none on the engine page.
    std::optional<TTSEngineKind> speedKind() const;

    void appear() override;
    void disappear() override;
    QWidget* makeView() override;

    QList<Voice> voices(Group group) const;
    QList<Voice> visibleVoices(Group group) const;
    std::optional<QString> selectedID(Group group) const;
    void select(const QString& id, Group group);
    void setSeparateVoices(bool separate);
    void chooseEngine(TTSEngineKind kind);
    double speedMultiplier(TTSEngineKind kind) const;
    void setSpeed(double multiplier, TTSEngineKind kind);
    void toggleExpanded(Group group);
    void preview(const QString& id, Group group);
    void stopPreview();

    // The rate whose shown multiplier is `target`, by bisection.
    static float rateForMultiplier(double target, TTSEngineKind kind);
    // The slider's bounds for an engine.
    static std::pair<double, double> speedRange(TTSEngineKind kind);
    // The sample player, for tests.
    VoiceSamplePlayer& samplePlayer() { return samplePlayer_; }

private:
    void write(const std::function<void(AppSettings&)>& change);
    void speakOnDevice(const QString& id, Group group);
    void playCloudSample(const QString& id, TTSEngineKind kind);
    RoutingTTSEngine& previewEngine();

    Page page_;
    AppSettings settings_;
    QSet<Group> expanded_;
    std::optional<QString> previewingID_;
    QHash<Group, QList<Voice>> onDeviceVoices_;
    VoiceSamplePlayer samplePlayer_;
    int previewGeneration_ = 0;
    std::shared_ptr<RoutingTTSEngine> previewEngine_;
};

inline size_t qHash(SetupVoicesModel::Group group, size_t seed = 0) {
    return ::qHash(static_cast<int>(group), seed);
}

}  // namespace zeto
