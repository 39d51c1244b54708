#include <gtest/gtest.h>

#include <QDBusVariant>

#include "platform/announce/fake/RecordingAnnouncer.h"
#include "platform/appearance/Appearance.h"
#include "platform/appearance/fake/FixedAppearanceSource.h"
#include "platform/appearance/linux/PortalAppearanceSource.h"

namespace zeto::appearance {
namespace {

// The state lists scheme, contrast, reduced motion and reduced transparency in that order.
// Capitals do not matter, and the options may come in a different order from the fields. One
// unknown word refuses the whole text, so "dark,bold" does not fall back to dark.
TEST(Appearance, overrideTextsParseAndRoundTrip) {
    const struct {
        const char* text;
        std::optional<AppearanceState> state;
    } cases[] = {
        {"light", AppearanceState{}},
        {"dark", AppearanceState{ColorScheme::dark, false, false, false}},
        {"light-contrast", AppearanceState{ColorScheme::light, true, false, false}},
        {"Dark-Contrast,reduce-motion", AppearanceState{ColorScheme::dark, true, true, false}},
        {"light,reduce-transparency,reduce-motion",
         AppearanceState{ColorScheme::light, false, true, true}},
        {"sepia", std::nullopt},
        {"dark,bold", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseOverride(QString::fromLatin1(c.text)), c.state) << c.text;
        if (c.state) {
            // States are compared, not texts, because the written form may differ from what was
            // typed, as with the capitals in "Dark-Contrast".
            EXPECT_EQ(parseOverride(overrideText(*c.state)), c.state);
        }
    }
}

// The state is carried from step to step, so each value is applied on top of the earlier ones.
TEST(Appearance, portalValuesMapToTheState) {
    AppearanceState s;
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    s = PortalAppearanceSource::applied(s, appearance, QStringLiteral("color-scheme"),
                                        QVariant(1u));
    EXPECT_EQ(s.scheme, ColorScheme::dark);
    // Values may arrive wrapped in a variant.
    s = PortalAppearanceSource::applied(s, appearance, QStringLiteral("contrast"),
                                        QVariant::fromValue(QDBusVariant(QVariant(1u))));
    EXPECT_TRUE(s.increasedContrast);
    // The scheme is dark at this point, so the change to light shows that 2 is acted on and not
    // just ignored in favour of the default.
    s = PortalAppearanceSource::applied(s, appearance, QStringLiteral("color-scheme"),
                                        QVariant(2u));
    EXPECT_EQ(s.scheme, ColorScheme::light);
    // The sense is reversed: animations switched off means that motion is to be reduced.
    s = PortalAppearanceSource::applied(s, QStringLiteral("org.gnome.desktop.interface"),
                                        QStringLiteral("enable-animations"), QVariant(false));
    EXPECT_TRUE(s.reduceMotion);
    // A key that the mapping does not use must return the state unchanged, whatever its value.
    const AppearanceState before = s;
    EXPECT_EQ(PortalAppearanceSource::applied(s, appearance, QStringLiteral("accent-color"),
                                              QVariant(3u)),
              before);
}

// The first set() passes the state the source already holds and stays silent; the second changes
// the scheme, which makes one signal in total.
TEST(Appearance, fixedSourceNotifiesOnlyOnChange) {
    FixedAppearanceSource source;
    int changes = 0;
    QObject::connect(&source, &AppearanceSource::changed, [&] { ++changes; });
    source.set({});
    source.set({ColorScheme::dark, false, false, false});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(source.current().scheme, ColorScheme::dark);
}

TEST(Announcer, recordingFakeKeepsTextAndPriority) {
    announce::RecordingAnnouncer recorder;
    announce::Announcer& announcer = recorder;
    announcer.announce(QStringLiteral("Paused"), announce::Priority::medium);
    ASSERT_EQ(recorder.announcements.size(), 1);
    EXPECT_EQ(recorder.announcements[0].text, QStringLiteral("Paused"));
    EXPECT_EQ(recorder.announcements[0].priority, announce::Priority::medium);
    // The desktop announcer takes any text without failing, even without a screen reader.
    announce::makeAccessibilityAnnouncer()->announce(QStringLiteral("Ready"),
                                                     announce::Priority::high);
}

}  // namespace
}  // namespace zeto::appearance
