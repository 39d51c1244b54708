/*
 * Checks the personas under which voices are presented: that cloud voices have one, that names do
 * not repeat or give away a provider's name, that novelty voices stay out of the list, and that
 * installed voices resolve to the right entry. The checks draw on the cloud roster, the persona
 * catalog and the voices installed on this machine, so some counts differ between machines. Each
 * check gathers the names of offenders where it can, prints them on failure and returns its
 * verdict, and the section runs all six before combining them.
 */
#include <QSet>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "speech/PremiumVoiceCatalog.h"
#include "speech/VoiceInfo.h"
#include "speech/VoicePersona.h"

namespace zeto {

namespace {

// Problems are printed only on failure. A check may also fail with an empty list, and then the
// label stands alone.
void reportPersonaCheck(const QString& label, bool ok, const QStringList& problems = {}) {
    QString line = QStringLiteral("  [") + (ok ? QStringLiteral("ok") : QStringLiteral("FAIL")) +
                   QStringLiteral("] ") + label;
    if (!ok && !problems.isEmpty())
        line += QStringLiteral(": ") + problems.join(QStringLiteral(", "));
    printLine(line);
}

// Both tiers joined into one list, built on the first call and kept for the rest of the run, so
// the returned reference stays valid.
const QList<PremiumVoiceCatalog::Voice>& cloudRoster() {
    static const QList<PremiumVoiceCatalog::Voice> roster =
        PremiumVoiceCatalog::voices(ProxyTTSTier::medium) +
        PremiumVoiceCatalog::voices(ProxyTTSTier::best);
    return roster;
}

// Splits at everything that is not a letter, digits and hyphens included, and lower-cases the
// rest: "Anna-Maria 2" gives "anna" and "maria".
QSet<QString> labelWords(const QString& text) {
    QSet<QString> words;
    QString current;
    for (QChar c : text.toLower()) {
        if (c.isLetter()) {
            current += c;
        } else if (!current.isEmpty()) {
            words.insert(current);
            current.clear();
        }
    }
    // A word that runs to the end of the text has no separator after it to trigger the insert in
    // the loop.
    if (!current.isEmpty())
        words.insert(current);
    return words;
}

// Returns every occurrence after the first, so "a, b, a, a" gives "a, a" and a list without
// repeats gives an empty one.
QStringList duplicates(const QStringList& list) {
    QStringList repeated;
    QSet<QString> seen;
    for (const QString& item : list) {
        if (seen.contains(item))
            repeated << item;
        seen.insert(item);
    }
    return repeated;
}

// Builds the key for looking up an installed voice. The base name taken from the identifier comes
// before the voice's own name, because the system may translate the latter; the name is used only
// when the identifier yields nothing.
VoicePersonaKey keyOf(const VoiceInfo& voice) {
    if (voice.isPersonalVoice)
        return VoicePersonaKey::personalVoice();
    return VoicePersonaKey::onDevice(
        voice.language, onDeviceVoiceBaseName(voice.id.identifier).value_or(voice.name));
}

bool isNoveltyVoice(const QString& identifier) {
    return VoiceInfo::isHiddenVoice(identifier, false);
}

bool runCloudPersonaChecks() {
    QStringList missing;
    QStringList mismatched;
    for (const PremiumVoiceCatalog::Voice& voice : cloudRoster()) {
        const std::optional<VoicePersona> persona = VoicePersona::forCloudVoice(voice.id);
        if (!persona) {
            missing << voice.name;
            // Without a persona there is no gender to compare, so the voice is reported once, as
            // missing.
            continue;
        }
        const VoicePersona::Gender expected =
            voice.isFemale ? VoicePersona::Gender::female : VoicePersona::Gender::male;
        if (persona->gender != expected)
            mismatched << voice.name;
    }
    // The two default voices are looked up by their own ids, so a default that is absent from the
    // roster is still tested. If only this part fails, the line shows no names.
    const bool defaults =
        VoicePersona::forCloudVoice(
            QString::fromLatin1(PremiumVoiceCatalog::mediumHebrewDefault)) &&
        VoicePersona::forCloudVoice(QString::fromLatin1(PremiumVoiceCatalog::bestDefault));
    const bool covered = missing.isEmpty() && defaults;
    reportPersonaCheck(QStringLiteral("every cloud voice has a persona"), covered, missing);
    reportPersonaCheck(QStringLiteral("persona genders match the cloud roster"),
                       mismatched.isEmpty(), mismatched);
    return covered && mismatched.isEmpty();
}

bool runPersonaUniquenessCheck() {
    const auto table = VoicePersona::catalog();
    QStringList hebrew;
    QStringList latin;
    QList<VoicePersonaKey> keys;
    for (const auto& [key, persona] : table) {
        hebrew << persona.hebrewName;
        // Latin names are lower-cased so that two names differing only in case count as the same.
        // Hebrew names are compared as they are, and the two scripts are never checked against
        // each other.
        latin << persona.latinName.toLower();
        if (!keys.contains(key))
            keys << key;
    }
    const QStringList problems = duplicates(hebrew) + duplicates(latin);
    // Repeated keys are left out of the list, so equal sizes prove that no key occurs twice in the
    // catalog.
    const bool ok = problems.isEmpty() && keys.size() == table.size();
    reportPersonaCheck(QStringLiteral("persona names are unique (%1 voices)").arg(table.size()), ok,
                       problems);
    return ok;
}

// Collects provider names in lower case, from the cloud roster and from the catalog's on-device
// keys, then looks for them among the words of each label. Whole words are compared, so a provider
// called "eve" would not be found in "every".
bool runProviderNameCheck() {
    QSet<QString> providers;
    for (const PremiumVoiceCatalog::Voice& voice : cloudRoster())
        providers.insert(voice.name.toLower());
    const auto table = VoicePersona::catalog();
    for (const auto& [key, persona] : table)
        if (key.kind == VoicePersonaKey::Kind::onDevice)
            providers.insert(key.second.toLower());
    QStringList offending;
    auto examine = [&](const QString& text, const QString& reportAs) {
        if (labelWords(text).intersects(providers))
            offending << reportAs;
    };
    for (const auto& [key, persona] : table) {
        examine(persona.hebrewName, persona.hebrewName);
        examine(persona.latinName, persona.latinName);
        examine(persona.about, persona.about);
    }
    for (const PremiumVoiceCatalog::Voice& voice : cloudRoster()) {
        const std::optional<VoicePersona> persona = VoicePersona::forCloudVoice(voice.id);
        // A cloud voice without a persona is examined under its own name. That name is in the
        // provider set, so a one-word name is reported here.
        const QString shown = persona ? persona->displayName() : voice.name;
        examine(shown + QLatin1Char(' ') + (persona ? persona->about : QString()), shown);
    }
    reportPersonaCheck(QStringLiteral("no curated label shows a provider's name"),
                       offending.isEmpty(), offending);
    return offending.isEmpty();
}

// Fred and Alex share the same identifier prefix but must be judged differently, so the prefix
// alone cannot decide what is hidden.
bool runNoveltyVoiceChecks() {
    const bool recognised =
        isNoveltyVoice(QStringLiteral("com.apple.eloquence.en-US.Grandma")) &&
        isNoveltyVoice(QStringLiteral("com.apple.speech.synthesis.voice.Fred")) &&
        !isNoveltyVoice(QStringLiteral("com.apple.voice.compact.he-IL.Carmit")) &&
        !isNoveltyVoice(QStringLiteral("com.apple.speech.synthesis.voice.Alex"));
    reportPersonaCheck(QStringLiteral("novelty voices are recognised"), recognised);

    const QList<VoiceInfo> installed = VoiceInfo::installedVoices();
    const QList<VoiceInfo> visible = VoiceInfo::visible(installed);
    QStringList listedHidden;
    for (const VoiceInfo& voice : visible)
        if (voice.isHidden)
            listedHidden << voice.name;
    reportPersonaCheck(QStringLiteral("no novelty voice is listed (%1 of %2 hidden here)")
                           .arg(installed.size() - visible.size())
                           .arg(installed.size()),
                       listedHidden.isEmpty(), listedHidden);

    // Stays true on a machine without hidden voices, where there is nothing to try.
    bool kept = true;
    for (const VoiceInfo& voice : installed) {
        if (!voice.isHidden)
            continue;
        // Passing a hidden voice's identifier as the current choice must add that voice and
        // nothing else. With 50 voices installed and 20 hidden, the list grows from 30 to 31.
        const QList<VoiceInfo> withChoice = VoiceInfo::visible(installed, voice.id.identifier);
        const auto [title, subtitle] = VoicePersona::forVoice(voice);
        kept = withChoice.contains(voice) && withChoice.size() == visible.size() + 1 &&
               !title.isEmpty() && !subtitle.isEmpty();
        // One hidden voice is enough for this check, so the loop ends at the first.
        break;
    }
    reportPersonaCheck(QStringLiteral("a novelty voice already selected stays listed"), kept);
    return recognised && listedHidden.isEmpty() && kept;
}

// Sorts each installed voice by whether the catalog has an entry for its key. Entries must show
// the persona's name, and the others a title with the voice's own name below it.
bool runInstalledVoiceChecks() {
    const QList<VoiceInfo> installed = VoiceInfo::installedVoices();
    int curated = 0;
    QStringList wrong;
    bool uncuratedOk = true;
    for (const VoiceInfo& voice : installed) {
        const auto [title, subtitle] = VoicePersona::forVoice(voice);
        if (const std::optional<VoicePersona> persona = VoicePersona::forKey(keyOf(voice))) {
            ++curated;
            if (title != persona->displayName())
                wrong << voice.name;
            // Genders are compared only when both sides state one, since an unspecified gender
            // contradicts nothing. A voice can be listed twice, once for its title and once for
            // its gender.
            if (voice.gender != VoicePersona::Gender::unspecified &&
                persona->gender != VoicePersona::Gender::unspecified &&
                voice.gender != persona->gender)
                wrong << voice.name + QStringLiteral(" (gender)");
        } else if (!voice.isHidden) {
            // Hidden voices without an entry are passed over; their titles are tried in the
            // novelty check.
            uncuratedOk = uncuratedOk && !title.isEmpty() && subtitle == voice.name;
        }
    }
    reportPersonaCheck(
        QStringLiteral("installed voices show their persona (%1 curated here)").arg(curated),
        wrong.isEmpty(), wrong);
    reportPersonaCheck(QStringLiteral("uncurated voices are titled by language and gender"),
                       uncuratedOk);
    return wrong.isEmpty() && uncuratedOk;
}

bool runCuratedVoiceIdentityCheck() {
    QStringList problems;
    // Looks a voice up as the app would with a translated system name. The Hebrew name serves only
    // as the fallback, so a match with the English entry shows that the identifier supplied the
    // name.
    auto resolvesTo = [](const QString& identifier, const QString& language,
                         const QString& systemName, const std::optional<VoicePersona>& curated) {
        const std::optional<VoicePersona> found = VoicePersona::forKey(VoicePersonaKey::onDevice(
            language, onDeviceVoiceBaseName(identifier).value_or(systemName)));
        return found == curated;
    };
    const auto karen = VoicePersona::forKey(VoicePersonaKey::onDevice("en-AU", "Karen"));
    // Two empty results compare equal in resolvesTo, so the entry itself must exist before the
    // matches mean anything.
    bool karenOk = karen.has_value();
    for (const char* id :
         {"com.apple.voice.compact.en-AU.Karen", "com.apple.voice.super-compact.en-AU.Karen",
          "com.apple.voice.enhanced.en-AU.Karen", "com.apple.voice.premium.en-AU.Karen"})
        karenOk = karenOk && resolvesTo(id, "en-AU", QStringLiteral("קארן"), karen);
    if (!karenOk)
        problems << QStringLiteral("Karen");
    const auto daniel = VoicePersona::forKey(VoicePersonaKey::onDevice("en-GB", "Daniel"));
    bool danielOk = daniel.has_value();
    // Covers two identifier layouts: in one the name is the last part, in the other it is followed
    // by a hyphen and the quality.
    for (const char* id :
         {"com.apple.voice.compact.en-GB.Daniel", "com.apple.voice.premium.en-GB.Daniel",
          "com.apple.ttsbundle.Daniel-compact", "com.apple.ttsbundle.Daniel-premium"})
        danielOk = danielOk && resolvesTo(id, "en-GB", QStringLiteral("דניאל"), daniel);
    if (!danielOk)
        problems << QStringLiteral("Daniel");
    const auto carmit = VoicePersona::forKey(VoicePersonaKey::onDevice(
        "he-IL", onDeviceVoiceBaseName("com.apple.voice.enhanced.he-IL.Carmit")
                     .value_or(QStringLiteral("כרמית (משופר)"))));
    if (!carmit || carmit->latinName != QLatin1String("Michal"))
        problems << QStringLiteral("Carmit");
    // The second identifier is expected to yield no base name, so that the caller's fallback, here
    // "Samantha", comes through unchanged.
    const bool alexOk =
        onDeviceVoiceBaseName(QStringLiteral("com.apple.speech.synthesis.voice.Alex")) ==
            QStringLiteral("Alex") &&
        onDeviceVoiceBaseName(QStringLiteral("com.apple.ttsbundle.siri_female_en-US_compact"))
                .value_or(QStringLiteral("Samantha")) == QStringLiteral("Samantha");
    if (!alexOk)
        problems << QStringLiteral("Alex");
    reportPersonaCheck(
        QStringLiteral("curated Apple voices match by identifier in every quality and "
                       "system language"),
        problems.isEmpty(), problems);
    return problems.isEmpty();
}

}  // namespace

bool runVoicePersonasSection() {
    printLine(QStringLiteral("\n── Voice personas ") + QString(37, QChar(0x2500)));
    // Each result is stored before the final &&, which would otherwise skip the remaining checks
    // and their printed lines after the first failure.
    const bool cloud = runCloudPersonaChecks();
    const bool unique = runPersonaUniquenessCheck();
    const bool providers = runProviderNameCheck();
    const bool novelty = runNoveltyVoiceChecks();
    const bool installed = runInstalledVoiceChecks();
    const bool identity = runCuratedVoiceIdentityCheck();
    return cloud && unique && providers && novelty && installed && identity;
}

}  // namespace zeto
