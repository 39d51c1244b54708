/*
 * Supplies voice lists, choices, speeds and previews to the voice pages. Choices go through
 * write(), which updates the shared settings store, copies the result back into settings_ and
 * announces it, so readers of settings_ see the stored state. A preview is marked by
 * previewingID_, which is set when sound starts and cleared by a stop, by the engine's finish
 * callback or by a timer for cloud samples. On-device lists are read once at construction, while
 * cloud lists are built from the catalogue on each request.
 */
#include "setup/SetupVoicesModel.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "foundation/SettingsStore.h"
#include "platform/log/Log.h"
#include "platform/mp3/Mp3FileDuration.h"
#include "setup/SetupPreviewEngine.h"
#include "setup/SetupVoicesView.h"
#include "speech/PremiumVoiceCatalog.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/SpeechRunBuilders.h"
#include "speech/SpeedFormat.h"
#include "speech/VoiceInfo.h"
#include "speech/VoicePersona.h"

namespace zeto {

const QString setupVoicePreviewSentence =
    QStringLiteral(u"שלום. Hello. כך ZetoReader מקריא טקסט מעורב.");

namespace {

SetupVoicesModel::Voice rowOf(const VoiceInfo& info) {
    SetupVoicesModel::Voice voice;
    voice.id = info.id.identifier;
    const auto [name, descriptor] = VoicePersona::forVoice(info);
    voice.name = name;
    if (!descriptor.isEmpty())
        voice.descriptor = descriptor;
    // True only when the persona lookup fell back to the voice's own name and that name is just
    // its language; the view uses this to hide the descriptor.
    voice.descriptorNamesLanguage = descriptor == info.name && info.isNamedForItsLanguage();
    if (info.qualityRank > 1)
        voice.badges = {ZRVoiceBadge::enhanced};
    return voice;
}

QList<SetupVoicesModel::Voice> rowsOf(const QList<VoiceInfo>& infos) {
    QList<SetupVoicesModel::Voice> rows;
    for (const VoiceInfo& info : infos) rows.append(rowOf(info));
    return rows;
}

// The one mapping from a group to its settings field, shared by select() and the on-device
// preview. The result refers into `s`, so it must not outlive it.
std::optional<QString>& voiceField(AppSettings& s, SetupVoicesModel::Group group) {
    using G = SetupVoicesModel::Group;
    switch (group) {
        case G::hebrew:
            return s.hebrewVoiceID;
        case G::english:
            return s.englishVoiceID;
        case G::single:
            return s.singleVoiceID;
        case G::standard:
            return s.premiumMediumVoiceID;
        case G::premium:
            return s.premiumBestVoiceID;
    }
    return s.singleVoiceID;
}

}  // namespace

// The parameter has already been moved into the base class when the members are initialised, so
// they read environment() instead.
SetupVoicesModel::SetupVoicesModel(SetupEnvironment environment, Page page, QObject* parent)
    : SetupStepModel(std::move(environment), parent),
      page_(page),
      settings_(this->environment().settings->settings()),
      samplePlayer_(this->environment().audioOutput) {
    onDeviceVoices_.insert(Group::hebrew,
                           rowsOf(VoiceInfo::visible(VoiceInfo::voices(QStringLiteral("he")),
                                                     settings_.hebrewVoiceID)));
    onDeviceVoices_.insert(Group::english,
                           rowsOf(VoiceInfo::visible(VoiceInfo::voices(QStringLiteral("en")),
                                                     settings_.englishVoiceID)));
    onDeviceVoices_.insert(Group::single, rowsOf(VoiceInfo::visible(VoiceInfo::installedVoices(),
                                                                    settings_.singleVoiceID)));
}

// The members still exist here, so stopPreview() can silence both players and emit `changed`.
SetupVoicesModel::~SetupVoicesModel() {
    stopPreview();
}

std::optional<TTSEngineKind> SetupVoicesModel::speedKind() const {
    switch (page_) {
        case Page::onDevice:
            return TTSEngineKind::onDevice;
        case Page::standard:
            return TTSEngineKind::cloudMedium;
        case Page::premium:
            return TTSEngineKind::cloudBest;
        case Page::engine:
            break;
    }
    return std::nullopt;
}

// Another page may have written to the store since this model took its copy.
void SetupVoicesModel::appear() {
    settings_ = environment().settings->settings();
    announceChange();
}

void SetupVoicesModel::disappear() {
    stopPreview();
}

QWidget* SetupVoicesModel::makeView() {
    return new SetupVoicesView(this);
}

// For cloud voices a persona, where one exists, replaces the catalogue's name and may add a
// descriptor. A persona without an `about` text leaves the descriptor unset.
QList<SetupVoicesModel::Voice> SetupVoicesModel::voices(Group group) const {
    if (group != Group::standard && group != Group::premium)
        return onDeviceVoices_.value(group);
    QList<Voice> rows;
    const ProxyTTSTier tier = group == Group::standard ? ProxyTTSTier::medium : ProxyTTSTier::best;
    for (const PremiumVoiceCatalog::Voice& roster : PremiumVoiceCatalog::voices(tier)) {
        Voice voice;
        voice.id = roster.id;
        voice.name = roster.name;
        if (const std::optional<VoicePersona> persona = VoicePersona::forCloudVoice(roster.id)) {
            voice.name = persona->displayName();
            if (!persona->about.isEmpty())
                voice.descriptor = persona->about;
        }
        rows.append(voice);
    }
    return rows;
}

// Lists of up to three voices are shown whole. A longer collapsed list shows its first three, but
// a chosen voice from further down takes the third place: with A to E and D chosen, the rows are
// A, B, D. With no choice, or one that isn't in the list, they are A, B, C.
QList<SetupVoicesModel::Voice> SetupVoicesModel::visibleVoices(Group group) const {
    const QList<Voice> all = voices(group);
    if (expanded_.contains(group) || all.size() < 4)
        return all;
    QList<Voice> shown = all.mid(0, 3);
    const std::optional<QString> chosen = selectedID(group);
    for (const Voice& voice : all) {
        if (voice.id != chosen)
            continue;
        if (!shown.contains(voice))
            shown[2] = voice;
        break;
    }
    return shown;
}

// The on-device groups return the stored choice as it is, possibly none. The cloud groups always
// name a voice: a missing or unrecognised id falls back to the default, so a row can be marked
// before the user has chosen.
std::optional<QString> SetupVoicesModel::selectedID(Group group) const {
    switch (group) {
        case Group::hebrew:
            return settings_.hebrewVoiceID;
        case Group::english:
            return settings_.englishVoiceID;
        case Group::single:
            return settings_.singleVoiceID;
        case Group::premium: {
            const std::optional<QString>& id = settings_.premiumBestVoiceID;
            for (const PremiumVoiceCatalog::Voice& v :
                 PremiumVoiceCatalog::voices(ProxyTTSTier::best))
                if (id && v.id == *id)
                    return id;
            return QString::fromLatin1(PremiumVoiceCatalog::bestDefault);
        }
        case Group::standard: {
            const std::optional<QString>& id = settings_.premiumMediumVoiceID;
            if (id && (*id == QStringLiteral("he-IL-AvriNeural") ||
                       *id == QStringLiteral("he-IL-HilaNeural")))
                return id;
            return QString::fromLatin1(PremiumVoiceCatalog::mediumHebrewDefault);
        }
    }
    return std::nullopt;
}

// The order matters: the store changes first, then the local copy, then listeners hear of it, so
// what they read from the model is already new.
void SetupVoicesModel::write(const std::function<void(AppSettings&)>& change) {
    environment().settings->update(change);
    settings_ = environment().settings->settings();
    announceChange();
}

void SetupVoicesModel::select(const QString& id, Group group) {
    write([id, group](AppSettings& s) { voiceField(s, group) = id; });
}

void SetupVoicesModel::setSeparateVoices(bool separate) {
    write([separate](AppSettings& s) { s.bilingualEnabled = separate; });
}

void SetupVoicesModel::chooseEngine(TTSEngineKind kind) {
    write([kind](AppSettings& s) { s.ttsEngine = kind; });
}

double SetupVoicesModel::speedMultiplier(TTSEngineKind kind) const {
    return SpeedFormat::multiplier(kind, settings_.speechRateFor(kind));
}

void SetupVoicesModel::setSpeed(double multiplier, TTSEngineKind kind) {
    const float rate = rateForMultiplier(multiplier, kind);
    write([rate, kind](AppSettings& s) { s.setSpeechRateFor(kind, rate); });
}

// Halves the rate interval 32 times, keeping the half that holds the target, which relies on the
// multiplier rising with the rate. The interval shrinks about four billion times, and a target
// outside the range ends at the nearer bound.
float SetupVoicesModel::rateForMultiplier(double target, TTSEngineKind kind) {
    float low = minimumSpeechRate, high = maximumSpeechRate;
    for (int i = 0; i < 32; ++i) {
        const float mid = (low + high) * 0.5f;
        // The on-device curve unstepped, so the search converges on the exact multiplier.
        const double m = kind == TTSEngineKind::onDevice ? SpeedFormat::onDeviceMultiplier(mid)
                                                         : SpeedFormat::multiplier(kind, mid);
        if (m < target)
            low = mid;
        else
            high = mid;
    }
    return (low + high) * 0.5f;
}

// The top is rounded down to one decimal, so 2.37 would give 2.3, a speed the engine can reach.
// The min() keeps the lower bound from passing the rounded upper one.
std::pair<double, double> SetupVoicesModel::speedRange(TTSEngineKind kind) {
    const double lower = SpeedFormat::multiplier(kind, minimumSpeechRate + 0.01f);
    const double upper = std::floor(SpeedFormat::multiplier(kind, maximumSpeechRate) * 10) / 10;
    return {std::min(lower, upper), upper};
}

void SetupVoicesModel::toggleExpanded(Group group) {
    // remove() returns false when the group wasn't expanded, so one lookup serves both directions.
    if (!expanded_.remove(group))
        expanded_.insert(group);
    emit changed();
}

// Can be called at any time: `changed` is emitted only if a preview was marked. A cloud timer
// still pending finds previewingID_ empty and does nothing.
void SetupVoicesModel::stopPreview() {
    if (previewEngine_)
        previewEngine_->stop();
    samplePlayer_.stop();
    if (previewingID_) {
        previewingID_.reset();
        emit changed();
    }
}

// Pressing the voice that is already playing stops it. Otherwise the old preview ends first, and
// the new generation number makes its leftover timer harmless: a timer from generation 1 no longer
// matches 2.
void SetupVoicesModel::preview(const QString& id, Group group) {
    if (previewingID_ == id) {
        stopPreview();
        return;
    }
    stopPreview();
    ++previewGeneration_;
    if (group == Group::standard)
        playCloudSample(id, TTSEngineKind::cloudMedium);
    else if (group == Group::premium)
        playCloudSample(id, TTSEngineKind::cloudBest);
    else
        speakOnDevice(id, group);
}

// Built on the first on-device preview and kept for later ones.
RoutingTTSEngine& SetupVoicesModel::previewEngine() {
    if (!previewEngine_) {
        previewEngine_ = makeSetupPreviewEngine(environment().settings, environment().audioOutput);
        QPointer<SetupVoicesModel> self(this);
        previewEngine_->onFinish = [self] {
            // The mark is cleared on a later pass of the event loop, once the engine's callback
            // has returned. This timer has no context object and can fire after the model is gone,
            // hence the QPointer check.
            QTimer::singleShot(0, [self] {
                if (self && self->previewingID_) {
                    self->previewingID_.reset();
                    emit self->changed();
                }
            });
        };
    }
    return *previewEngine_;
}

// The voice is put into a copy of the settings, so hearing it doesn't choose it. The other
// settings in the copy still shape the runs.
void SetupVoicesModel::speakOnDevice(const QString& id, Group group) {
    AppSettings copy = environment().settings->settings();
    voiceField(copy, group) = id;
    previewingID_ = id;
    emit changed();
    previewEngine().speakRuns(speechRuns(setupVoicePreviewSentence, copy),
                              environment().settings->settings().speechRate);
}

void SetupVoicesModel::playCloudSample(const QString& id, TTSEngineKind kind) {
    const float rate = environment().settings->settings().speechRateFor(kind);
    // On failure nothing is marked as playing: preview() has already cleared the previous mark.
    if (!samplePlayer_.play(id, rate)) {
        QApplication::beep();
        qCCritical(log::app(), "No bundled voice sample for %s", qUtf8Printable(id));
        return;
    }
    previewingID_ = id;
    emit changed();
    const int generation = previewGeneration_;
    // Three seconds stand in when the sample has no file or its length can't be read.
    double length = 3.0;
    if (const std::optional<QString> url = voiceSampleURL(id))
        length = mp3FileDuration(*url).value_or(3.0);
    const double factor = RoutingTTSEngine::playbackFactor(rate);
    QPointer<SetupVoicesModel> self(this);
    // The row's playing mark is cleared by time. The sample's length is divided by the playback
    // factor: 6 seconds at factor 1.5 gives 4000 ms. The generation check keeps this timer from
    // clearing a later preview.
    QTimer::singleShot(int(length / factor * 1000), this, [self, generation] {
        if (self && self->previewGeneration_ == generation && self->previewingID_) {
            self->previewingID_.reset();
            emit self->changed();
        }
    });
}

}  // namespace zeto
