#include "setup/PlayerSizePreview.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "designkit/ZRLayout.h"
#include "foundation/Localization.h"
#include "player/PlayerInfo.h"
#include "player/PlayerPillModel.h"
#include "player/PlayerPillView.h"
#include "speech/SpeedFormat.h"

namespace zeto {
namespace {

constexpr int kStageSide = 4;
constexpr int kStageEnd = 8;
// Less of a voice's name than this says nothing: such a player keeps the name and scrolls.
constexpr qreal kShortestVoiceName = 48;

}  // namespace

PlayerSizePreview::PlayerSizePreview(const AppSettings& settings, int width, QWidget* parent)
    : QScrollArea(parent),
      model_(std::make_unique<PlayerPillModel>()),
      installed_(VoiceInfo::installedVoices()) {
    model_->setIsReading(true);
    model_->setCanSeek(true);
    model_->setProgress(0.35);
    auto* stage = new QWidget;
    stage->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(stage);
    row->setContentsMargins(kStageSide, kStageEnd, kStageSide, kStageEnd);
    pill_ = new PlayerPillView(model_.get());
    pill_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pill_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(pill_, 0, Qt::AlignCenter);
    setWidget(stage);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setFixedWidth(width);
    setAccessibleName(localizedString(QStringLiteral("The player, at the size you have chosen")));
    setSettings(settings);
}

PlayerSizePreview::~PlayerSizePreview() = default;

void PlayerSizePreview::setSettings(const AppSettings& settings) {
    model_->setScale(settings.playbackControlsScale);
    // The voice the player would name: one of this computer's, never a made-up one.
    model_->setVoiceName(PlayerInfo::voiceNameOf(settings.ttsEngine, settings, installed_));
    model_->setSpeed(
        SpeedFormat::multiplier(settings.ttsEngine, settings.speechRateFor(settings.ttsEngine)));
    // Below Large the player fits its frame: the stage's sides give way first, then a long voice
    // name, shortened at a word boundary as the player shortens it. A player that would keep too
    // little of the name keeps all it shows anywhere else, and scrolls.
    pill_->setVoiceNameWidth(PlayerPillView::kVoiceNameWidth);
    const int over = pill_->sizeHint().width() - width();
    if (over > 0 && pill_->voiceNameText()) {
        const qreal fitted = (pill_->voiceNameText()->width() - over) / model_->scale();
        if (fitted >= kShortestVoiceName)
            pill_->setVoiceNameWidth(std::floor(fitted));
    }
    const int spare = width() - pill_->sizeHint().width();
    const int side = std::clamp(spare / 2, 0, kStageSide);
    widget()->layout()->setContentsMargins(side, kStageEnd, side, kStageEnd);
    widget()->adjustSize();
    const int bar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
    setFixedHeight(widget()->sizeHint().height() + bar);
}

}  // namespace zeto
