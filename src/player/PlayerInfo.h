#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/AppSettings.h"
#include "foundation/TTSEngineKind.h"
#include "speech/VoiceInfo.h"

namespace zeto {

class ZRSpeedControl;

// One choice of the player's voice menu.
struct PlayerVoiceOption {
    TTSEngineKind engine;
    QString name;
    bool operator==(const PlayerVoiceOption&) const = default;
};

// The player's view of the speech settings.
struct PlayerInfo {
    TTSEngineKind engine = TTSEngineKind::onDevice;
    float rate = 0.5f;
    QString voiceName;
    QList<PlayerVoiceOption> voices;
    bool readingPaneEnabled = true;
    bool operator==(const PlayerInfo&) const = default;

    // `cloudAvailable`: the cloud account is signed in. `installed` are the on-device voices.
    static PlayerInfo make(const AppSettings& settings, bool cloudAvailable,
                           const QList<VoiceInfo>& installed = VoiceInfo::installedVoices());
    static QString voiceNameOf(TTSEngineKind engine, const AppSettings& settings,
                               const QList<VoiceInfo>& installed);
};

// "On-device (free)", "Standard voice" or "Premium voice", localised.
QString engineLabel(TTSEngineKind engine);

// The speed popover's state; an edit of the multiplier reaches `onChange` unless it came in
// through `sync`.
class PlayerSpeedModel : public QObject {
    Q_OBJECT
public:
    PlayerSpeedModel(TTSEngineKind engine, std::optional<QString> note, double multiplier,
                     QObject* parent = nullptr);

    double multiplier() const { return multiplier_; }
    TTSEngineKind engine() const { return engine_; }
    std::optional<QString> note() const { return note_; }
    void setMultiplier(double multiplier);
    void setEngine(TTSEngineKind engine);
    void setNote(std::optional<QString> note);

    void sync(TTSEngineKind engine, std::optional<QString> note, double multiplier);
    QString engineLabel() const { return zeto::engineLabel(engine_); }

    std::function<void(double multiplier, TTSEngineKind engine)> onChange = [](double,
                                                                               TTSEngineKind) {};

signals:
    void changed();

private:
    double multiplier_ = 1.0;
    TTSEngineKind engine_ = TTSEngineKind::onDevice;
    std::optional<QString> note_;
    bool isSyncing_ = false;
};

// "Reading speed" with the engine's badge, the kit's speed control and an optional note.
class PlayerSpeedPopoverView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSpeedPopoverView(PlayerSpeedModel* model, QWidget* parent = nullptr);
    ZRSpeedControl* speedControl() const { return control_; }

private:
    void rebuild();
    PlayerSpeedModel* model_;
    ZRSpeedControl* control_ = nullptr;
    std::optional<TTSEngineKind> builtEngine_;
    std::optional<std::optional<QString>> builtNote_;
};

}  // namespace zeto
