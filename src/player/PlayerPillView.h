#pragma once
#include <QWidget>

#include "player/PlayerPillModel.h"
#include "windows/PinchTracker.h"

namespace zeto {

class PlayerButton;
class PlayerDragView;
class PlayerProgressLine;
class WordBoundaryText;

// The floating player: drag handle, Restart, Previous, play/pause, Next, speed chip, voice
// chip, More and Stop-and-close over a thin progress line, every length times the model's
// scale. Always laid out left to right; holds no state of its own.
class PlayerPillView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerPillView(PlayerPillModel* model, QWidget* parent = nullptr);

    // The widest the voice name may be, in points at scale 1; a longer one is shortened at a word
    // boundary to fit.
    static constexpr qreal kVoiceNameWidth = 120;
    void setVoiceNameWidth(qreal points);
    qreal voiceNameWidth() const { return voiceNameWidth_; }

    QSize sizeHint() const override { return natural_; }
    QSize minimumSizeHint() const override { return natural_; }

    PlayerButton* restartButton() const { return restart_; }
    PlayerButton* previousButton() const { return previous_; }
    PlayerButton* playPauseButton() const { return playPause_; }
    PlayerButton* nextButton() const { return next_; }
    PlayerButton* speedChip() const { return speed_; }
    PlayerButton* voiceChip() const { return voice_; }
    PlayerButton* moreButton() const { return more_; }
    PlayerButton* closeButton() const { return close_; }
    PlayerProgressLine* progressLine() const { return progress_; }
    PlayerDragView* dragArea() const { return dragArea_; }
    PlayerDragView* dragHandle() const { return handle_; }
    QWidget* separator() const { return separator_; }
    WordBoundaryText* voiceNameText() const { return voiceName_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void rebuildVoiceChip();

    PlayerPillModel* model_;
    QSize natural_;
    PlayerDragView* dragArea_;
    PlayerDragView* handle_;
    PlayerButton* restart_;
    PlayerButton* previous_;
    PlayerButton* playPause_;
    PlayerButton* next_;
    QWidget* separator_;
    PlayerButton* speed_;
    PlayerButton* voice_ = nullptr;
    WordBoundaryText* voiceName_ = nullptr;
    QWidget* voiceGlyphs_[2] = {nullptr, nullptr};
    PlayerButton* more_;
    PlayerButton* close_;
    PlayerProgressLine* progress_;
    std::optional<QString> builtVoiceName_;
    double builtVoiceScale_ = 0;
    qreal voiceNameWidth_ = kVoiceNameWidth;
    PinchTracker pinch_;
};

}  // namespace zeto
