/*
 * Builds the snapshot of engine, rate and voices that the player shows, and implements the model
 * and view of the speed popover. voiceNameOf finds a display name for an engine, and make gathers
 * those names with the current settings. In the popover, a user's edit runs from the control
 * through setMultiplier to onChange, while a change from the application comes in through sync,
 * which keeps onChange silent. Both emit changed, and the view then refreshes or rebuilds itself.
 */
#include "player/PlayerInfo.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "designkit/ZRFeedback.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSpeedControl.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "speech/PremiumVoiceCatalog.h"
#include "speech/VoicePersona.h"

namespace zeto {

QString engineLabel(TTSEngineKind engine) {
    switch (engine) {
        case TTSEngineKind::onDevice:
            return localizedString(QStringLiteral("On-device (free)"));
        case TTSEngineKind::cloudMedium:
            return localizedString(QStringLiteral("Standard voice"));
        case TTSEngineKind::cloudBest:
            return localizedString(QStringLiteral("Premium voice"));
    }
    return {};
}

// Falls back to the engine's label when no name can be found, as when no voice is chosen or the
// chosen one is not in the installed list or the catalogue.
QString PlayerInfo::voiceNameOf(TTSEngineKind engine, const AppSettings& settings,
                                const QList<VoiceInfo>& installed) {
    if (engine == TTSEngineKind::onDevice) {
        std::optional<QString> id;
        // With two languages enabled, the voice follows the app's language. Otherwise the single
        // voice is used, or the English one if no single voice is set.
        if (settings.bilingualEnabled)
            id = Localization::shared().language == AppLanguage::english ? settings.englishVoiceID
                                                                         : settings.hebrewVoiceID;
        else
            id = settings.singleVoiceID ? settings.singleVoiceID : settings.englishVoiceID;
        if (!id)
            return engineLabel(TTSEngineKind::onDevice);
        for (const VoiceInfo& voice : installed)
            if (voice.id.identifier == *id)
                return VoicePersona::forVoice(voice).first;
        return engineLabel(TTSEngineKind::onDevice);
    }
    const bool medium = engine == TTSEngineKind::cloudMedium;
    const ProxyTTSTier tier = medium ? ProxyTTSTier::medium : ProxyTTSTier::best;
    const QString id = PremiumVoiceCatalog::defaultVoiceID(
        medium ? settings.premiumMediumVoiceID : settings.premiumBestVoiceID, tier);
    for (const PremiumVoiceCatalog::Voice& voice : PremiumVoiceCatalog::voices(tier)) {
        if (voice.id != id)
            continue;
        // A persona has a name for each script, chosen by the app's language. A voice without one
        // keeps its catalogue name.
        if (const auto persona = VoicePersona::forCloudVoice(id))
            return Localization::shared().language == AppLanguage::hebrew ? persona->hebrewName
                                                                          : persona->latinName;
        return voice.name;
    }
    return engineLabel(engine);
}

PlayerInfo PlayerInfo::make(const AppSettings& settings, bool cloudAvailable,
                            const QList<VoiceInfo>& installed) {
    PlayerInfo info;
    info.engine = settings.ttsEngine;
    info.rate = settings.speechRateFor(info.engine);
    info.voiceName = voiceNameOf(info.engine, settings, installed);
    for (const TTSEngineKind engine : allTTSEngineKinds()) {
        // Cloud engines are left out when the cloud is unavailable, except the one in use, so that
        // the menu can still check it. With cloudBest selected and no cloud, cloudMedium is
        // dropped and cloudBest stays.
        if (engine != TTSEngineKind::onDevice && !cloudAvailable && engine != info.engine)
            continue;
        info.voices.append({engine, voiceNameOf(engine, settings, installed)});
    }
    info.readingPaneEnabled = settings.readingPaneEnabled;
    return info;
}

PlayerSpeedModel::PlayerSpeedModel(TTSEngineKind engine, std::optional<QString> note,
                                   double multiplier, QObject* parent)
    : QObject(parent), multiplier_(multiplier), engine_(engine) {
    setNote(std::move(note));
}

void PlayerSpeedModel::setMultiplier(double multiplier) {
    // An unchanged value stops here, so the control and the model cannot keep triggering each
    // other.
    if (multiplier == multiplier_)
        return;
    multiplier_ = multiplier;
    emit changed();
    // onChange is for the user's edits; during sync the value came from the application and must
    // not be sent back to it.
    if (!isSyncing_ && onChange)
        onChange(multiplier_, engine_);
}

void PlayerSpeedModel::setEngine(TTSEngineKind engine) {
    if (engine == engine_)
        return;
    engine_ = engine;
    emit changed();
}

void PlayerSpeedModel::setNote(std::optional<QString> note) {
    if (note == note_)
        return;
    note_ = std::move(note);
    emit changed();
}

void PlayerSpeedModel::sync(TTSEngineKind engine, std::optional<QString> note, double multiplier) {
    isSyncing_ = true;
    // The engine goes first, so the view has rebuilt the control with that engine's range before
    // the new multiplier arrives.
    if (engine_ != engine)
        setEngine(engine);
    // Small differences leave the control where the user put it.
    if (std::abs(multiplier_ - multiplier) > 0.01)
        setMultiplier(multiplier);
    if (note_ != note)
        setNote(std::move(note));
    isSyncing_ = false;
}

PlayerSpeedPopoverView::PlayerSpeedPopoverView(PlayerSpeedModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(16);
    stack->setSizeConstraint(QLayout::SetFixedSize);
    rebuild();
    connect(model, &PlayerSpeedModel::changed, this, &PlayerSpeedPopoverView::rebuild);
}

void PlayerSpeedPopoverView::rebuild() {
    // A change of multiplier alone refreshes the existing control. Replacing it would take it away
    // from a user who is still dragging it.
    if (builtEngine_ == model_->engine() && builtNote_ == model_->note()) {
        if (control_)
            control_->refresh();
        return;
    }
    builtEngine_ = model_->engine();
    builtNote_ = model_->note();
    QLayout* stack = layout();
    removeLayoutItems(stack);
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new ZRText(withDirectionMark(localizedString(QStringLiteral("Reading speed"))),
                              ZRTextStyle::headline, ZRColor::ink, header),
                   0, Qt::AlignBaseline);
    row->addSpacing(16);
    row->addStretch(1);
    row->addWidget(new ZRBadge(model_->engineLabel(), ZRBadgeTone::neutral, std::nullopt, header),
                   0, Qt::AlignVCenter);
    stack->addWidget(header);
    // The slider's range depends on the engine, which is why a change of engine needs a new
    // control and not a refresh.
    const double upper = model_->engine() == TTSEngineKind::onDevice ? 3.9 : 2.0;
    // The control may outlive the model while the popover is being torn down. It then reads 1.0,
    // and its writes are dropped.
    QPointer<PlayerSpeedModel> model(model_);
    control_ =
        new ZRSpeedControl(ZRBinding<double>{[model] { return model ? model->multiplier() : 1.0; },
                                             [model](double value) {
                                                 if (model)
                                                     model->setMultiplier(value);
                                             }},
                           {0.5, upper}, 0.1, {0.8, 1.0, 1.2, 1.5, 2.0, 2.5}, std::nullopt, this);
    stack->addWidget(control_);
    if (const auto note = model_->note()) {
        QString text = *note;
        // U+200F is the right-to-left mark. Placed first, it gives the line a right-to-left
        // direction even if the text starts with a neutral character.
        if (Localization::shared().language == AppLanguage::hebrew)
            text.prepend(QChar(0x200F));
        auto* line = new ZRText(text, ZRTextStyle::callout, ZRColor::inkSecondary, this);
        line->setWraps(true);
        stack->addWidget(line);
    }
}

}  // namespace zeto
