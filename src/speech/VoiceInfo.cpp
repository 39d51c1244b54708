#include "speech/VoiceInfo.h"

#include "foundation/Localization.h"
#include "platform/speech/SpeechSynthesizer.h"

#include <QLocale>

#include <algorithm>

namespace zeto {

namespace {

QString trimSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

// The tag's name in the interface language; the tag itself when there is none.
QString languageNameOf(const QString& tag) {
    const QLocale locale(QString(tag).replace(QLatin1Char('-'), QLatin1Char('_')));
    if (locale.language() == QLocale::C)
        return tag;
    const bool hasTerritory = tag.contains(QLatin1Char('-'));
    if (Localization::shared().language == AppLanguage::english) {
        QString name = QLocale::languageToString(locale.language());
        if (hasTerritory)
            name += QStringLiteral(" (%1)").arg(QLocale::territoryToString(locale.territory()));
        return name;
    }
    // In Hebrew only the two languages of the interface have names of their own.
    if (locale.language() == QLocale::Hebrew)
        return QStringLiteral("עברית");
    if (locale.language() == QLocale::English)
        return QStringLiteral("אנגלית");
    return tag;
}

}  // namespace

VoiceInfo VoiceInfo::fromVoice(const SpeechVoice& voice) {
    VoiceInfo info;
    info.id = VoiceID{voice.identifier};
    info.name = strippedName(voice.name);
    info.language = voice.language;
    info.languageName = languageNameOf(voice.language);
    info.qualityRank = int(voice.quality);
    info.gender = voice.gender == SpeechVoice::Gender::female ? VoicePersona::Gender::female
                  : voice.gender == SpeechVoice::Gender::male ? VoicePersona::Gender::male
                                                              : VoicePersona::Gender::unspecified;
    info.isPersonalVoice = voice.isPersonalVoice;
    info.isHidden = isHiddenVoice(voice.identifier, voice.isNovelty);
    return info;
}

QString VoiceInfo::strippedName(const QString& name) {
    if (!name.endsWith(QLatin1Char(')')))
        return name;
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return name;
    const QString quality = name.mid(open + 1, name.size() - open - 2);
    static const QStringList qualities{QStringLiteral("Premium"), QStringLiteral("Enhanced"),
                                       QStringLiteral("Default"), QStringLiteral("Compact")};
    if (!qualities.contains(quality))
        return name;
    return trimSpacesAndTabs(name.left(open));
}

bool VoiceInfo::isHiddenVoice(const QString& identifier, bool isNovelty) {
    static const QStringList legacy{QStringLiteral("com.apple.speech.synthesis.voice.Fred"),
                                    QStringLiteral("com.apple.speech.synthesis.voice.Junior"),
                                    QStringLiteral("com.apple.speech.synthesis.voice.Kathy"),
                                    QStringLiteral("com.apple.speech.synthesis.voice.Ralph")};
    return isNovelty || legacy.contains(identifier) ||
           identifier.startsWith(QStringLiteral("com.apple.eloquence."));
}

QList<VoiceInfo> VoiceInfo::installedVoices() {
    return installedVoices(installedSpeechVoices());
}

QList<VoiceInfo> VoiceInfo::installedVoices(const QList<SpeechVoice>& platformVoices) {
    QList<VoiceInfo> voices;
    for (const SpeechVoice& voice : platformVoices) voices.append(fromVoice(voice));
    std::stable_sort(voices.begin(), voices.end(), [](const VoiceInfo& a, const VoiceInfo& b) {
        if (a.language != b.language)
            return a.language < b.language;
        if (a.qualityRank != b.qualityRank)
            return a.qualityRank > b.qualityRank;
        return a.name < b.name;
    });
    return voices;
}

QList<VoiceInfo> VoiceInfo::voices(const QString& languagePrefix) {
    return voices(languagePrefix, installedSpeechVoices());
}

QList<VoiceInfo> VoiceInfo::voices(const QString& languagePrefix,
                                   const QList<SpeechVoice>& platformVoices) {
    QList<VoiceInfo> matching;
    const QString prefix = languagePrefix.toLower();
    for (const VoiceInfo& voice : installedVoices(platformVoices)) {
        if (voice.language.toLower().startsWith(prefix))
            matching.append(voice);
    }
    return matching;
}

QList<VoiceInfo> VoiceInfo::visible(const QList<VoiceInfo>& voices,
                                    const std::optional<QString>& keepIdentifier) {
    QList<VoiceInfo> shown;
    for (const VoiceInfo& voice : voices) {
        if (!voice.isHidden || (keepIdentifier && voice.id.identifier == *keepIdentifier))
            shown.append(voice);
    }
    return shown;
}

std::optional<QString> VoiceInfo::defaultVoiceID(const QString& languageCode) {
    return defaultVoiceID(languageCode, installedSpeechVoices(), speechVoiceForLanguage);
}

std::optional<QString> VoiceInfo::defaultVoiceID(const QString& languageCode,
                                                 const QList<SpeechVoice>& platformVoices,
                                                 const VoiceForLanguage& voiceForLanguage) {
    const QString lower = languageCode.toLower();
    const QString tag = lower == QLatin1String("he")   ? QStringLiteral("he-IL")
                        : lower == QLatin1String("en") ? QStringLiteral("en-US")
                                                       : languageCode;
    if (voiceForLanguage) {
        if (const auto voice = voiceForLanguage(tag))
            return voice->identifier;
    }
    QList<VoiceInfo> candidates = visible(voices(languageCode, platformVoices));
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const VoiceInfo& a, const VoiceInfo& b) { return a.qualityRank > b.qualityRank; });
    if (candidates.isEmpty())
        return std::nullopt;
    return candidates.first().id.identifier;
}

}  // namespace zeto
