/*
 * Gives each voice the name and description shown to the user. A static table pairs voice keys
 * with two names, a gender and an English description, and lookups scan it from the top for an
 * equal key. Each hit is turned into a fresh VoicePersona whose description is localised at that
 * moment. An installed voice is first reduced to a key from its language and the short name in its
 * identifier; if the table lacks that key, its title is composed from language and gender instead.
 */
#include "speech/VoicePersona.h"

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "speech/VoiceInfo.h"

namespace zeto {

namespace {

using G = VoicePersona::Gender;

// A row points at string literals, which live as long as the program, so nothing here owns or
// frees text. The description stays in English, since personaOf hands it to localizedString on
// each use.
struct Entry {
    VoicePersonaKey key;
    const char16_t* hebrew;
    const char* latin;
    G gender;
    const char* about;
};

// The table is built on the first call and shared by reference afterwards. forKey returns the
// first equal key, so a second row with the same key would never be found by lookup, though
// catalog would still list it. On-device rows need both the exact language tag and the name:
// "Samantha" is listed under "en-US" and is not found under "en-GB".
const QList<Entry>& entries() {
    using K = VoicePersonaKey;
    static const QList<Entry> table = {
        {K::cloud("he-IL-HilaNeural"), u"יעל", "Yael", G::female,
         "Natural Hebrew female voice, warm and calm"},
        {K::cloud("he-IL-AvriNeural"), u"יונתן", "Yonatan", G::male,
         "Natural Hebrew male voice, clear and even"},
        {K::cloud("onwK4e9ZLuTAKqWW03F9"), u"עומר", "Omer", G::male,
         "Steady male voice, like a newsreader"},
        {K::cloud("bIHbv24MWmeRgasZH58o"), u"אלון", "Alon", G::male, "Deep, relaxed male voice"},
        {K::cloud("ErXwobaYiN019PkySvjV"), u"איתי", "Itai", G::male, "Friendly, lively male voice"},
        {K::cloud("21m00Tcm4TlvDq8ikWAM"), u"תמר", "Tamar", G::female,
         "Calm female voice, good for long texts"},
        {K::cloud("XB0fDUnXU5powFXDhCwa"), u"שירה", "Shira", G::female,
         "Soft, gentle female voice"},
        {K::cloud("pFZP5JQG7iQjIQuC4Bku"), u"מאיה", "Maya", G::female,
         "Warm female voice, good for stories"},
        {K::cloud("EXAVITQu4vr4xnSDxMaL"), u"נועה", "Noa", G::female, "Young, bright female voice"},
        {K::cloud("Xb7hH8MSUJpSbSDYk0k2"), u"דנה", "Dana", G::female,
         "Confident, crisp female voice"},
        {K::onDevice("he-IL", "Carmit"), u"מיכל", "Michal", G::female,
         "Clear, steady female voice, built into your computer"},
        {K::onDevice("en-US", "Samantha"), u"ליאת", "Liat", G::female,
         "American English, clear female voice"},
        {K::onDevice("en-US", "Alex"), u"גיא", "Guy", G::male,
         "American English, natural male voice"},
        {K::onDevice("en-US", "Ava"), u"אלה", "Ella", G::female,
         "American English, warm female voice"},
        {K::onDevice("en-US", "Allison"), u"קרן", "Keren", G::female,
         "American English, bright female voice"},
        {K::onDevice("en-US", "Evan"), u"נדב", "Nadav", G::male,
         "American English, calm male voice"},
        {K::onDevice("en-US", "Nathan"), u"ניר", "Nir", G::male,
         "American English, friendly male voice"},
        {K::onDevice("en-US", "Zoe"), u"טליה", "Talia", G::female,
         "American English, lively female voice"},
        {K::onDevice("en-US", "Tom"), u"אסף", "Asaf", G::male, "American English, deep male voice"},
        {K::onDevice("en-US", "Susan"), u"אפרת", "Efrat", G::female,
         "American English, mature female voice"},
        {K::onDevice("en-GB", "Daniel"), u"יואב", "Yoav", G::male,
         "British English, measured male voice"},
        {K::onDevice("en-GB", "Kate"), u"ענבל", "Inbal", G::female,
         "British English, clear female voice"},
        {K::onDevice("en-GB", "Serena"), u"אביגיל", "Avigail", G::female,
         "British English, soft female voice"},
        {K::onDevice("en-GB", "Oliver"), u"עידו", "Ido", G::male,
         "British English, young male voice"},
        {K::onDevice("en-GB", "Jamie"), u"אורי", "Uri", G::male,
         "British English, relaxed male voice"},
        {K::onDevice("en-AU", "Karen"), u"נטע", "Neta", G::female,
         "Australian English, female voice"},
        {K::onDevice("en-AU", "Lee"), u"אייל", "Eyal", G::male, "Australian English, male voice"},
        {K::onDevice("en-AU", "Matilda"), u"גלי", "Gali", G::female,
         "Australian English, bright female voice"},
        {K::onDevice("en-IE", "Moira"), u"סיון", "Sivan", G::female, "Irish English, female voice"},
        {K::onDevice("en-IN", "Rishi"), u"אמיר", "Amir", G::male, "Indian English, male voice"},
        {K::onDevice("en-IN", "Veena"), u"רעות", "Reut", G::female, "Indian English, female voice"},
        {K::onDevice("en-ZA", "Tessa"), u"עלמה", "Alma", G::female,
         "South African English, female voice"},
        {K::personalVoice(), u"הקול שלכם", "Your voice", G::unspecified,
         "The voice you recorded on this computer"},
    };
    return table;
}

// Localising here and not in the static table matters: text translated while the table is built
// would stay in the language of the first call.
VoicePersona personaOf(const Entry& entry) {
    return {QString::fromUtf16(entry.hebrew), QString::fromUtf8(entry.latin), entry.gender,
            localizedString(QString::fromUtf8(entry.about))};
}

}  // namespace

QList<std::pair<VoicePersonaKey, VoicePersona>> VoicePersona::catalog() {
    QList<std::pair<VoicePersonaKey, VoicePersona>> table;
    // Rows keep the order of the table, so moving an entry there changes the order callers
    // receive.
    for (const Entry& entry : entries()) table.push_back({entry.key, personaOf(entry)});
    return table;
}

// Kind and both strings must be equal, with case counting, so "en-us" does not match "en-US". A
// key outside the table gives nullopt, and the caller chooses the fallback.
std::optional<VoicePersona> VoicePersona::forKey(const VoicePersonaKey& key) {
    for (const Entry& entry : entries())
        if (entry.key == key)
            return personaOf(entry);
    return std::nullopt;
}

// Unlike forVoice, this has no fallback text: an identifier outside the table gives nullopt.
std::optional<VoicePersona> VoicePersona::forCloudVoice(const QString& identifier) {
    return forKey(VoicePersonaKey::cloud(identifier));
}

// The language is read at each call, so a persona built earlier still follows a later change.
// Every language other than English gets the Hebrew name.
QString VoicePersona::displayName() const {
    return Localization::shared().language == AppLanguage::english ? latinName : hebrewName;
}

std::pair<QString, QString> VoicePersona::forVoice(const VoiceInfo& voice) {
    // The recorded voice is tested first because its key carries neither language nor name. For
    // others, language "en-AU" with identifier "com.apple.voice.compact.en-AU.Karen" gives the key
    // ("en-AU", "Karen"), found as "Neta". When the identifier yields no usable short name, the
    // voice's own name is used.
    const VoicePersonaKey key =
        voice.isPersonalVoice
            ? VoicePersonaKey::personalVoice()
            : VoicePersonaKey::onDevice(
                  voice.language, onDeviceVoiceBaseName(voice.id.identifier).value_or(voice.name));
    if (const std::optional<VoicePersona> persona = forKey(key))
        return {persona->displayName(), persona->about};
    // Without a persona the roles change: the title describes language and gender, and the
    // subtitle carries the voice's real name, marked as an effects voice when it is hidden.
    const QString subtitle =
        voice.isHidden
            ? formatted(localizedString(QStringLiteral("Effects voice, %@")), {voice.name})
            : voice.name;
    return {fallbackAbout(voice.languageName, voice.gender), subtitle};
}

// The template is translated before the language name is put in, so one translation serves all
// languages. With an unspecified gender the language name is returned alone.
QString VoicePersona::fallbackAbout(const QString& languageName, Gender gender) {
    switch (gender) {
        case Gender::female:
            return formatted(localizedString(QStringLiteral("%@, female voice")), {languageName});
        case Gender::male:
            return formatted(localizedString(QStringLiteral("%@, male voice")), {languageName});
        case Gender::unspecified:
            break;
    }
    return languageName;
}

std::optional<QString> onDeviceVoiceBaseName(const QString& identifier) {
    // Skipping empty parts means a trailing dot does not hide the name, while an empty or
    // dots-only identifier gives no pieces and so no name.
    const QStringList pieces = identifier.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    QString name = pieces.last();
    // The longer "-super-compact" must come before "-compact"; otherwise "Karen-super-compact"
    // would shrink to "Karen-super" and be refused below for its hyphen. The loop goes on after a
    // match, so "Ava-enhanced-premium" loses both endings.
    for (const char* suffix : {"-super-compact", "-compact", "-premium", "-enhanced"})
        if (name.endsWith(QLatin1String(suffix)))
            name.chop(int(qstrlen(suffix)));
    // A piece that was only a suffix is empty by now, and must be caught before its first
    // character is read. A name has to begin with a capital A to Z.
    if (name.isEmpty() || name[0] < QLatin1Char('A') || name[0] > QLatin1Char('Z'))
        return std::nullopt;
    // One digit, hyphen or accented letter refuses the whole name, which makes forVoice use the
    // voice's own name.
    for (QChar c : name)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char(' ')))
            return std::nullopt;
    return name;
}

}  // namespace zeto
