// The floating player: placement, the speech-settings view, the controller and the pill.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRSpeedControl.h"
#include "foundation/Localization.h"
#include "platform/announce/fake/RecordingAnnouncer.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "platform/screen/ScreenIdentity.h"
#include "player/PanelBackgroundView.h"
#include "player/PlaybackController.h"
#include "player/PlayerInfo.h"
#include "player/PlayerPillControls.h"
#include "player/PlayerPillView.h"
#include "speech/PremiumVoiceCatalog.h"
#include "speech/SpeedFormat.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// The interface language lives in one shared object, so a test that switches it would leak into
// later ones. The fixture captures the language when it is constructed, starts each test in
// English and puts the captured value back in TearDown, even after a failed expectation.
struct Language : ::testing::Test {
    AppLanguage saved = Localization::shared().language;
    void use(AppLanguage language) { Localization::shared().language = language; }
    void SetUp() override { use(AppLanguage::english); }
    void TearDown() override { use(saved); }
};

// Usable screen area spanning x 0 to 1440 and y 25 to 900. The expected origins below treat y as
// growing upward, so the rectangle's smaller y is its bottom edge on screen.
const QRectF kVisible(0, 25, 1440, 875);

}  // namespace

TEST(PlayerPlacement, AnchorsSitTwentyFourPointsInside) {
    const QSizeF panel(320, 72);
    // Centred across: (1440 - 320) / 2 = 560. The bottom edge is 25, plus the margin of 24 gives
    // 49.
    EXPECT_EQ(PlayerPlacement::origin(PlayerAnchor::bottom, panel, kVisible, 24), QPointF(560, 49));
    // Measured back from the far edges by panel size and margin: 1440 - 320 - 24 = 1096 and 900 -
    // 72 - 24 = 804.
    EXPECT_EQ(PlayerPlacement::origin(PlayerAnchor::topRight, panel, kVisible, 24),
              QPointF(1096, 804));
    // The margin applies only to the edge the panel touches; the other axis is centred: 25 + (875
    // - 72) / 2 = 426.5.
    EXPECT_EQ(PlayerPlacement::origin(PlayerAnchor::left, panel, kVisible, 24), QPointF(24, 426.5));
    // Exactly halfway between topLeft and top snaps to the earlier anchor.
    const QPointF a = PlayerPlacement::origin(PlayerAnchor::topLeft, panel, kVisible, 24);
    const QPointF b = PlayerPlacement::origin(PlayerAnchor::top, panel, kVisible, 24);
    // The two origins are (24, 804) and (560, 804), so this one starts at x 292, 268 points from
    // either.
    const QRectF between(QPointF((a.x() + b.x()) / 2, a.y()), panel);
    EXPECT_EQ(PlayerPlacement::nearestAnchor(between, kVisible), PlayerAnchor::topLeft);
    // This panel reaches x 1620, past the right edge at 1440, as it can when dragged. It must
    // still find an anchor, and its low y makes that a bottom one.
    const QRectF nearCorner(QPointF(1300, 60), panel);
    EXPECT_EQ(PlayerPlacement::nearestAnchor(nearCorner, kVisible), PlayerAnchor::bottomRight);
    // Raw values match by exact case, so a capitalised spelling is rejected instead of being read
    // as the bottom anchor.
    EXPECT_EQ(playerAnchorFromRawValue(QStringLiteral("Bottom")), std::nullopt);
}

TEST(PlayerPlacement, OneUnreadableEntryLosesOnlyItsOwnScreensAnchor) {
    MemoryDefaults defaults;
    PlayerPlacement placement(defaults);
    const std::optional<QString> screenA = QStringLiteral("DEL U2719D 0,0 2560x1440");
    const std::optional<QString> screenB = QStringLiteral("HDMI-1 2560,0 1920x1080");
    // Nothing is stored yet, so this is the default, and the same value that unreadable entries
    // fall back to below.
    EXPECT_EQ(placement.anchor(screenA), PlayerAnchor::bottom);
    // One good entry, one that is a number instead of a string and one with the wrong case.
    // Reading must judge each entry by itself, since rejecting the whole table would lose the good
    // anchor too.
    defaults.setValue(PlayerPlacement::anchorsKey,
                      QVariantMap{{*screenA, QStringLiteral("bottomRight")},
                                  {*screenB, 5},
                                  {QStringLiteral("other"), QStringLiteral("BottomRight")}});
    EXPECT_EQ(placement.anchor(screenA), PlayerAnchor::bottomRight);
    EXPECT_EQ(placement.anchor(screenB), PlayerAnchor::bottom);
    EXPECT_EQ(placement.anchor(QStringLiteral("other")), PlayerAnchor::bottom);
    // Saving replaces the bad entry for this screen, leaves the other screen's entry alone and
    // also records this screen as the last one used under screenKey.
    placement.save(PlayerAnchor::topLeft, screenB);
    const QVariantMap table = defaults.value(PlayerPlacement::anchorsKey).toMap();
    EXPECT_EQ(table.value(*screenA).toString(), QStringLiteral("bottomRight"));
    EXPECT_EQ(table.value(*screenB).toString(), QStringLiteral("topLeft"));
    EXPECT_EQ(defaults.string(PlayerPlacement::screenKey), screenB);
    placement.save(PlayerAnchor::top, std::nullopt);  // a screen without identity is not saved
    EXPECT_EQ(defaults.string(PlayerPlacement::screenKey), screenB);

    // A remembered screen can be unplugged between runs, so an identity that matches none of the
    // connected screens resolves to the primary one.
    defaults.setValue(PlayerPlacement::screenKey, QStringLiteral("not connected"));
    EXPECT_EQ(placement.storedScreen(), QGuiApplication::primaryScreen());
}

TEST(PlayerPlacement, ScreensAreKnownByTheirMonitorOrOutputAndPlace) {
    // The identity is a name, the position and the size. The first argument wins when it is not
    // empty, then the output name, then the word "screen". Stored anchors are keyed by this text,
    // so changing its format orphans them.
    EXPECT_EQ(screen::screenIdentity(QStringLiteral("DEL U2719D 12AB"), QStringLiteral("DP-1"),
                                     QRect(0, 0, 2560, 1440)),
              QStringLiteral("DEL U2719D 12AB 0,0 2560x1440"));
    // A screen placed left of the origin has a negative x, and the sign has to stay in the text.
    EXPECT_EQ(
        screen::screenIdentity(QString(), QStringLiteral("DP-1"), QRect(-1920, 0, 1920, 1080)),
        QStringLiteral("DP-1 -1920,0 1920x1080"));
    EXPECT_EQ(screen::screenIdentity(QString(), QString(), QRect(0, 0, 800, 600)),
              QStringLiteral("screen 0,0 800x600"));
    EXPECT_EQ(PlayerPlacement::screenID(nullptr), std::nullopt);
    EXPECT_TRUE(PlayerPlacement::screenID(QGuiApplication::primaryScreen()));
}

namespace {

// Both language voices are set but no single voice, so a test that turns bilingual mode off and
// clears the English voice has no voice left to name.
AppSettings withVoices() {
    AppSettings s;
    s.englishVoiceID = QStringLiteral("en-us");
    s.hebrewVoiceID = QStringLiteral("he");
    s.singleVoiceID = std::nullopt;
    return s;
}

// Only the English voice is installed, which leaves the Hebrew choice from withVoices() pointing
// at nothing.
QList<VoiceInfo> installed() {
    VoiceInfo en;
    en.id = VoiceID{QStringLiteral("en-us")};
    en.name = QStringLiteral("English");
    en.language = QStringLiteral("en-US");
    return {en};
}

}  // namespace

TEST_F(Language, PlayerInfoOffersTheEnginesTheAccountAllows) {
    AppSettings s = withVoices();
    s.ttsEngine = TTSEngineKind::cloudBest;
    const auto engines = [](const PlayerInfo& info) {
        QList<TTSEngineKind> out;
        for (const auto& v : info.voices) out << v.engine;
        return out;
    };
    // With the flag off, the list is the on-device engine plus the cloud engine already selected,
    // so the current choice stays visible. Once on-device is selected, the same flag yields a
    // single entry.
    EXPECT_EQ(engines(PlayerInfo::make(s, false, installed())),
              (QList<TTSEngineKind>{TTSEngineKind::onDevice, TTSEngineKind::cloudBest}));
    s.ttsEngine = TTSEngineKind::onDevice;
    EXPECT_EQ(engines(PlayerInfo::make(s, true, installed())).size(), 3);
    EXPECT_EQ(engines(PlayerInfo::make(s, false, installed())),
              QList<TTSEngineKind>{TTSEngineKind::onDevice});

    // The English interface reads with the English voice in bilingual mode.
    EXPECT_NE(PlayerInfo::voiceNameOf(TTSEngineKind::onDevice, s, installed()),
              QStringLiteral("On-device (free)"));
    // The interface language picks which voice is named. Hebrew selects "he", which is not in the
    // installed list, so the name falls back to the engine's label, translated because the
    // interface is now Hebrew.
    use(AppLanguage::hebrew);
    EXPECT_EQ(PlayerInfo::voiceNameOf(TTSEngineKind::onDevice, s, installed()),
              localizedString(QStringLiteral("On-device (free)")))
        << "the Hebrew voice is not installed";
    use(AppLanguage::english);
    s.englishVoiceID.reset();
    s.bilingualEnabled = false;
    EXPECT_EQ(PlayerInfo::voiceNameOf(TTSEngineKind::onDevice, s, installed()),
              QStringLiteral("On-device (free)"));
    // A medium voice outside the roster gives the tier default's name, not the tier's label.
    s.premiumMediumVoiceID = QStringLiteral("no-such-voice");
    EXPECT_NE(PlayerInfo::voiceNameOf(TTSEngineKind::cloudMedium, s, installed()),
              QStringLiteral("Standard voice"));
}

TEST(PlayerSpeedModel, ThePopoverOffersNoSpeedThePlayerClampsBack) {
    // The player plays cloud voices at 2x at most, on-device voices up to 3.9x.
    for (const auto& [kind, top] :
         {std::pair{TTSEngineKind::onDevice, 3.9}, std::pair{TTSEngineKind::cloudMedium, 2.0},
          std::pair{TTSEngineKind::cloudBest, 2.0}}) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        PlayerSpeedModel model(kind, std::nullopt, 1.5);
        // The popover works on the model through a pointer, so the model is declared first and
        // outlives it.
        PlayerSpeedPopoverView popover(&model);
        // Forty presses must overrun the range so that the clamp, not the count, decides the
        // result. The longest way is down from 3.9 to 0.5, a distance of 3.4, which needs steps of
        // at least 0.085.
        for (int i = 0; i < 40; ++i) popover.speedControl()->increment();
        EXPECT_NEAR(model.multiplier(), top, 1e-9);
        for (int i = 0; i < 40; ++i) popover.speedControl()->decrement();
        EXPECT_NEAR(model.multiplier(), 0.5, 1e-9);
    }
}

TEST(PlayerSpeedModel, SyncMovesTheControlOnlyPastAHundredthAndNeverEchoes) {
    PlayerSpeedModel model(TTSEngineKind::onDevice, std::nullopt, 1.5);
    int changes = 0;
    model.onChange = [&](double, TTSEngineKind) { ++changes; };
    // 1.505 is only 0.005 away from 1.5 and is ignored, while 1.52 below is 0.02 away and is taken
    // over.
    model.sync(TTSEngineKind::onDevice, std::nullopt, 1.505);
    EXPECT_EQ(model.multiplier(), 1.5);
    model.sync(TTSEngineKind::onDevice, QStringLiteral("note"), 1.52);
    EXPECT_EQ(model.multiplier(), 1.52);
    EXPECT_EQ(model.note(), QStringLiteral("note"));
    // sync() carries the player's state into the control, so it must stay silent. Reporting it
    // through onChange would send the player's own speed back to it as if the user had picked it.
    EXPECT_EQ(changes, 0);
    // This is the user's direction, and it does report, exactly once.
    model.setMultiplier(2.0);
    EXPECT_EQ(changes, 1);
}
