/*
 * Turns the platform's voices into the entries shown to the user, and picks a default voice for a
 * language. Each voice passes through fromVoice, which cleans its name, names its language and
 * region in the interface language and marks it hidden or not. The lists are then sorted and
 * narrowed by language prefix. Hidden voices stay in those lists until visible removes them, so a
 * caller that shows a list has to apply it.
 */
#include "speech/VoiceInfo.h"

#include "foundation/Localization.h"
#include "platform/speech/SpeechSynthesizer.h"

#include <QLocale>

#include <algorithm>

namespace zeto {

namespace {

// Other whitespace, such as a line break, stays in place, unlike with QString::trimmed.
QString trimSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

// The english text is read as Latin-1 and the hebrew text as UTF-16, so new rows must keep to
// these encodings.
struct Region {
    const char* subtags;  // what follows the language in the tag, lower case
    const char* english;
    const char16_t* hebrew;
};

// The regions and accents of the on-device voices (espeak-ng's among them), so voices of one
// language keep apart by name.
const Region kRegions[] = {
    {"gb", "Great Britain", u"בריטניה"},
    {"us", "United States", u"ארצות הברית"},
    {"gb-scotland", "Scotland", u"סקוטלנד"},
    {"029", "Caribbean", u"האיים הקריביים"},
    {"gb-x-gbclan", "Lancaster", u"לנקסטר"},
    {"gb-x-gbcwmd", "West Midlands", u"וסט מידלנדס"},
    {"gb-x-rp", "Received Pronunciation", u"הגייה בריטית תקנית"},
    {"us-nyc", "New York City", u"ניו יורק"},
    {"au", "Australia", u"אוסטרליה"},
    {"ca", "Canada", u"קנדה"},
    {"ie", "Ireland", u"אירלנד"},
    {"in", "India", u"הודו"},
    {"nz", "New Zealand", u"ניו זילנד"},
    {"za", "South Africa", u"דרום אפריקה"},
    {"il", "Israel", u"ישראל"},
};

// The part of a voice name in its last parentheses: "English (Caribbean)" gives "Caribbean".
QString parenthesised(const QString& name) {
    if (!name.endsWith(QLatin1Char(')')))
        return {};
    // For "English (Caribbean)" the size is 19 and open is 8, so mid(9, 9) gives "Caribbean".
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    return open < 0 ? QString() : name.mid(open + 1, name.size() - open - 2).trimmed();
}

// The region or accent of the tag, in the interface language: from the table, else the voice's
// own name for it, else the territory's; empty when the tag names only a language.
QString regionOf(const QString& tag, const QString& voiceName, const QLocale& locale) {
    const qsizetype dash = tag.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {};
    // Everything after the first dash is compared as a whole: "en-GB-scotland" gives
    // "gb-scotland", which does not match the "gb" row. The order of the rows therefore does not
    // matter.
    const QString subtags = tag.mid(dash + 1).toLower();
    const bool english = Localization::shared().language == AppLanguage::english;
    for (const Region& region : kRegions)
        if (subtags == QLatin1String(region.subtags))
            return english ? QString::fromLatin1(region.english)
                           : QString::fromUtf16(region.hebrew);
    const QString own = parenthesised(voiceName);
    if (!own.isEmpty())
        return own;
    // QLocale stands in a likely territory for one it does not know: only a named one is kept.
    const QString territory = subtags.section(QLatin1Char('-'), 0, 0);
    // Getting back the territory that was asked for shows that the locale really knows it.
    if (QLocale::codeToTerritory(territory) == locale.territory())
        return QLocale::territoryToString(locale.territory());
    // Last resort: the subtags as the tag spells them, not the lower-case copy.
    return tag.mid(dash + 1);
}

// The tag's name in the interface language with its region ("English (Scotland)", "אנגלית
// (סקוטלנד)"); the tag itself when the language has no name.
QString languageNameOf(const QString& tag, const QString& voiceName) {
    // QLocale names join their parts with underscores, so "en-US" is looked up as "en_US".
    const QLocale locale(QString(tag).replace(QLatin1Char('-'), QLatin1Char('_')));
    // QLocale falls back to the C locale for a name it cannot read, so C here means that no
    // language was found.
    if (locale.language() == QLocale::C)
        return tag;
    QString name;
    if (Localization::shared().language == AppLanguage::english)
        name = QLocale::languageToString(locale.language());
    // In Hebrew only the two languages of the interface have names of their own.
    else if (locale.language() == QLocale::Hebrew)
        name = QStringLiteral(u"עברית");
    else if (locale.language() == QLocale::English)
        name = QStringLiteral(u"אנגלית");
    else
        return tag;
    const QString region = regionOf(tag, voiceName, locale);
    return region.isEmpty() ? name : name + QStringLiteral(" (") + region + QLatin1Char(')');
}

}  // namespace

VoiceInfo VoiceInfo::fromVoice(const SpeechVoice& voice) {
    VoiceInfo info;
    info.id = VoiceID{voice.identifier};
    info.name = strippedName(voice.name);
    info.language = voice.language;
    // The full name is passed, not the stripped one, because the region may have to come from its
    // parentheses.
    info.languageName = languageNameOf(voice.language, voice.name);
    // The sorting below relies on a greater number meaning a better voice.
    info.qualityRank = int(voice.quality);
    info.gender = voice.gender == SpeechVoice::Gender::female ? VoicePersona::Gender::female
                  : voice.gender == SpeechVoice::Gender::male ? VoicePersona::Gender::male
                                                              : VoicePersona::Gender::unspecified;
    info.isPersonalVoice = voice.isPersonalVoice;
    info.isHidden = isHiddenVoice(voice.identifier, voice.isNovelty);
    return info;
}

bool VoiceInfo::isNamedForItsLanguage() const {
    const QLocale locale(QString(language).replace(QLatin1Char('-'), QLatin1Char('_')));
    if (locale.language() == QLocale::C)
        return false;
    // Underscores count as spaces, so "english_(caribbean)" is cut to "english" and matches
    // English, case aside.
    QString base = QString(name).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (const qsizetype open = base.indexOf(QLatin1Char('(')); open >= 0) {
        // Text after the closing parenthesis makes it a name of its own.
        if (!base.endsWith(QLatin1Char(')')))
            return false;
        base.truncate(open);
    }
    return base.trimmed().compare(QLocale::languageToString(locale.language()),
                                  Qt::CaseInsensitive) == 0;
}

// Removes only a known quality label at the end: "Zoe (Premium)" becomes "Zoe", while "English
// (Caribbean)" stays whole because its parentheses hold an accent.
QString VoiceInfo::strippedName(const QString& name) {
    if (!name.endsWith(QLatin1Char(')')))
        return name;
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return name;
    const QString quality = name.mid(open + 1, name.size() - open - 2);
    static const QStringList qualities{QStringLiteral("Premium"), QStringLiteral("Enhanced"),
                                       QStringLiteral("Default"), QStringLiteral("Compact")};
    // The label must match exactly, including its case.
    if (!qualities.contains(quality))
        return name;
    return trimSpacesAndTabs(name.left(open));
}

// A voice is hidden for any one of three reasons: the platform calls it a novelty, its identifier
// is in the list, or it has the prefix of a whole family.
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
    // Language tags compare as plain strings, so "en-GB" comes before "en-US" whatever the
    // quality. Voices equal in all three keys keep the platform's order.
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
    // Both sides are lowered, so "EN" finds "en-US". The sorted order carries over to the result.
    const QString prefix = languagePrefix.toLower();
    for (const VoiceInfo& voice : installedVoices(platformVoices)) {
        if (voice.language.toLower().startsWith(prefix))
            matching.append(voice);
    }
    return matching;
}

// Keeps the order of the input. Without keepIdentifier no hidden voice passes; with it, a voice
// already chosen stays in the list even though it is hidden.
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
    // Supplies the platform's own voice list and lookup; the other overload takes both as
    // arguments, so it can run on any list.
    return defaultVoiceID(languageCode, installedSpeechVoices(), speechVoiceForLanguage);
}

std::optional<QString> VoiceInfo::defaultVoiceID(const QString& languageCode,
                                                 const QList<SpeechVoice>& platformVoices,
                                                 const VoiceForLanguage& voiceForLanguage) {
    const QString lower = languageCode.toLower();
    // Only the bare codes "he" and "en" gain a region, in any case. Others, such as "en-GB", reach
    // the lookup unchanged.
    const QString tag = lower == QLatin1String("he")   ? QStringLiteral("he-IL")
                        : lower == QLatin1String("en") ? QStringLiteral("en-US")
                                                       : languageCode;
    // An answer from the lookup wins over the list. An empty function or no answer leads on to the
    // installed voices.
    if (voiceForLanguage) {
        if (const auto voice = voiceForLanguage(tag))
            return voice->identifier;
    }
    // Searches by the code as given, not by the tag, so "en" also accepts a British voice when no
    // American one is installed.
    QList<VoiceInfo> candidates = visible(voices(languageCode, platformVoices));
    // The list comes sorted by language first, so quality has to be put in front here. With en-GB
    // at rank 1 and en-US at rank 2, en-US wins; at equal ranks the stable sort leaves en-GB
    // first.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const VoiceInfo& a, const VoiceInfo& b) { return a.qualityRank > b.qualityRank; });
    // No visible voice for the language means no default, even when hidden ones are installed.
    if (candidates.isEmpty())
        return std::nullopt;
    return candidates.first().id.identifier;
}

}  // namespace zeto
