// "Privacy disclosure copy": where the cloud features send data, and what the copy says of it.
#include <QUrl>

#include "BuildSettings.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzTelemetryFixtures.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/ServiceEndpoints.h"
#include "reading/NikudClient.h"

namespace zeto::RuzSelfTest {

namespace {

using Entries = QList<QPair<QString, QString>>;

// Filters on the key alone, which is the English copy; the value is the Hebrew. The result follows
// the hash's iteration order, which is unspecified, so callers may rely on its size and contents
// but not on positions.
Entries entriesWhere(const QHash<QString, QString>& table, bool (*filter)(const QString&)) {
    Entries found;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (filter(it.key()))
            found.append({it.key(), it.value()});
    return found;
}

// True for an empty list, as all_of is. Callers that must not pass when the filter finds nothing
// test isEmpty or the size beside it.
template <class Test>
bool everyOne(const Entries& entries, Test test) {
    return std::all_of(entries.cbegin(), entries.cend(),
                       [&](const auto& entry) { return test(entry.first, entry.second); });
}

// What follows the first occurrence of `word` (any case), up to 60 characters; nothing when the
// word does not occur.
std::optional<QString> windowAfter(const QString& text, const QString& word) {
    const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    // The window starts just past the word: a five-letter word found at 10 gives characters 15 to
    // 74. mid stops at the end of shorter text.
    return text.mid(at + word.size(), 60);
}

}  // namespace

// Works in two steps: the endpoints are compared with the build's hosts, then the string table is
// searched and its English keys and Hebrew values must agree with those facts. The phrases are
// matched literally, so rewording the copy means changing them here as well.
void runPrivacyDisclosureSection() {
    printLine(QStringLiteral(u"\n• Privacy disclosure copy"));
    const QString nikudHost = NikudClient::endpoint().host();
    const QString dictaDomain = QStringLiteral("dicta.org.il");
    check(QStringLiteral("nikud posts to Dicta, a third party"),
          !nikudHost.isEmpty() && nikudHost.endsWith(dictaDomain));
    // Only hosts are compared, so a different path on the same host would still fail the check.
    check(QStringLiteral("nikud does NOT post to our proxy or control plane"),
          nikudHost != proxyBaseURL().host() && nikudHost != websiteBaseURL().host());
    check(QStringLiteral("premium voices and premium OCR go to our proxy"),
          proxyBaseURL().host() == QUrl(QString::fromUtf8(build::proxyURL)).host() &&
              proxyBaseURL().scheme() == u"https");
    // Two empty hosts would compare equal, hence the separate test that the host is not empty.
    check(QStringLiteral("telemetry and crash reports go to our control plane"),
          !websiteBaseURL().host().isEmpty() &&
              websiteBaseURL().host() == QUrl(QString::fromUtf8(build::websiteURL)).host());

    // value() gives an empty table when Hebrew is absent; the size checks below then fail.
    const QHash<QString, QString> table = Localization::shared().tables.value(AppLanguage::hebrew);
    const Entries privacy = entriesWhere(table, mentionsDataLeavesOnlyOnUse);
    check(QStringLiteral("both privacy disclosures are in the Hebrew table"), privacy.size() == 2);
    // Searches every key, not just the privacy entries, so the old wording is caught wherever it
    // reappears in the table.
    const bool noOldClaim = std::none_of(table.keyBegin(), table.keyEnd(), [](const QString& key) {
        return key.contains(QStringLiteral("send the recognized text off"));
    });
    check(QStringLiteral("no string still claims cloud features send only the recognized text"),
          noOldClaim && everyOne(privacy, [](const QString&, const QString& he) {
              return !he.contains(QStringLiteral(u"הטקסט שזוהה"));
          }));
    check(QStringLiteral("both languages say premium OCR sends an image of the region or the whole "
                         "screen"),
          !privacy.isEmpty() && everyOne(privacy, [](const QString& en, const QString& he) {
              return en.contains(QStringLiteral("premium OCR sends an image of the region you "
                                                "selected, or of the whole screen")) &&
                     he.contains(QStringLiteral(
                         u"זיהוי הפרימיום שולח תמונה של האזור שבחרתם, או של כל המסך"));
          }));
    check(QStringLiteral("both languages say premium voices send the text being read"),
          !privacy.isEmpty() && everyOne(privacy, [](const QString& en, const QString& he) {
              return en.contains(QStringLiteral("Premium voices send the text being read")) &&
                     he.contains(QStringLiteral(u"קולות הפרימיום שולחים את הטקסט שמוקרא"));
          }));
    const Entries ocrClaims = entriesWhere(table, mentionsPremiumOCRSends);
    // The count is exact: adding or removing a string that the filter matches fails this check
    // until the 4 is changed.
    check(QStringLiteral("every premium OCR claim names the image, in both languages"),
          ocrClaims.size() == 4 && everyOne(ocrClaims, [](const QString& en, const QString& he) {
              return en.contains(QStringLiteral("image")) && he.contains(QStringLiteral(u"תמונה"));
          }));
    // Built from the live endpoint, so the copy has to show the same host the client posts to.
    const QString dicta = QStringLiteral("Dicta (") + nikudHost + QLatin1Char(')');
    // The host goes into the copy as its argument.
    auto namesDicta = [&dicta, &nikudHost](const QString& text, const QString& word) {
        // Formatting comes first because the window is cut from what the user reads: the
        // placeholder is replaced before the 60 characters are counted. The whole `Dicta (host)`
        // must fit inside them; a 20-character host takes 28, leaving 32 for the words between.
        const std::optional<QString> window = windowAfter(formatted(text, {nikudHost}), word);
        return window && window->contains(dicta);
    };
    check(QStringLiteral("English copy sends nikud to Dicta"),
          !privacy.isEmpty() && everyOne(privacy, [&](const QString& en, const QString&) {
              return namesDicta(en, QStringLiteral("nikud"));
          }));
    check(QStringLiteral("Hebrew copy sends nikud to Dicta"),
          !privacy.isEmpty() && everyOne(privacy, [&](const QString&, const QString& he) {
              return namesDicta(he, QStringLiteral(u"ניקוד"));
          }));
    // A missing word passes here, since the two checks above already demand it. The text is taken
    // unformatted, and the Hebrew side looks for the possessive alone.
    check(QStringLiteral("no disclosure still routes nikud to our servers"),
          everyOne(privacy, [](const QString& en, const QString& he) {
              const std::optional<QString> english = windowAfter(en, QStringLiteral("nikud"));
              const std::optional<QString> hebrew = windowAfter(he, QStringLiteral(u"ניקוד"));
              return !(english && english->contains(QStringLiteral("our servers"))) &&
                     !(hebrew && hebrew->contains(QStringLiteral(u"שלנו")));
          }));
    check(QStringLiteral("both languages still name Google Translate for Translate"),
          everyOne(privacy, [](const QString& en, const QString& he) {
              return en.contains(QStringLiteral("Google Translate")) &&
                     he.contains(QStringLiteral("Google Translate"));
          }));
    const Entries telemetry = entriesWhere(table, mentionsTelemetryReason);
    check(QStringLiteral("the telemetry disclosure is in the Hebrew table"), telemetry.size() == 1);
    // The Hebrew fragment is only the phrase for optional features, while the English must contain
    // the full clause.
    check(QStringLiteral("telemetry disclosure lists the optional-feature switches"),
          !telemetry.isEmpty() && everyOne(telemetry, [](const QString& en, const QString& he) {
              return en.contains(QStringLiteral("which optional features you have switched on")) &&
                     he.contains(QStringLiteral(u"תכונות אופציונליות"));
          }));
}

}  // namespace zeto::RuzSelfTest
