/*
 * Checks that settings get their defaults, survive saving and loading, and recover from bad stored
 * values. A table with one change per field drives the round trips: a store saves to a fresh file,
 * and a second defaults object over the same path reads it back. In-memory defaults serve where no
 * file is needed, as for the observer tests. The last test makes an oversized settings file and
 * checks that it is moved out of the way before it is read.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUuid>
#include <functional>
#include <memory>

#include "foundation/SettingsStore.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// Makes the directory but not the file. The random name gives each caller an empty suite, so
// nothing saved by one test or table row is seen by another.
QString freshSuitePath() {
    QDir().mkpath(test::privateRoot() + QStringLiteral("/suites"));
    return test::privateRoot() + QStringLiteral("/suites/") +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ini");
}

// Installs a default-voice provider for one test and removes it afterwards.
class VoiceProviderScope {
public:
    // The answer contains the locale it was asked for, so a test can tell which locale each voice
    // field uses.
    VoiceProviderScope() {
        installDefaultVoiceProvider([](const QString& locale) -> std::optional<QString> {
            return QStringLiteral("voice.") + locale;
        });
    }
    // The provider is installed for the whole process. Left in place, it would give voices to
    // later tests that expect none, and would change the number of keys they count.
    ~VoiceProviderScope() { installDefaultVoiceProvider(nullptr); }
};

// The key must be the exact name the field is stored under, as tests look it up in the file; the
// change sets that same field.
struct FieldChange {
    const char* key;
    std::function<void(AppSettings&)> change;
};

// One change per stored field, each away from its default.
const std::vector<FieldChange>& everyFieldChanged() {
    // Numbers here must lie within what loading allows, or they would come back altered: the
    // pane's size 31.5 is between 18 and 44, and the player's scale 1.25 is below 3.0. A new
    // stored field needs a row here and a higher count in the round-trip test.
    static const std::vector<FieldChange> changes = {
        {"uiLanguage", [](AppSettings& s) { s.uiLanguage = AppLanguage::english; }},
        {"ttsEngine", [](AppSettings& s) { s.ttsEngine = TTSEngineKind::cloudBest; }},
        {"englishVoiceID", [](AppSettings& s) { s.englishVoiceID = QStringLiteral("en.voice"); }},
        {"hebrewVoiceID", [](AppSettings& s) { s.hebrewVoiceID = QStringLiteral("he.voice"); }},
        {"singleVoiceID", [](AppSettings& s) { s.singleVoiceID = QStringLiteral("one.voice"); }},
        {"premiumBestVoiceID",
         [](AppSettings& s) { s.premiumBestVoiceID = QStringLiteral("Ava"); }},
        {"premiumMediumVoiceID",
         [](AppSettings& s) { s.premiumMediumVoiceID = QStringLiteral("נועה"); }},
        {"speechRate", [](AppSettings& s) { s.speechRate = 0.37f; }},
        {"cloudMediumSpeechRate", [](AppSettings& s) { s.cloudMediumSpeechRate = 0.61f; }},
        {"cloudBestSpeechRate", [](AppSettings& s) { s.cloudBestSpeechRate = 0.73f; }},
        {"highlightColorHex",
         [](AppSettings& s) { s.highlightColorHex = QStringLiteral("#00AAFF"); }},
        {"bilingualEnabled", [](AppSettings& s) { s.bilingualEnabled = false; }},
        {"playbackControls",
         [](AppSettings& s) { s.playbackControls = PlaybackControlsMode::off; }},
        {"playbackControlsScale", [](AppSettings& s) { s.playbackControlsScale = 1.25; }},
        {"playbackControlsAutoHide", [](AppSettings& s) { s.playbackControlsAutoHide = false; }},
        {"readingPaneEnabled", [](AppSettings& s) { s.readingPaneEnabled = false; }},
        {"readingPaneFontName",
         [](AppSettings& s) { s.readingPaneFontName = QStringLiteral("mono"); }},
        {"readingPaneFontSize", [](AppSettings& s) { s.readingPaneFontSize = 31.5; }},
        {"dyslexiaModeEnabled", [](AppSettings& s) { s.dyslexiaModeEnabled = true; }},
        {"dyslexiaLetterSpacing", [](AppSettings& s) { s.dyslexiaLetterSpacing = 7.0; }},
        {"dyslexiaWordSpacing", [](AppSettings& s) { s.dyslexiaWordSpacing = 0.25; }},
        {"dyslexiaLineSpacing", [](AppSettings& s) { s.dyslexiaLineSpacing = 2.2; }},
        {"bionicReadingEnabled", [](AppSettings& s) { s.bionicReadingEnabled = true; }},
        {"lineFocusEnabled", [](AppSettings& s) { s.lineFocusEnabled = true; }},
        {"fullScreenHotkey",
         [](AppSettings& s) {
             // Key code 0 is a real value and must not be taken for a missing one.
             s.fullScreenHotkey = {0, Hotkey::controlKey};
         }},
        {"regionHotkey",
         [](AppSettings& s) {
             s.regionHotkey = {11, Hotkey::optionKey};
         }},
        {"translateHotkey",
         [](AppSettings& s) {
             s.translateHotkey = {8, 0x1900};
         }},
        {"readTextHotkey",
         [](AppSettings& s) {
             s.readTextHotkey = {122, Hotkey::cmdKey};
         }},
        {"pauseHotkey",
         [](AppSettings& s) {
             // The largest 32-bit unsigned value, 4294967295, does not fit a signed 32-bit
             // integer, so storing either part as one would lose it.
             s.pauseHotkey = {4294967295u, 4294967295u};
         }},
        {"translateTargetLanguage",
         [](AppSettings& s) { s.translateTargetLanguage = QStringLiteral("uk"); }},
        {"ocrEngine", [](AppSettings& s) { s.ocrEngine = OCREngineKind::cloudPremium; }},
        {"nikudEnabled", [](AppSettings& s) { s.nikudEnabled = true; }},
        {"continuousReadingEnabled", [](AppSettings& s) { s.continuousReadingEnabled = false; }},
        {"exportVoiceEngine",
         [](AppSettings& s) { s.exportVoiceEngine = TTSEngineKind::cloudMedium; }},
        {"telemetryEnabled", [](AppSettings& s) { s.telemetryEnabled = false; }},
        {"readingHistoryEnabled", [](AppSettings& s) { s.readingHistoryEnabled = false; }},
    };
    return changes;
}

// Serves as the saved state in later tests: with every field away from its default, a field that
// wrongly falls back to its default shows up.
AppSettings allChanged() {
    AppSettings s = AppSettings::defaults();
    for (const FieldChange& change : everyFieldChanged()) change.change(s);
    return s;
}

}  // namespace

TEST(AppSettings, DefaultsFollowTheTable) {
    const AppSettings s = AppSettings::defaults();
    EXPECT_EQ(s.uiLanguage, AppLanguage::hebrew);
    EXPECT_EQ(s.ttsEngine, TTSEngineKind::onDevice);
    // Without an installed provider there is no voice to suggest, so these fields hold nothing.
    EXPECT_FALSE(s.englishVoiceID || s.hebrewVoiceID || s.singleVoiceID);
    EXPECT_EQ(s.speechRate, defaultSpeechRate);
    EXPECT_EQ(s.cloudBestSpeechRate, defaultSpeechRate);
    EXPECT_EQ(s.highlightColorHex, QStringLiteral("#FFD60A"));
    EXPECT_EQ(s.playbackControls, PlaybackControlsMode::whileReading);
    EXPECT_EQ(s.readingPaneFontSize, 26.0);
    EXPECT_EQ(s.pauseHotkey, (Hotkey{49, 768}));
    EXPECT_EQ(s.readTextHotkey, (Hotkey{1, 768}));
    EXPECT_EQ(s.ocrEngine, OCREngineKind::onDevice);
    EXPECT_EQ(s.translateTargetLanguage, QStringLiteral("he"));
}

TEST(AppSettings, DefaultVoicesComeFromTheProvider) {
    VoiceProviderScope provider;
    const AppSettings s = AppSettings::defaults();
    EXPECT_EQ(s.englishVoiceID, QStringLiteral("voice.en-US"));
    // The single voice follows the English locale, although the default interface language is
    // Hebrew.
    EXPECT_EQ(s.singleVoiceID, QStringLiteral("voice.en-US"));
    EXPECT_EQ(s.hebrewVoiceID, QStringLiteral("voice.he-IL"));
}

// Each engine's rate is its own: setting one leaves the other two alone.
TEST(AppSettings, EachEngineKeepsItsOwnSpeechRate) {
    const TTSEngineKind kinds[] = {TTSEngineKind::onDevice, TTSEngineKind::cloudMedium,
                                   TTSEngineKind::cloudBest};
    AppSettings s;
    float rate = 0.2f;
    // The rate grows before each call, so the engines get 0.3, 0.4 and 0.5 in the order of the
    // array. Three different values reveal a setter that writes to the wrong field.
    for (const TTSEngineKind kind : kinds) s.setSpeechRateFor(kind, rate += 0.1f);
    EXPECT_FLOAT_EQ(s.speechRate, 0.3f);
    EXPECT_FLOAT_EQ(s.cloudMediumSpeechRate, 0.4f);
    EXPECT_FLOAT_EQ(s.cloudBestSpeechRate, 0.5f);
    rate = 0.2f;
    for (const TTSEngineKind kind : kinds) EXPECT_FLOAT_EQ(s.speechRateFor(kind), rate += 0.1f);
}

TEST(SettingsStore, EmptyDefaultsLoadTheDefaults) {
    MemoryDefaults defaults;
    EXPECT_EQ(SettingsStore::load(defaults), AppSettings::defaults());
}

// Each field on its own: the change is seen by equality, saved under its key and read back by a
// second store over the same file.
TEST(SettingsStore, EveryKeyRoundTripsThroughTheFile) {
    // Guards the table itself: a row removed by mistake would otherwise just leave its field
    // untested.
    ASSERT_EQ(everyFieldChanged().size(), 36u);
    for (const FieldChange& change : everyFieldChanged()) {
        SCOPED_TRACE(change.key);
        const QString path = freshSuitePath();
        AppSettings expected = AppSettings::defaults();
        change.change(expected);
        // Proves that equality looks at this field. If it did not, the comparison after reopening
        // would pass even when the value was lost.
        EXPECT_NE(expected, AppSettings::defaults());
        {
            // The inner scope ends this defaults object before the file is opened again. The store
            // is declared after it and so is destroyed first.
            auto defaults = makeSuiteDefaults(path);
            SettingsStore store(*defaults);
            // An update saves the other fields too. That matters for the speechRate row: the cloud
            // rates are stored at their defaults, so they do not take over the changed rate on
            // loading.
            store.update(change.change);
            EXPECT_TRUE(defaults->contains(QString::fromLatin1(change.key)));
        }
        auto reopened = makeSuiteDefaults(path);
        EXPECT_EQ(SettingsStore(*reopened).settings(), expected);
    }

    const QString path = freshSuitePath();
    {
        auto defaults = makeSuiteDefaults(path);
        SettingsStore(*defaults).update([](AppSettings& s) { s = allChanged(); });
    }
    // Opens the file with QSettings directly, so the key names are checked as they stand on disk
    // and not through the code that wrote them.
    QSettings file(path, QSettings::IniFormat);
    QStringList keys;
    for (const FieldChange& change : everyFieldChanged()) keys << QString::fromLatin1(change.key);
    keys.sort();
    QStringList stored = file.allKeys();
    stored.sort();
    // Equal sorted lists mean that no field is missing and that no further key was written.
    EXPECT_EQ(stored, keys);
    auto reopened = makeSuiteDefaults(path);
    EXPECT_EQ(SettingsStore::load(*reopened), allChanged());
}

TEST(SettingsStore, ClearedVoiceRemovesItsKeyAndComesBackAsTheDefault) {
    VoiceProviderScope provider;
    const QString path = freshSuitePath();
    {
        auto defaults = makeSuiteDefaults(path);
        SettingsStore store(*defaults);
        store.update([](AppSettings& s) { s.englishVoiceID = QStringLiteral("chosen"); });
        EXPECT_TRUE(defaults->contains(QStringLiteral("englishVoiceID")));
        // Clearing removes the key instead of storing an empty voice. With no key, the next load
        // asks the provider again, so "chosen" gives way to "voice.en-US".
        store.update([](AppSettings& s) { s.englishVoiceID.reset(); });
        EXPECT_FALSE(defaults->contains(QStringLiteral("englishVoiceID")));
    }
    auto reopened = makeSuiteDefaults(path);
    EXPECT_EQ(SettingsStore::load(*reopened).englishVoiceID, QStringLiteral("voice.en-US"));
}

// One row of the bad value table: what is put under the key in place of the good value, and the
// change that turns the saved settings into those expected after loading.
struct BadValue {
    const char* name;
    const char* key;
    QVariant stored;
    std::function<void(AppSettings&)> expected;  // applied to the settings saved before
};

// A bad value for one key gives that key's rule and leaves every other key as saved.
TEST(SettingsStore, BadStoredValueAffectsOnlyItsKey) {
    const AppSettings d = AppSettings::defaults();
    // Two rows do not end at the field's default. An unreadable cloudMediumSpeechRate takes the
    // saved speechRate, 0.37, just as a missing one would. An unreadable switch reads as off:
    // telemetryEnabled is on by default, yet false is expected.
    const std::vector<BadValue> cases = {
        {"unknown engine", "ttsEngine", QStringLiteral("bogus"),
         [](AppSettings& s) { s.ttsEngine = TTSEngineKind::onDevice; }},
        {"unknown language", "uiLanguage", QStringLiteral("fr"),
         [](AppSettings& s) { s.uiLanguage = AppLanguage::hebrew; }},
        {"engine in wrong case", "exportVoiceEngine", QStringLiteral("CloudBest"),
         [](AppSettings& s) { s.exportVoiceEngine = TTSEngineKind::onDevice; }},
        {"unknown recogniser", "ocrEngine", QStringLiteral("cloud"),
         [](AppSettings& s) { s.ocrEngine = OCREngineKind::onDevice; }},
        {"unknown player mode", "playbackControls", QStringLiteral(""),
         [](AppSettings& s) { s.playbackControls = PlaybackControlsMode::whileReading; }},
        {"hot key not JSON", "fullScreenHotkey", QByteArray("{not json"),
         [](AppSettings& s) {
             s.fullScreenHotkey = {15, 768};
         }},
        {"hot key as text", "regionHotkey",
         QStringLiteral("{\"keyCode\":1,\"carbonModifiers\":256}"),
         [](AppSettings& s) {
             // The JSON is complete, but it is stored as a string and not as a byte array, so the
             // default hot key is used.
             s.regionHotkey = {14, 768};
         }},
        {"hot key without modifiers", "pauseHotkey", QByteArray("{\"keyCode\":3}"),
         [](AppSettings& s) {
             // Half a hot key is not filled in: key code 3 is dropped along with the missing
             // modifiers, and the whole default returns.
             s.pauseHotkey = {49, 768};
         }},
        {"hot key negative code", "translateHotkey",
         QByteArray("{\"keyCode\":-1,\"carbonModifiers\":256}"),
         [](AppSettings& s) {
             s.translateHotkey = {17, 768};
         }},
        // Text that is no number reads as 0, which the pane's sizes bring up to their smallest.
        {"size not a number", "readingPaneFontSize", QStringLiteral("large"),
         [](AppSettings& s) { s.readingPaneFontSize = 18; }},
        // A number past what the controls offer is brought back to it; one that is no finite
        // number keeps the field's default.
        {"size of a billion points", "readingPaneFontSize", 1e9,
         [](AppSettings& s) { s.readingPaneFontSize = 44; }},
        {"size not finite", "readingPaneFontSize", QStringLiteral("inf"),
         [](AppSettings& s) { s.readingPaneFontSize = 26; }},
        {"player of 1e308", "playbackControlsScale", 1e308,
         [](AppSettings& s) { s.playbackControlsScale = 3.0; }},
        {"rate not a number", "cloudMediumSpeechRate", QStringLiteral("nan"),
         [](AppSettings& s) { s.cloudMediumSpeechRate = 0.37f; }},
        {"rate past the fastest", "cloudBestSpeechRate", 7.5,
         [](AppSettings& s) { s.cloudBestSpeechRate = 1.0f; }},
        {"spacing not finite", "dyslexiaLineSpacing", QStringLiteral("-inf"),
         [](AppSettings& s) { s.dyslexiaLineSpacing = 1.4; }},
        {"switch not a bool", "telemetryEnabled", QStringLiteral("maybe"),
         [](AppSettings& s) { s.telemetryEnabled = false; }},
    };
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = freshSuitePath();
        {
            auto defaults = makeSuiteDefaults(path);
            // The good settings are saved first and then one key is overwritten, so damage to any
            // other field shows in the comparison. The sync puts the bad value into the file
            // before it is reopened.
            SettingsStore::save(allChanged(), *defaults);
            defaults->setValue(QString::fromLatin1(c.key), c.stored);
            defaults->sync();
        }
        AppSettings expected = allChanged();
        c.expected(expected);
        auto reopened = makeSuiteDefaults(path);
        EXPECT_EQ(SettingsStore::load(*reopened), expected);
    }
}

TEST(SettingsStore, StoredSpeechRateSeedsTheCloudRates) {
    MemoryDefaults defaults;
    // Only the common rate is stored. Both cloud rates are missing and take 0.4 from it, not the
    // built-in default.
    defaults.setValue(QStringLiteral("speechRate"), 0.4f);
    AppSettings s = SettingsStore::load(defaults);
    EXPECT_FLOAT_EQ(s.speechRate, 0.4f);
    EXPECT_FLOAT_EQ(s.cloudMediumSpeechRate, 0.4f);
    EXPECT_FLOAT_EQ(s.cloudBestSpeechRate, 0.4f);

    // A cloud rate with a stored value of its own no longer follows speechRate; the medium one,
    // still missing, keeps taking 0.4.
    defaults.setValue(QStringLiteral("cloudBestSpeechRate"), 0.6);
    s = SettingsStore::load(defaults);
    EXPECT_FLOAT_EQ(s.cloudMediumSpeechRate, 0.4f);
    EXPECT_FLOAT_EQ(s.cloudBestSpeechRate, 0.6f);
}

TEST(SettingsStore, EnumerationStoredAsANumberKeepsItsDefault) {
    MemoryDefaults defaults;
    // Enumerations are stored by name, so the number 2 is not taken as a position in the list.
    defaults.setValue(QStringLiteral("ttsEngine"), 2);
    // QVariant could turn these bytes into a valid colour text. That the default stays shows that
    // the stored type is checked and not converted.
    defaults.setValue(QStringLiteral("highlightColorHex"), QByteArray("#000000"));
    const AppSettings s = SettingsStore::load(defaults);
    EXPECT_EQ(s.ttsEngine, TTSEngineKind::onDevice);
    EXPECT_EQ(s.highlightColorHex, QStringLiteral("#FFD60A"));
}

TEST(SettingsStore, UpdateSavesAndNotifiesEvenWhenNothingChanged) {
    MemoryDefaults defaults;
    SettingsStore store(defaults);
    int calls = 0;
    AppSettings seen;
    // The token has to be kept: destroying it ends the observation.
    auto token = store.observe([&](const AppSettings& s) {
        ++calls;
        seen = s;
        EXPECT_EQ(store.settings(), s);  // the store holds the new value before observers run
    });
    // Registering does not call the observer; the first call comes with the first update.
    EXPECT_EQ(calls, 0);
    store.update([](AppSettings&) {});
    EXPECT_EQ(calls, 1);
    // 36 stored fields less the five voices, which are empty without a provider, leave 31 keys.
    EXPECT_EQ(defaults.keys().size(), 31);  // the five absent voices are not stored
    store.update([](AppSettings& s) { s.nikudEnabled = true; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(seen.nikudEnabled);
}

TEST(SettingsStore, CancelledOrDestroyedTokensStopTheirObserver) {
    MemoryDefaults defaults;
    SettingsStore store(defaults);
    int cancelledCalls = 0, destroyedCalls = 0, liveCalls = 0;
    auto cancelled = store.observe([&](const AppSettings&) { ++cancelledCalls; });
    auto destroyed = store.observe([&](const AppSettings&) { ++destroyedCalls; });
    auto live = store.observe([&](const AppSettings&) { ++liveCalls; });
    cancelled->cancel();
    // Cancelling twice must do no harm, and neither may the destructor that later runs on the
    // cancelled token.
    cancelled->cancel();
    destroyed.reset();
    store.update([](AppSettings&) {});
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(destroyedCalls, 0);
    EXPECT_EQ(liveCalls, 1);
}

TEST(SettingsStore, ObserverCancellingItselfIsCalledThisTimeOnly) {
    MemoryDefaults defaults;
    SettingsStore store(defaults);
    int calls = 0;
    std::unique_ptr<ObservationToken> token;
    // The observer reaches its own token through the captured variable. This works because observe
    // does not call it at once, when the token would still be null. Cancelling from inside means
    // the store must cope with its observers changing while it is notifying them.
    token = store.observe([&](const AppSettings&) {
        ++calls;
        token->cancel();
    });
    store.update([](AppSettings&) {});
    store.update([](AppSettings&) {});
    EXPECT_EQ(calls, 1);
}

TEST(SettingsStore, TokenOutlivingTheStoreIsHarmless) {
    MemoryDefaults defaults;
    auto store = std::make_unique<SettingsStore>(defaults);
    auto token = store->observe([](const AppSettings&) {});
    // From here on the token has no store to return to, so neither cancelling nor destroying it
    // may touch the one that is gone.
    store.reset();
    token->cancel();
    token.reset();
}

TEST(SettingsStore, HasSavedSettingsAfterTheFirstUpdate) {
    const QString path = freshSuitePath();
    auto defaults = makeSuiteDefaults(path);
    EXPECT_FALSE(SettingsStore::hasSavedSettings(*defaults));
    // Even an update that changes nothing saves, and that alone makes the settings count as saved.
    SettingsStore(*defaults).update([](AppSettings&) {});
    EXPECT_TRUE(SettingsStore::hasSavedSettings(*defaults));

    // Not just any key counts as saved settings: ocrEngine on its own does, while nikudEnabled on
    // its own does not.
    MemoryDefaults onlyOcr;
    onlyOcr.setValue(QStringLiteral("ocrEngine"), QStringLiteral("onDevice"));
    EXPECT_TRUE(SettingsStore::hasSavedSettings(onlyOcr));
    MemoryDefaults otherKey;
    otherKey.setValue(QStringLiteral("nikudEnabled"), true);
    EXPECT_FALSE(SettingsStore::hasSavedSettings(otherKey));
}

TEST(SettingsStore, TwoStoresSeeEachOthersUpdatesOnlyAfterLoading) {
    MemoryDefaults defaults;
    SettingsStore first(defaults);
    SettingsStore second(defaults);
    first.update([](AppSettings& s) { s.readingPaneFontSize = 40; });
    // Each store works on its own copy from when it was built. The shared defaults already hold
    // 40, but the second store still answers 26 and is not told of the change.
    EXPECT_EQ(second.settings().readingPaneFontSize, 26.0);
    EXPECT_EQ(SettingsStore::load(defaults).readingPaneFontSize, 40.0);
}

TEST(StandardDefaults, ASettingsFileFarPastWhatWeWriteIsSetAsideBeforeTheStartReadsIt) {
    const QString config = test::privateRoot() + QStringLiteral("/ini-config");
    // Removes what an earlier run may have left, since an old set-aside copy would spoil the check
    // that there is none.
    QDir(config).removeRecursively();
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString file = standardDefaultsFile();
    // Stops the test if the path is not below the private directory, because the steps that follow
    // overwrite whatever file it names.
    ASSERT_EQ(file, config + QStringLiteral("/ZetoReader/ZetoReader.ini"));
    QDir().mkpath(QFileInfo(file).path());
    // The QFile closes when the lambda returns, so all bytes are in the file before the next step
    // looks at it.
    const auto write = [&](const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    // An ordinary file is read as it is.
    write("[General]\nuiLanguage=en\n");
    setAsideOversizedStandardDefaults();
    EXPECT_TRUE(QFileInfo::exists(file));
    // An empty path means that no copy has been set aside.
    EXPECT_TRUE(standardDefaultsSetAsideCopy().isEmpty());

    // Two million keys took 13 s to read at every start and froze every save after it.
    QByteArray keys = "[General]\nuiLanguage=en\n";
    // Naming each key after the current length keeps the names unique: the header takes 24 bytes,
    // so the first key is k24, and its six bytes make the next one k30. The loop ends only once
    // the size is past the limit, not equal to it.
    while (keys.size() <= maxSettingsFileBytes)
        keys += "k" + QByteArray::number(keys.size()) + "=1\n";
    write(keys);
    setAsideOversizedStandardDefaults();
    const QString copy =
        QFileInfo(file).dir().filePath(QStringLiteral("ZetoReader.unreadable.ini"));
    EXPECT_EQ(standardDefaultsSetAsideCopy(), copy);
    EXPECT_FALSE(QFileInfo::exists(file));
    // The same size as was written: the file was moved aside whole, not cut short.
    EXPECT_EQ(QFileInfo(copy).size(), keys.size());
    // The next start finds no settings, not even the valid uiLanguage line; its value survives
    // only in the copy.
    EXPECT_FALSE(makeStandardDefaults()->contains(QStringLiteral("uiLanguage")));
    qputenv("XDG_CONFIG_HOME", saved);
}
