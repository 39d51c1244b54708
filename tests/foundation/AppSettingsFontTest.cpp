/*
 * Checks how stored setting values become fonts, spacings, hotkeys and enum cases, and what
 * happens to values that are unknown, out of range or malformed. The font tests go through
 * paneFont, which changes only the font name and size of the default settings, so fonts built from
 * the same size can be compared whole.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <cmath>

#include "foundation/AppSettings.h"
#include "foundation/DyslexiaPaneStyle.h"

using namespace zeto;

namespace {
QFont paneFont(const char* name, double size = 26.0) {
    AppSettings s = AppSettings::defaults();
    s.readingPaneFontName = QString::fromLatin1(name);
    s.readingPaneFontSize = size;
    return s.readingPaneFont();
}
}  // namespace

TEST(AppSettingsFont, NamesAreComparedExactly) {
    const QFont system = paneFont("system", 30);
    EXPECT_EQ(system.families().value(0), QStringLiteral("Noto Sans"));
    EXPECT_EQ(system.pixelSize(), 30);
    // "Serif" and "DYSLEXIC" differ from known names only in case, and still give the system font
    // at the size asked for.
    for (const char* other : {"Serif", "DYSLEXIC", "", "comic"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(paneFont(other, 30), system);
    }
}

TEST(AppSettingsFont, EachChoiceHasItsFamily) {
    EXPECT_EQ(paneFont("serif").families().value(0), QStringLiteral("Noto Serif"));
    const QFont mono = paneFont("mono");
    EXPECT_TRUE(mono.fixedPitch());
    // QFontInfo reports the font Qt really resolved, so the expected family depends on what this
    // machine has installed.
    EXPECT_EQ(QFontInfo(mono).family(),
              QFontDatabase::hasFamily(QStringLiteral("Noto Sans Mono"))
                  ? QStringLiteral("Noto Sans Mono")
                  : QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    // "rounded" is a valid choice without a family of its own.
    EXPECT_EQ(paneFont("rounded"), paneFont("system"));
    const QFont dyslexic = paneFont("dyslexic", 22);
    EXPECT_EQ(dyslexic.pixelSize(), 22);
    // Without the font installed, the whole system font is expected at the same size, not a
    // request for a missing family.
    if (QFontDatabase::hasFamily(QStringLiteral("OpenDyslexic")))
        EXPECT_EQ(dyslexic.families().value(0), QStringLiteral("OpenDyslexic"));
    else
        EXPECT_EQ(dyslexic, paneFont("system", 22));
}

TEST(AppSettings, CataloguesInMenuOrder) {
    const auto fonts = readingPaneFontChoices();
    ASSERT_EQ(fonts.size(), 5);
    EXPECT_EQ(fonts[0].first, QStringLiteral("system"));
    EXPECT_EQ(fonts[4].first, QStringLiteral("dyslexic"));
    const auto targets = translateTargetLanguages();
    QStringList codes;
    for (const auto& target : targets) codes << target.first;
    EXPECT_EQ(codes.join(u' '), QStringLiteral("he en ar es fr de ru it pt zh ja uk"));
    // Index 11 is the last of the twelve codes, "uk". Comparing with the localized name keeps the
    // check independent of the interface language.
    EXPECT_EQ(targets[11].second, localizedString(QStringLiteral("Ukrainian")));
}

TEST(DyslexiaPaneStyle, LimitsTheSpacingsOnlyInTheStyle) {
    AppSettings s = AppSettings::defaults();
    // No style exists while the mode is off, as it is by default.
    EXPECT_FALSE(DyslexiaPaneStyle::from(s));
    s.dyslexiaModeEnabled = true;
    s.dyslexiaLetterSpacing = 9;
    s.dyslexiaWordSpacing = -1;
    s.dyslexiaLineSpacing = 0.2;
    s.bionicReadingEnabled = true;
    const auto style = DyslexiaPaneStyle::from(s);
    ASSERT_TRUE(style);
    // Letter spacing 9 comes down to 5, word spacing -1 goes up to 0 and line spacing 0.2 up to
    // 1.0, while the settings keep what the user stored.
    EXPECT_EQ(*style, (DyslexiaPaneStyle{5, 0, 1.0, true, false}));
    EXPECT_EQ(s.dyslexiaLetterSpacing, 9);
    // NaN compares false with every bound, so a plain comparison would let it through; it has to
    // end at 1.0.
    s.dyslexiaLineSpacing = std::nan("");
    EXPECT_EQ(DyslexiaPaneStyle::from(s)->lineSpacing, 1.0);
}

TEST(Hotkey, JsonCodingNeedsBothKeys) {
    const Hotkey chord{49, 768};
    EXPECT_EQ(Hotkey::fromJsonData(chord.toJsonData()), chord);
    EXPECT_EQ(chord.toJson().keys(), (QStringList{"carbonModifiers", "keyCode"}));
    EXPECT_FALSE(Hotkey::fromJsonData("{\"keyCode\":1}"));
    // Both keys are present here, but a key code must be a whole number, and 4294967296 is 2^32,
    // one more than 32 bits can hold.
    EXPECT_FALSE(Hotkey::fromJsonData("{\"keyCode\":1.5,\"carbonModifiers\":256}"));
    EXPECT_FALSE(Hotkey::fromJsonData("{\"keyCode\":4294967296,\"carbonModifiers\":256}"));
    EXPECT_FALSE(Hotkey::fromJsonData("[1,2]"));
}

TEST(TTSEngineKind, RawValuesAreTheStoredNames) {
    QStringList raws;
    for (TTSEngineKind kind : allTTSEngineKinds()) raws << rawValue(kind);
    // Saved settings hold these strings, so renaming one would orphan stored choices. Reading them
    // back is case-sensitive: "Apple" is refused.
    EXPECT_EQ(raws, (QStringList{"apple", "cloudMedium", "cloudBest"}));
    EXPECT_EQ(ttsEngineKindFromRawValue(QStringLiteral("cloudMedium")), TTSEngineKind::cloudMedium);
    EXPECT_FALSE(ttsEngineKindFromRawValue(QStringLiteral("Apple")));
    EXPECT_EQ(rawValue(PlaybackControlsMode::whileReading), QStringLiteral("whileReading"));
    EXPECT_EQ(ocrEngineKindFromRawValue(QStringLiteral("cloudPremium")),
              OCREngineKind::cloudPremium);
}
