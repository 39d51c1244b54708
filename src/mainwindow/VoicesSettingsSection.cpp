/*
 * Builds the Voices page out of the current settings and registers the callbacks that keep it up
 * to date. build() chooses the structure: one cloud list, one on-device list, or a Hebrew and an
 * English list, followed by the speed slider. shapeKey() turns the engine and the bilingual
 * setting into a string that identifies that structure. Inside a structure, the functions passed
 * to onRefresh() read the model again and push voices, selection and preview state into the
 * existing widgets, while the user's choices go back through bindings and callbacks. The static
 * functions turn voices and rates into rows and text.
 */
#include "mainwindow/VoicesSettingsSection.h"

#include "designkit/ZRSettings.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "foundation/SpeechRate.h"
#include "mainwindow/SettingsChoice.h"
#include "mainwindow/SettingsModel.h"
#include "mainwindow/SettingsSlider.h"
#include "speech/SpeedFormat.h"
#include "speech/VoicePersona.h"

namespace zeto {
namespace {

// Takes a plain UTF-8 literal, so tables such as the list specs in build() can hold const char*
// and be translated when used.
QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

// Defined by exclusion: a newly added engine kind counts as cloud until this test says otherwise.
bool isCloud(TTSEngineKind kind) {
    return kind != TTSEngineKind::onDevice;
}

QString engineSubtitle(TTSEngineKind kind) {
    switch (kind) {
        case TTSEngineKind::onDevice:
            return ui("Private, offline and free.");
        case TTSEngineKind::cloudMedium:
            return ui("Natural Hebrew voices in the cloud.");
        case TTSEngineKind::cloudBest:
            return ui("Our most natural voices, best for Hebrew.");
    }
    // The switch has no default, so a compiler can warn about a kind it misses; this line covers a
    // value outside the cases.
    return {};
}

}  // namespace

SettingsVoiceItem VoicesSettingsSection::item(const VoiceInfo& voice) {
    const auto [name, detail] = VoicePersona::forVoice(voice);
    SettingsVoiceItem row;
    row.id = voice.id.identifier;
    row.name = name;
    // An empty detail leaves the descriptor unset, which is different from a descriptor with no
    // text.
    if (!detail.isEmpty())
        row.descriptor = detail;
    // Both tests are needed. A voice may be named for its language while the row shows a persona's
    // description instead, and then the descriptor names no language.
    row.descriptorNamesLanguage = detail == voice.name && voice.isNamedForItsLanguage();
    // Rank 1 and below get no badge; rank 2 is the first that does.
    if (voice.qualityRank > 1)
        row.badges = {ZRVoiceBadge::enhanced};
    return row;
}

SettingsVoiceItem VoicesSettingsSection::cloudItem(const QString& id, const QString& rosterName) {
    SettingsVoiceItem row;
    row.id = id;
    // A known persona replaces the roster's name altogether. Without one, the row has that name
    // and no descriptor.
    if (const auto persona = VoicePersona::forCloudVoice(id)) {
        row.name = persona->displayName();
        if (!persona->about.isEmpty())
            row.descriptor = persona->about;
    } else {
        row.name = rosterName;
    }
    return row;
}

// U+2066 and U+2069 isolate the text as left-to-right. Without them, surrounding Hebrew could move
// the × to the other side of the number.
QString VoicesSettingsSection::rateReadout(double multiplier) {
    return QStringLiteral(u"\u2066") + SpeedFormat::multiplierText(multiplier) +
           QStringLiteral(u"×\u2069");
}

VoicesSettingsSection::VoicesSettingsSection(SettingsModel& model, QWidget* parent)
    : SettingsSectionBody(model, parent) {
    // The first build starts here because virtual calls made in the base constructor would not yet
    // reach this class's build() and shapeKey().
    rebuild();
}

// The engine's raw value is followed by "/2" with separate Hebrew and English voices and "/1"
// without, so flipping that setting changes the key even when the engine stays the same.
QString VoicesSettingsSection::shapeKey() const {
    const AppSettings& s = model().settings();
    return rawValue(model().readingEngine()) +
           (s.bilingualEnabled ? QStringLiteral("/2") : QStringLiteral("/1"));
}

void VoicesSettingsSection::build() {
    SettingsModel& m = model();
    // The page follows the engine the model reports as reading, while the choice below edits the
    // stored ttsEngine setting.
    const TTSEngineKind engine = m.readingEngine();

    // The first branch spells out std::optional<QString> because a QString and std::nullopt have
    // no common type for the conditional operator.
    ZRSettingsSection* engineSection = addSection(
        ui("Voice engine"),
        isCloud(engine) ? std::optional<QString>(ui("Cloud voices estimate the highlight, so a "
                                                    "word can light up a little early or late."))
                        : std::nullopt);
    if (m.offersCloud()) {
        auto* choice =
            SettingsChoice::make<TTSEngineKind>(m.binding(&AppSettings::ttsEngine),
                                                {{TTSEngineKind::onDevice, ui("On device")},
                                                 {TTSEngineKind::cloudMedium, ui("Standard")},
                                                 {TTSEngineKind::cloudBest, ui("Premium")}},
                                                ui("Voice engine"));
        addRow(engineSection, ui("Engine"), engineSubtitle(engine), choice);
        onRefresh([choice] { choice->refresh(); });
    } else {
        // Without an account the cloud voices cannot read: the on-device voices are the only ones.
        addRow(engineSection, ui("Engine"), engineSubtitle(engine),
               new ZRText(ui("On device"), ZRTextStyle::body, ZRColor::inkSecondary));
    }
    // The separate voices concern the on-device lists further down, so the toggle is left out for
    // a cloud engine.
    if (!isCloud(engine))
        addToggle(engineSection, ui("Speak Hebrew and English with separate voices"), std::nullopt,
                  m.binding(&AppSettings::bilingualEnabled));

    if (isCloud(engine))
        addBlock(new ZRStatusLine(ZRStatusKind::warning,
                                  ui("Cloud voices send the text being read to our servers, which "
                                     "pass it to the speech provider."),
                                  true));

    // A pointer lets the callbacks capture the model by value without copying it. They run long
    // after build() has returned, so the model has to outlive the page.
    SettingsModel* model = &m;
    if (isCloud(engine)) {
        auto* list = new SettingsVoiceList(
            ui("Voice"), ui("No voices installed"), 8,
            [model](const QString& id) { model->selectCloudVoice(id); },
            [model](const QString& id) { model->previewCloudVoice(id); });
        addBlock(list);
        onRefresh([model, list] {
            // Fetched once per refresh, so the rows and the selected id come from the same answer.
            const SettingsModel::CloudVoices cloud = model->cloudVoices();
            QList<SettingsVoiceItem> items;
            for (const auto& voice : cloud.voices) items.append(cloudItem(voice.id, voice.name));
            list->setVoices(items, cloud.selectedID, model->previewingVoiceID());
        });
    } else {
        // Describes one on-device list. The member pointer lets the same code read and write
        // whichever setting the list stands for: hebrewVoiceID, englishVoiceID or singleVoiceID.
        struct ListSpec {
            const char* title;
            const char* empty;
            std::optional<QString> prefix;
            std::optional<QString> AppSettings::*field;
            VoicePreviewRole role;
        };
        QList<ListSpec> specs;
        // Separate voices give two lists, limited by the prefixes "he" and "en". Otherwise there
        // is a single list with no language prefix.
        if (m.settings().bilingualEnabled)
            specs = {{"Hebrew voice", "No Hebrew voices installed", QStringLiteral("he"),
                      &AppSettings::hebrewVoiceID, VoicePreviewRole::hebrew},
                     {"English voice", "No English voices installed", QStringLiteral("en"),
                      &AppSettings::englishVoiceID, VoicePreviewRole::english}};
        else
            specs = {{"Voice", "No voices installed", std::nullopt, &AppSettings::singleVoiceID,
                      VoicePreviewRole::single}};
        for (const ListSpec& spec : specs) {
            // Copied out of spec because specs is gone by the time the callbacks run; capturing
            // spec by reference would leave them dangling.
            const auto field = spec.field;
            const VoicePreviewRole role = spec.role;
            auto* list = new SettingsVoiceList(
                ui(spec.title), ui(spec.empty), 4,
                [model, field](const QString& id) {
                    // Writes through the member pointer, so a pick in the Hebrew list changes
                    // hebrewVoiceID and leaves englishVoiceID alone.
                    model->store().update([field, id](AppSettings& s) { s.*field = id; });
                },
                [model, role](const QString& id) { model->previewVoice(id, role); });
            addBlock(list);
            const auto prefix = spec.prefix;
            onRefresh([model, list, prefix, field] {
                const std::optional<QString> selected = model->settings().*field;
                QList<SettingsVoiceItem> items;
                for (const VoiceInfo& voice : model->voices(prefix, selected))
                    items.append(item(voice));
                list->setVoices(items, selected, model->previewingVoiceID());
            });
        }
    }

    ZRSettingsSection* rateSection =
        addSection(ui("Speech rate"), ui("Each engine keeps its own speed."));
    // Asks for the engine and its rate at each call, so the text follows a later change. The
    // lambda holds just the model pointer and can be copied into the slider's callbacks.
    auto multiplier = [model] {
        return SpeedFormat::multiplier(model->readingEngine(), model->currentEngineRate());
    };
    // One step of the shown multiplier per arrow key, and a drag moves evenly through them.
    auto stops = [model] {
        const TTSEngineKind engine = model->readingEngine();
        QList<double> rates;
        // The steps are multipliers, but the slider moves in the engine's own rates, so each step
        // is converted.
        for (const double step : SpeedFormat::steps(engine))
            rates << SpeedFormat::rateFor(engine, step);
        return rates;
    };
    // Both text callbacks take the speed from the model, not from the slider, so they show the
    // rate that is actually stored.
    auto* slider = new SettingsSlider(
        m.speechRateBinding(), stops, [multiplier] { return rateReadout(multiplier()); },
        ui("Speech rate"), [multiplier] { return SpeedFormat::label(multiplier()); });
    addRow(rateSection, ui("Speed"), std::nullopt, slider);
    onRefresh([slider] { slider->refresh(); });
}

}  // namespace zeto
