#pragma once
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace zeto {

// The pill's controls that open something anchored to themselves.
enum class PlayerChip { speed, voice, more };

inline size_t qHash(PlayerChip chip, size_t seed = 0) {
    return ::qHash(static_cast<int>(chip), seed);
}

// The floating pill's state and the actions it can trigger; the view draws it and calls back.
class PlayerPillModel : public QObject {
    Q_OBJECT
public:
    explicit PlayerPillModel(QObject* parent = nullptr);

    bool isReading() const { return isReading_; }
    bool isPaused() const { return isPaused_; }
    bool canSeek() const { return canSeek_; }
    double scale() const { return scale_; }
    std::optional<double> progress() const { return progress_; }
    double speed() const { return speed_; }
    std::optional<QString> voiceName() const { return voiceName_; }
    bool isSpeedFlashing() const { return isSpeedFlashing_; }

    void setIsReading(bool value);
    void setIsPaused(bool value);
    void setCanSeek(bool value);
    void setScale(double value);
    void setProgress(std::optional<double> value);
    void setSpeed(double value);
    void setVoiceName(std::optional<QString> value);
    void setIsSpeedFlashing(bool value);

    // "Pause", "Resume" or "Read full screen".
    QString playLabel() const;

    std::function<void()> onPlayPause = [] {};
    std::function<void()> onSkipBackward = [] {};
    std::function<void()> onSkipForward = [] {};
    std::function<void()> onReplay = [] {};
    std::function<void()> onClose = [] {};
    std::function<void(PlayerChip)> onChip = [](PlayerChip) {};
    std::function<void()> onDragEnded = [] {};
    std::function<void(double magnification, bool ended)> onMagnify = [](double, bool) {};
    // Each shown chip's frame in the pill's own coordinates (top-left origin, y down).
    QHash<PlayerChip, QRectF> chipFrames;

signals:
    // Any published property changed; the view redraws.
    void changed();

private:
    template <typename T>
    void assign(T& field, const T& value);

    bool isReading_ = false;
    bool isPaused_ = false;
    bool canSeek_ = false;
    double scale_ = 1.0;
    std::optional<double> progress_;
    double speed_ = 1.0;
    std::optional<QString> voiceName_;
    bool isSpeedFlashing_ = false;
};

}  // namespace zeto
