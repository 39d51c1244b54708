/*
 * Checks how voices are named, ordered, hidden, chosen and titled, how speed multipliers translate
 * to engine rates and back, and how double quotes are blanked out of text to be spoken. Most voice
 * tests hand VoiceInfo a made-up list, so their results do not depend on the machine; two of them
 * ask for the installed voices instead. The interface language is shared state, so a test that
 * changes it saves the old value and puts it back at the end. The speed tests run the conversion
 * in both directions, since a control has to show the step that was picked.
 */
#include "foundation/Localization.h"
#include "foundation/SpeechRate.h"
#include "speech/SpeedFormat.h"
#include "speech/SpokenQuotes.h"
#include "speech/VoiceInfo.h"
#include "speech/VoicePersona.h"

#include <gtest/gtest.h>

namespace zeto {
namespace {

// Builds a list entry with ordinary quality and no novelty flag unless told otherwise. The quality
// is cast from a plain number; the rows below use 3 for a voice that should rank above the rest.
SpeechVoice voice(const QString& id, const QString& name, const QString& language, int quality = 1,
                  bool novelty = false) {
    SpeechVoice v;
    v.identifier = id;
    v.name = name;
    v.language = language;
    v.quality = SpeechVoice::Quality(quality);
    v.isNovelty = novelty;
    return v;
}

TEST(VoiceInfo, NamesLoseOnlyATrailingQualityWord) {
    EXPECT_EQ(VoiceInfo::strippedName(QStringLiteral("Carmit (Enhanced)")),
              QStringLiteral("Carmit"));
    EXPECT_EQ(VoiceInfo::strippedName(QStringLiteral("Alex\t(Premium)")), QStringLiteral("Alex"));
    // Brackets at the end are kept when they hold something other than a quality word, as they do
    // here. In the next case only the last pair goes.
    EXPECT_EQ(VoiceInfo::strippedName(QStringLiteral("Eddy (English (US))")),
              QStringLiteral("Eddy (English (US))"));
    EXPECT_EQ(VoiceInfo::strippedName(QStringLiteral("Eddy (UK) (Compact)")),
              QStringLiteral("Eddy (UK)"));
    EXPECT_EQ(VoiceInfo::strippedName(QStringLiteral("Plain")), QStringLiteral("Plain"));
    // The novelty flag hides a voice whatever its identifier. Without the flag, the identifier
    // decides.
    EXPECT_TRUE(VoiceInfo::isHiddenVoice(QStringLiteral("any"), true));
    EXPECT_TRUE(VoiceInfo::isHiddenVoice(QStringLiteral("com.apple.eloquence.en-US.Rocko"), false));
    EXPECT_TRUE(
        VoiceInfo::isHiddenVoice(QStringLiteral("com.apple.speech.synthesis.voice.Fred"), false));
    EXPECT_FALSE(VoiceInfo::isHiddenVoice(QStringLiteral("sem/he"), false));
}

TEST(VoiceInfo, SortsFiltersAndChoosesTheDefaultVoice) {
    const QList<SpeechVoice> platform{
        voice(QStringLiteral("b"), QStringLiteral("Zed"), QStringLiteral("en-US")),
        voice(QStringLiteral("a"), QStringLiteral("Amy"), QStringLiteral("en-US")),
        voice(QStringLiteral("p"), QStringLiteral("Pro"), QStringLiteral("en-US"), 3),
        voice(QStringLiteral("n"), QStringLiteral("Toy"), QStringLiteral("fr-FR"), 3, true),
        voice(QStringLiteral("f"), QStringLiteral("Ami"), QStringLiteral("fr-FR")),
        voice(QStringLiteral("h"), QStringLiteral("Hebrew"), QStringLiteral("he"))};
    QStringList order;
    for (const VoiceInfo& v : VoiceInfo::installedVoices(platform)) order << v.id.identifier;
    // Languages stay together, better quality comes first within a language, and names settle
    // ties. In en-US, Pro leads with quality 3, then Amy comes before Zed although Zed is listed
    // first.
    EXPECT_EQ(order, (QStringList{"p", "a", "b", "n", "f", "h"}));
    // The prefix matches without regard to case, and "EN" takes in the en-US voices.
    EXPECT_EQ(VoiceInfo::voices(QStringLiteral("EN"), platform).size(), 3);

    const QList<VoiceInfo> french = VoiceInfo::voices(QStringLiteral("fr"), platform);
    EXPECT_EQ(VoiceInfo::visible(french).size(), 1);
    // The novelty voice is filtered out above, but stays when its identifier is passed along, so a
    // voice already in use does not vanish from its list.
    EXPECT_EQ(VoiceInfo::visible(french, QStringLiteral("n")).size(), 2);

    QStringList asked;
    // Takes the place of the platform's lookup by language: it notes each tag and finds nothing,
    // which forces the choice to fall back on the list.
    const auto none = [&](const QString& tag) -> std::optional<SpeechVoice> {
        asked << tag;
        return std::nullopt;
    };
    EXPECT_EQ(VoiceInfo::defaultVoiceID(QStringLiteral("HE"), platform, none), QStringLiteral("h"));
    // The novelty voice sorts first in French because of its quality, yet the default skips it and
    // takes the ordinary one.
    EXPECT_EQ(VoiceInfo::defaultVoiceID(QStringLiteral("fr"), platform, none), QStringLiteral("f"));
    EXPECT_EQ(VoiceInfo::defaultVoiceID(QStringLiteral("de"), platform, none), std::nullopt);
    // Hebrew is asked for with its region, "he-IL", while the other prefixes go out as they came.
    // Each lookup is made once, before the list is tried.
    EXPECT_EQ(asked, (QStringList{"he-IL", "fr", "de"}));
}

// Without a list or a lookup passed in, the result depends on the speech voices installed, and the
// test expects these two exact identifiers.
TEST(VoiceInfo, TheMachineHasHebrewAndEnglishVoices) {
    const auto hebrew = VoiceInfo::defaultVoiceID(QStringLiteral("he"));
    const auto english = VoiceInfo::defaultVoiceID(QStringLiteral("en"));
    ASSERT_TRUE(hebrew);
    ASSERT_TRUE(english);
    EXPECT_EQ(*hebrew, QStringLiteral("sem/he"));
    EXPECT_EQ(*english, QStringLiteral("gmw/en-US"));
    EXPECT_FALSE(VoiceInfo::visible(VoiceInfo::voices(QStringLiteral("he"))).isEmpty());
}

// The on-device voices of one language differ only by region: their titles keep it, in both
// interface languages, and a region the locale data does not know is not replaced by another.
TEST(VoiceInfo, TitlesKeepTheRegionSoVoicesOfOneLanguageTellApart) {
    struct Case {
        const char* tag;
        const char* name;
        const char* english;
        const char16_t* hebrew;
    };
    // In the en-US row the name says "America" but the title says "United States", so the name's
    // own words are not simply copied. The x-test row has a region that cannot be translated:
    // "Testshire" appears as it stands in both languages, and is not turned into Great Britain
    // because of the GB in the tag. Plain "he" has no region, so its title shows none.
    const Case cases[] = {
        {"en-GB", "English (Great Britain)", "English (Great Britain), male voice",
         u"אנגלית (בריטניה), קול גברי"},
        {"en-GB-scotland", "English (Scotland)", "English (Scotland), male voice",
         u"אנגלית (סקוטלנד), קול גברי"},
        {"en-029", "English (Caribbean)", "English (Caribbean), male voice",
         u"אנגלית (האיים הקריביים), קול גברי"},
        {"en-US", "English (America)", "English (United States), male voice",
         u"אנגלית (ארצות הברית), קול גברי"},
        {"en-GB-x-test", "English (Testshire)", "English (Testshire), male voice",
         u"אנגלית (Testshire), קול גברי"},
        {"he", "Hebrew", "Hebrew, male voice", u"עברית, קול גברי"},
    };
    QList<SpeechVoice> platform;
    for (const Case& c : cases) {
        // The tag serves as both identifier and language, which lets the loop below find the voice
        // by its tag.
        SpeechVoice v = voice(QString::fromLatin1(c.tag), QString::fromLatin1(c.name),
                              QString::fromLatin1(c.tag));
        v.gender = SpeechVoice::Gender::male;
        platform.append(v);
    }
    auto& l10n = Localization::shared();
    const AppLanguage before = l10n.language;
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::hebrew}) {
        l10n.language = language;
        for (const Case& c : cases) {
            const auto found = std::find_if(platform.begin(), platform.end(), [&](auto& v) {
                return v.identifier == QLatin1String(c.tag);
            });
            const auto [title, subtitle] = VoicePersona::forVoice(VoiceInfo::fromVoice(*found));
            EXPECT_EQ(title, language == AppLanguage::english ? QString::fromLatin1(c.english)
                                                              : QString::fromUtf16(c.hebrew))
                << c.tag;
            // The subtitle is the voice's own name, the same in both interface languages.
            EXPECT_EQ(subtitle, QString::fromLatin1(c.name));
        }
    }
    l10n.language = before;
}

// What the Hebrew and English pickers list on this machine: no two of its voices share a title,
// in either interface language.
TEST(VoiceInfo, TheMachinesHebrewAndEnglishVoicesHaveTitlesOfTheirOwn) {
    auto& l10n = Localization::shared();
    const AppLanguage before = l10n.language;
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::hebrew}) {
        l10n.language = language;
        for (const char* prefix : {"he", "en"}) {
            // Starts empty for each prefix, so titles have to differ within one language's list,
            // not across the two.
            QStringList titles;
            for (const VoiceInfo& voice :
                 VoiceInfo::visible(VoiceInfo::voices(QString::fromLatin1(prefix)))) {
                const QString title = VoicePersona::forVoice(voice).first;
                EXPECT_FALSE(titles.contains(title))
                    << title.toStdString() << " (" << voice.id.identifier.toStdString() << ")";
                titles << title;
            }
            // With no voices the loop above would check nothing and pass, so an empty list has to
            // fail here.
            EXPECT_FALSE(titles.isEmpty()) << prefix;
        }
    }
    l10n.language = before;
}

TEST(SpeedFormat, RatesAndMultipliersFollowTheCurve) {
    EXPECT_FLOAT_EQ(avSpeechRate(1.0), defaultSpeechRate);
    // Multipliers beyond either end of the curve are clamped: 0.3 gives the lowest rate and 5.0
    // the highest.
    EXPECT_FLOAT_EQ(avSpeechRate(0.3), minimumSpeechRate);
    EXPECT_FLOAT_EQ(avSpeechRate(5.0), maximumSpeechRate);
    EXPECT_FLOAT_EQ(avSpeechRate(1.3), 0.55f);
    // Between two points of the curve the rate is interpolated linearly. From 0.65 at 1.83 to 0.70
    // at 2.16, a multiplier of 2.0 lies about 0.515 of the way along, which gives roughly 0.6758.
    EXPECT_NEAR(avSpeechRate(2.0), 0.65 + 0.05 * (2.0 - 1.83) / (2.16 - 1.83), 1e-6);
    EXPECT_DOUBLE_EQ(SpeedFormat::onDeviceMultiplier(defaultSpeechRate), 1.0);
    EXPECT_DOUBLE_EQ(SpeedFormat::onDeviceMultiplier(maximumSpeechRate), 3.94);
    EXPECT_DOUBLE_EQ(SpeedFormat::onDeviceMultiplier(minimumSpeechRate), 0.5);
    // These values lie inside the curve's range, where the conversion can be undone; a clamped one
    // would not come back.
    for (double m : {0.75, 1.3, 1.7, 2.5, 3.5})
        EXPECT_NEAR(SpeedFormat::onDeviceMultiplier(avSpeechRate(m)), m, 1e-4);

    // The multiplier read back snaps to the grid of steps, which is finer at low speeds: 1.2649
    // goes to 1.25 on a grid of 0.05, while 2.86 goes to 2.9 on a grid of 0.1.
    EXPECT_NEAR(SpeedFormat::multiplier(TTSEngineKind::onDevice, avSpeechRate(1.2649)), 1.25, 1e-9);
    EXPECT_NEAR(SpeedFormat::multiplier(TTSEngineKind::onDevice, avSpeechRate(2.86)), 2.9, 1e-9);
    // For the cloud kinds the multiplier is the rate divided by the default rate, held to at most
    // 2.0. A rate of 0 reads as normal speed.
    EXPECT_DOUBLE_EQ(SpeedFormat::multiplier(TTSEngineKind::cloudBest, 2 * defaultSpeechRate), 2.0);
    EXPECT_DOUBLE_EQ(SpeedFormat::multiplier(TTSEngineKind::cloudMedium, 3 * defaultSpeechRate),
                     2.0);
    EXPECT_DOUBLE_EQ(SpeedFormat::multiplier(TTSEngineKind::cloudMedium, 0), 1.0);

    // At most two decimals, rounded, without trailing zeros: 0.999 becomes "1" and 1.234 becomes
    // "1.23".
    const std::pair<double, const char*> texts[] = {{1.0, "1"},   {1.5, "1.5"},   {1.25, "1.25"},
                                                    {2.0, "2"},   {0.999, "1"},   {0.0, "0"},
                                                    {3.999, "4"}, {1.234, "1.23"}};
    for (const auto& [m, text] : texts)
        EXPECT_EQ(SpeedFormat::multiplierText(m), QString::fromUtf8(text)) << m;
    // U+2066 and U+2069 isolate the readout as left-to-right text, so the times sign stays behind
    // the number inside a Hebrew sentence.
    EXPECT_EQ(SpeedFormat::readout(1.2), QStringLiteral("\u20661.2\u00D7\u2069"));
}

// Every step a speed control offers plays at a rate that reads back as that step.
TEST(SpeedFormat, StepsReadBackAsThemselves) {
    const QList<double> device = SpeedFormat::steps(TTSEngineKind::onDevice);
    // 31 steps of 0.05 from 0.5 to 2.0, then 19 steps of 0.1 from 2.1 to 3.9. The cloud kind below
    // has only the first 31, in line with its limit of 2.0.
    EXPECT_EQ(device.size(), 31 + 19);
    EXPECT_DOUBLE_EQ(device.first(), 0.5);
    EXPECT_DOUBLE_EQ(device.last(), 3.9);
    EXPECT_EQ(SpeedFormat::steps(TTSEngineKind::cloudBest).size(), 31);
    for (const TTSEngineKind kind : {TTSEngineKind::onDevice, TTSEngineKind::cloudMedium}) {
        float previous = -1;
        for (const double step : SpeedFormat::steps(kind)) {
            const float rate = SpeedFormat::rateFor(kind, step);
            // Strictly rising, so no two steps share a rate; the starting value of -1 lies below
            // them all.
            EXPECT_GT(rate, previous) << step;
            previous = rate;
            // Compared as displayed text, since the rate is a float and the multiplier need not
            // come back bit for bit.
            EXPECT_EQ(SpeedFormat::multiplierText(SpeedFormat::multiplier(kind, rate)),
                      SpeedFormat::multiplierText(step));
        }
    }
}

TEST(SpeedFormat, LabelsAreLocalised) {
    auto& l10n = Localization::shared();
    const AppLanguage before = l10n.language;
    l10n.language = AppLanguage::english;
    EXPECT_EQ(SpeedFormat::label(1.0), QStringLiteral("Normal speed"));
    EXPECT_EQ(SpeedFormat::label(1.5), QStringLiteral("1.5 times"));
    l10n.language = before;
}

TEST(SpokenQuotes, EveryDoubleQuoteBecomesASpaceAndNothingElseChanges) {
    const QString plain = QStringLiteral("no marks here, it's ok \u2019");
    // The apostrophe and U+2019 are single marks and must survive, or contractions would break
    // apart.
    EXPECT_EQ(neutralizeSpokenQuotes(plain), plain);
    EXPECT_EQ(neutralizeSpokenQuotes(QString()), QString());
    EXPECT_EQ(neutralizeSpokenQuotes(QStringLiteral("צה\u05F4ל")), QStringLiteral("צה ל"));
    // One space for each mark, never merged. The length does not change, so a position in the
    // result is the same position in the original text.
    EXPECT_EQ(neutralizeSpokenQuotes(QStringLiteral("\"\"\"")), QStringLiteral("   "));
    // Five kinds of double mark give five spaces, while the Hebrew geresh U+05F3, a single mark,
    // is kept.
    EXPECT_EQ(neutralizeSpokenQuotes(QStringLiteral("\u201C\u201D\u201F\u2033\uFF02a\u05F3")),
              QStringLiteral("     a\u05F3"));
}

}  // namespace
}  // namespace zeto
