#include "foundation/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace zeto {
namespace {

// One stored field: its key and how it is read and written. Reading keeps the field's default
// when the key is missing or cannot be read.
struct Field {
    const char* key;
    std::function<void(const Defaults&, const QString&, AppSettings&)> read;
    std::function<void(const AppSettings&, const QString&, Defaults&)> write;
};

template <typename Enum, typename FromRaw>
Field enumField(const char* key, Enum AppSettings::*member, FromRaw fromRaw) {
    return {key,
            [member, fromRaw](const Defaults& d, const QString& k, AppSettings& s) {
                if (const auto raw = d.string(k))
                    if (const auto value = fromRaw(*raw))
                        s.*member = *value;
            },
            [member](const AppSettings& s, const QString& k, Defaults& d) {
                d.setValue(k, rawValue(s.*member));
            }};
}

// An absent value removes the key, so the next load gives the field's default again.
Field optionalStringField(const char* key, std::optional<QString> AppSettings::*member) {
    return {key,
            [member](const Defaults& d, const QString& k, AppSettings& s) {
                if (d.contains(k))
                    s.*member = d.string(k);
            },
            [member](const AppSettings& s, const QString& k, Defaults& d) {
                if (s.*member)
                    d.setValue(k, *(s.*member));
                else
                    d.remove(k);
            }};
}

Field stringField(const char* key, QString AppSettings::*member) {
    return {key,
            [member](const Defaults& d, const QString& k, AppSettings& s) {
                if (const auto value = d.string(k))
                    s.*member = *value;
            },
            [member](const AppSettings& s, const QString& k, Defaults& d) {
                d.setValue(k, s.*member);
            }};
}

// Numbers take the typed read; one that is not a finite number keeps the default, and where a
// range is given (what the controls offer) a number past it is brought back to it: a pane font
// of 1e9 pt would be drawn as one.
template <typename Number>
Field numberField(const char* key, Number AppSettings::*member,
                  std::optional<std::pair<double, double>> range = std::nullopt) {
    return {key,
            [member, range](const Defaults& d, const QString& k, AppSettings& s) {
                if (!d.contains(k))
                    return;
                double value = d.number(k);
                if (!std::isfinite(value))
                    return;
                if (range)
                    value = std::clamp(value, range->first, range->second);
                s.*member = static_cast<Number>(value);
            },
            [member](const AppSettings& s, const QString& k, Defaults& d) {
                d.setValue(k, s.*member);
            }};
}

constexpr std::pair<double, double> kSpeechRates{minimumSpeechRate, maximumSpeechRate};

Field boolField(const char* key, bool AppSettings::*member) {
    return {key,
            [member](const Defaults& d, const QString& k, AppSettings& s) {
                if (d.contains(k))
                    s.*member = d.boolean(k);
            },
            [member](const AppSettings& s, const QString& k, Defaults& d) {
                d.setValue(k, s.*member);
            }};
}

Field hotkeyField(const char* key, Hotkey AppSettings::*member) {
    return {key,
            [member](const Defaults& d, const QString& k, AppSettings& s) {
                if (const auto hotkey = Hotkey::fromJsonData(d.data(k)))
                    s.*member = *hotkey;
            },
            [member](const AppSettings& s, const QString& k, Defaults& d) {
                const QByteArray data = (s.*member).toJsonData();
                if (data.isEmpty())
                    d.remove(k);
                else
                    d.setValue(k, data);
            }};
}

// A stored on-device rate seeds both cloud rates; their own keys, read after it, override it.
Field speechRateField() {
    Field field = numberField("speechRate", &AppSettings::speechRate, kSpeechRates);
    field.read = [](const Defaults& d, const QString& k, AppSettings& s) {
        if (!d.contains(k) || !std::isfinite(d.number(k)))
            return;
        s.speechRate =
            static_cast<float>(std::clamp(d.number(k), kSpeechRates.first, kSpeechRates.second));
        s.cloudMediumSpeechRate = s.speechRate;
        s.cloudBestSpeechRate = s.speechRate;
    };
    return field;
}

// Every stored field, in the order keys are read and written.
const std::vector<Field>& fields() {
    using S = AppSettings;
    static const std::vector<Field> all = {
        enumField("uiLanguage", &S::uiLanguage, appLanguageFromRawValue),
        enumField("ttsEngine", &S::ttsEngine, ttsEngineKindFromRawValue),
        optionalStringField("englishVoiceID", &S::englishVoiceID),
        optionalStringField("hebrewVoiceID", &S::hebrewVoiceID),
        optionalStringField("singleVoiceID", &S::singleVoiceID),
        optionalStringField("premiumBestVoiceID", &S::premiumBestVoiceID),
        optionalStringField("premiumMediumVoiceID", &S::premiumMediumVoiceID),
        enumField("playbackControls", &S::playbackControls, playbackControlsModeFromRawValue),
        numberField("playbackControlsScale", &S::playbackControlsScale, std::pair{0.7, 3.0}),
        boolField("playbackControlsAutoHide", &S::playbackControlsAutoHide),
        boolField("readingPaneEnabled", &S::readingPaneEnabled),
        stringField("readingPaneFontName", &S::readingPaneFontName),
        numberField("readingPaneFontSize", &S::readingPaneFontSize, std::pair{18.0, 44.0}),
        boolField("dyslexiaModeEnabled", &S::dyslexiaModeEnabled),
        numberField("dyslexiaLetterSpacing", &S::dyslexiaLetterSpacing),
        numberField("dyslexiaWordSpacing", &S::dyslexiaWordSpacing),
        numberField("dyslexiaLineSpacing", &S::dyslexiaLineSpacing),
        boolField("bionicReadingEnabled", &S::bionicReadingEnabled),
        boolField("lineFocusEnabled", &S::lineFocusEnabled),
        speechRateField(),
        numberField("cloudMediumSpeechRate", &S::cloudMediumSpeechRate, kSpeechRates),
        numberField("cloudBestSpeechRate", &S::cloudBestSpeechRate, kSpeechRates),
        stringField("highlightColorHex", &S::highlightColorHex),
        boolField("bilingualEnabled", &S::bilingualEnabled),
        hotkeyField("fullScreenHotkey", &S::fullScreenHotkey),
        hotkeyField("regionHotkey", &S::regionHotkey),
        hotkeyField("translateHotkey", &S::translateHotkey),
        hotkeyField("readTextHotkey", &S::readTextHotkey),
        hotkeyField("pauseHotkey", &S::pauseHotkey),
        stringField("translateTargetLanguage", &S::translateTargetLanguage),
        enumField("ocrEngine", &S::ocrEngine, ocrEngineKindFromRawValue),
        boolField("nikudEnabled", &S::nikudEnabled),
        boolField("continuousReadingEnabled", &S::continuousReadingEnabled),
        enumField("exportVoiceEngine", &S::exportVoiceEngine, ttsEngineKindFromRawValue),
        boolField("telemetryEnabled", &S::telemetryEnabled),
        boolField("readingHistoryEnabled", &S::readingHistoryEnabled),
    };
    return all;
}

QString k(const char* key) {
    return QString::fromLatin1(key);
}

}  // namespace

SettingsStore::SettingsStore(Defaults& defaults) : defaults_(defaults), settings_(load(defaults)) {}

AppSettings SettingsStore::load(const Defaults& defaults) {
    AppSettings settings = AppSettings::defaults();
    for (const Field& field : fields()) field.read(defaults, k(field.key), settings);
    return settings;
}

bool SettingsStore::save(const AppSettings& settings, Defaults& defaults) {
    for (const Field& field : fields()) field.write(settings, k(field.key), defaults);
    return defaults.sync();
}

bool SettingsStore::hasSavedSettings(const Defaults& d) {
    for (const char* key : {"ttsEngine", "hebrewVoiceID", "highlightColorHex",
                            "readingPaneFontSize", "fullScreenHotkey", "ocrEngine"})
        if (d.contains(k(key)))
            return true;
    return false;
}

void SettingsStore::update(const std::function<void(AppSettings&)>& mutate) {
    AppSettings copy = settings_;
    mutate(copy);
    settings_ = copy;
    if (!save(settings_, defaults_) && !saveFailureTold_ && onSaveFailed) {
        saveFailureTold_ = true;
        onSaveFailed();
    }
    // A copy, so an observer that updates again cannot change the value under the others.
    notifyObservers(copy);
}

std::unique_ptr<ObservationToken> SettingsStore::observe(Observer observer) {
    const QUuid id = QUuid::createUuid();
    observers_->insert(id, std::move(observer));
    std::weak_ptr<QHash<QUuid, Observer>> observers = observers_;
    return std::make_unique<ObservationToken>([observers, id] {
        if (const auto live = observers.lock())
            live->remove(id);
    });
}

void SettingsStore::notifyObservers(const AppSettings& settings) {
    const QHash<QUuid, Observer> snapshot = *observers_;
    for (const Observer& observer : snapshot) observer(settings);
}

}  // namespace zeto
