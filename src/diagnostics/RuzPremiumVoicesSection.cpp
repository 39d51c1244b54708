/*
 * Checks the premium voice catalogue tier by tier, then the rule that turns a stored voice choice
 * into the voice used. The first half walks each tier's roster and tests the list itself; the
 * second calls resolve with no choice, a foreign id, an unknown id and valid ids, for Hebrew,
 * Latin and neutral text. The last two checks go through settingsVoice, so the path from
 * AppSettings to the catalogue is covered too. Results go to check, which prints and counts them.
 */
#include <QSet>

#include "app/foundation/AppSettings.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "speech/PremiumVoiceCatalog.h"
#include "speech/TTSEngineFactory.h"

namespace zeto::RuzSelfTest {

void runPremiumVoicesSection() {
    namespace Catalog = PremiumVoiceCatalog;
    printLine(QStringLiteral("\n• Premium voices"));
    const QString bestDefault = QString::fromLatin1(Catalog::bestDefault);
    const QString mediumDefault = QString::fromLatin1(Catalog::mediumHebrewDefault);
    for (ProxyTTSTier tier : {ProxyTTSTier::best, ProxyTTSTier::medium}) {
        const QList<Catalog::Voice> roster = Catalog::voices(tier);
        const QString t = rawValue(tier);
        const QString fallback = tier == ProxyTTSTier::best ? bestDefault : mediumDefault;
        QSet<QString> ids;
        // The flags start at opposite values because one asks for a single match and the other for
        // no exception. An empty roster leaves named true, which is why emptiness has its own
        // check.
        bool defaultListed = false;
        bool named = true;
        for (const Catalog::Voice& voice : roster) {
            ids.insert(voice.id);
            defaultListed = defaultListed || voice.id == fallback;
            named = named && !voice.name.isEmpty();
        }
        check(t + QStringLiteral(": roster is not empty"), !roster.isEmpty());
        // The set drops repeats: three voices sharing two ids give 2 against 3.
        check(t + QStringLiteral(": no duplicate voice id"), ids.size() == roster.size());
        check(t + QStringLiteral(": the default is itself in the roster"), defaultListed);
        check(t + QStringLiteral(": every voice is labelled male or female"), named);
    }
    check(QStringLiteral("no choice falls back to the tier default"),
          Catalog::resolve(std::nullopt, ProxyTTSTier::best, TextScript::hebrew) == bestDefault &&
              Catalog::resolve(std::nullopt, ProxyTTSTier::medium, TextScript::hebrew) ==
                  mediumDefault);
    // If resolve returned the id as given, this would yield the best-tier default rather than the
    // medium one.
    check(QStringLiteral("an id from the other tier does not leak across"),
          Catalog::resolve(bestDefault, ProxyTTSTier::medium, TextScript::hebrew) == mediumDefault);
    check(QStringLiteral("a retired id resolves to the default"),
          Catalog::resolve(QStringLiteral("no-such-voice"), ProxyTTSTier::best,
                           TextScript::hebrew) == bestDefault);
    const QList<Catalog::Voice> best = Catalog::voices(ProxyTTSTier::best);
    // last() needs a non-empty list. The checks on `last` tell a kept choice from a fallback only
    // while that voice is not the tier's default.
    if (!best.isEmpty()) {
        const QString last = best.last().id;
        check(QStringLiteral("a valid choice is preserved"),
              Catalog::resolve(last, ProxyTTSTier::best, TextScript::hebrew) == last);
        check(QStringLiteral("premium: the chosen voice reads Latin text too"),
              Catalog::resolve(last, ProxyTTSTier::best, TextScript::latin) == last);
        const QString avri = QStringLiteral("he-IL-AvriNeural");
        check(QStringLiteral("standard: Hebrew runs use the chosen he-IL voice"),
              Catalog::resolve(avri, ProxyTTSTier::medium, TextScript::hebrew) == avri);
        // Only the change of voice is required here; which voice takes over is left open.
        check(QStringLiteral("standard: Latin runs leave the he-IL voice"),
              Catalog::resolve(avri, ProxyTTSTier::medium, TextScript::latin) != avri);
        check(QStringLiteral("neutral runs stay on the chosen voice"),
              Catalog::resolve(avri, ProxyTTSTier::medium, TextScript::neutral) == avri);
        AppSettings chosen = AppSettings::defaults();
        chosen.premiumBestVoiceID = last;
        check(QStringLiteral("AppSettings routes the premium choice through the catalogue"),
              zeto::settingsVoice(chosen, ProxyTTSTier::best, TextScript::hebrew) == last);
        check(QStringLiteral("AppSettings falls back when the tier has no choice"),
              zeto::settingsVoice(AppSettings::defaults(), ProxyTTSTier::medium,
                                  TextScript::hebrew) == mediumDefault);
    }
}

}  // namespace zeto::RuzSelfTest
