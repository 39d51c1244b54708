/*
 * Checks the first-run setup: which step follows which, whether each cloud voice has a sample, how
 * speech rates become playback factors, and which progress survives a relaunch. The routing checks
 * are plain calls on sets of flags. The storage checks write to throwaway files in a private
 * folder, where opening the same file again plays a relaunch and emptying a suite plays a new
 * computer. Without that folder the section records a failure and ends before them.
 */
#include <QFile>
#include <QUuid>
#include <cmath>

#include "foundation/SettingsStore.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "platform/defaults/Defaults.h"
#include "platform/paths/AppPaths.h"
#include "setup/SetupStateStore.h"
#include "setup/SetupStep.h"
#include "speech/PremiumVoiceCatalog.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/VoiceSamplePlayer.h"

namespace zeto::RuzSelfTest {
namespace {

// A defaults suite of its own in the section's private folder; emptying it starts a new file, so
// no store of the old one can leak into the next check.
class Suite {
public:
    // path_ is still empty at this point, so empty() deletes nothing and only picks the first file
    // name.
    Suite(const QString& folder, const QString& name) : folder_(folder), name_(name) { empty(); }
    // Removes the current file only; earlier ones went when empty() replaced them. Declare a Suite
    // before the stores opened from it, because locals are destroyed in reverse order and the
    // stores are then gone before their file is.
    ~Suite() { QFile::remove(path_); }
    // Call this only after the stores on the old path have gone out of scope, as the blocks below
    // do: a store still open would keep working on the abandoned file.
    void empty() {
        if (!path_.isEmpty())
            QFile::remove(path_);
        path_ = folder_ + QLatin1Char('/') + name_ + QLatin1Char('-') +
                QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ini");
    }
    // Calls between two empty() calls all use the same path, which is what lets a second open()
    // see what the first one saved.
    std::unique_ptr<Defaults> open() const { return makeSuiteDefaults(path_); }

private:
    QString folder_;
    QString name_;
    QString path_;
};

// The defaults describe a signed-in first run with cloud voices and the engine choice. The four
// bools are passed by position, so changing their order in SetupRouteFlags would still compile and
// quietly alter what the checks mean.
SetupRouteFlags flags(bool signedIn = true, bool completedBefore = false, bool cloudVoices = true,
                      bool engine = true) {
    return {signedIn, completedBefore, cloudVoices, engine};
}

// An empty result means the flow has ended.
std::optional<SetupStep> nextOf(SetupStep step, const SetupRouteFlags& f = flags()) {
    return SetupSteps::next(step, f);
}

}  // namespace

// The cloud voices, standard roster first, whose sample file is missing.
QStringList voicesWithoutSample() {
    QStringList missing;
    for (ProxyTTSTier tier : {ProxyTTSTier::medium, ProxyTTSTier::best})
        for (const PremiumVoiceCatalog::Voice& voice : PremiumVoiceCatalog::voices(tier))
            if (!voiceSampleURL(voice.id))
                missing.append(voice.id);
    return missing;
}

void runFirstRunSetupSection() {
    using S = SetupStep;
    printLine(QStringLiteral(u"\n• First-run setup (#22)"));

    // Navigation.
    check(QStringLiteral(u"anonymous → sign in"),
          SetupSteps::start(flags(false), true) == S::signIn);
    check(QStringLiteral("a signed-in first run starts at the welcome"),
          SetupSteps::start(flags(true, false), true) == S::welcome);
    check(QStringLiteral("a signed-in user who set up before is welcomed back first"),
          SetupSteps::start(flags(true, true), true) == S::returning);
    check(QStringLiteral("anonymous never reaches the spine"),
          !SetupSteps::spine().contains(S::signIn));
    // Signed out, sign-in is its own successor, whether or not setup was done before. Code that
    // follows next() from there must not expect to reach an end.
    check(QStringLiteral("signed out, set up before: sign-in stays on sign-in"),
          nextOf(S::signIn, flags(false, true)) == S::signIn);
    check(QStringLiteral("signed out, never set up: sign-in stays on sign-in"),
          nextOf(S::signIn, flags(false, false)) == S::signIn);
    check(QStringLiteral(u"sign in → welcome, on a first run"), nextOf(S::signIn) == S::welcome);
    check(QStringLiteral(u"sign in → welcome back (returning)"),
          nextOf(S::signIn, flags(true, true)) == S::returning);
    check(QStringLiteral(u"welcome → permissions"), nextOf(S::welcome) == S::permissions);
    check(QStringLiteral(u"welcome back → permissions"),
          nextOf(S::returning, flags(true, true)) == S::permissions);

    // Follows next() from permissions, the first step of the spine; the welcome screens come
    // before it and are not counted.
    QList<S> walked{S::permissions};
    // The limit of 10 stops a routing loop from hanging the run and still leaves room beyond the 8
    // expected steps, so extra ones show up in the comparison. The else belongs to the inner if,
    // so the break leaves the while loop when no step follows.
    while (walked.size() < 10)
        if (const std::optional<S> following = nextOf(walked.last()))
            walked.append(*following);
        else
            break;
    check(QStringLiteral("spine order"), walked == SetupSteps::spine());
    check(QStringLiteral("done ends the flow"), !nextOf(S::done));
    check(QStringLiteral("no progress count on the gate"),
          !SetupSteps::spine().contains(S::signIn) && !SetupSteps::spine().contains(S::returning));
    // Positions are shown counting from 1. indexOf gives -1 for a missing step, which would come
    // out as 0 and fail.
    check(QStringLiteral("progress counts the spine"),
          SetupSteps::spine().indexOf(S::permissions) + 1 == 1 &&
              SetupSteps::spine().indexOf(S::done) + 1 == 8);
    // The position is tested first, because a missing step gives -1, which is no use as a start
    // for mid().
    const qsizetype voicesAt = walked.indexOf(S::voices);
    check(QStringLiteral("voices split into on device, standard, premium, then the default engine"),
          voicesAt >= 0 && walked.mid(voicesAt, 4) ==
                               QList<S>{S::voices, S::voicesStandard, S::voicesPremium, S::engine});
    // The last two flags are cloudVoices and engine. With both off, the two cloud screens and the
    // engine choice are skipped; in the next check engine alone is on, and only the two cloud
    // screens are skipped.
    check(QStringLiteral(u"no cloud voices → on device straight to reading"),
          nextOf(S::voices, flags(true, false, false, false)) == S::reading);
    check(QStringLiteral("a cloud engine already chosen still gets the engine choice"),
          nextOf(S::voices, flags(true, false, false, true)) == S::engine);
    bool oneSection = true;
    for (S step : {S::voices, S::voicesStandard, S::voicesPremium, S::engine})
        oneSection = oneSection && SetupSteps::stage(step) == SetupStage::voices;
    check(QStringLiteral("the voices screens are one section of the bar"), oneSection);
    // Premium is the third of four voices screens when both options are on. With both off only the
    // first screen is left, so there is no count to show.
    check(QStringLiteral("voices sub-steps count only the screens shown"),
          SetupSteps::progress(S::voicesPremium, true, true) == std::pair{3, 4} &&
              !SetupSteps::progress(S::voices, false, false));
    check(QStringLiteral("the gate has no section"),
          !SetupSteps::stage(S::signIn) && !SetupSteps::stage(S::returning));

    // Voice samples.
    const QStringList missing = voicesWithoutSample();
    check(QStringLiteral("every cloud voice has a bundled sample"), missing.isEmpty());
    // Prints the ids as well, so a failed run tells which samples are needed.
    if (!missing.isEmpty()) {
        printLine(QStringLiteral("      missing: ") + missing.join(QStringLiteral(", ")));
        printLine(QStringLiteral(
            "      re-run: ZetoReader --render-voice-samples Resources/VoiceSamples"));
    }

    // Rates.
    const float d = defaultSpeechRate;
    // The factor is relative to the default rate, so the default itself must give 1, within a
    // small float tolerance.
    auto p = [](float rate) { return RoutingTTSEngine::playbackFactor(rate); };
    check(QStringLiteral("default rate plays cloud audio untouched"), std::abs(p(d) - 1) < 0.0001);
    check(QStringLiteral("a faster rate plays faster"), p(1.5f * d) > 1);
    check(QStringLiteral("a slower rate plays slower"), p(0.7f * d) < 1);
    // Both ends are included, since a clamped factor may lie exactly on 0.5 or 2.0.
    auto inRange = [](float factor) { return factor >= 0.5f && factor <= 2.0f; };
    check(QStringLiteral("extremes clamp into the range the audio player honours"),
          inRange(p(maximumSpeechRate)) && inRange(p(minimumSpeechRate)));
    // Three different values, so if two of the names led to one field, the later write would
    // overwrite the earlier and the check would notice.
    AppSettings apart = AppSettings::defaults();
    apart.speechRate = 0.3f;
    apart.cloudMediumSpeechRate = 0.6f;
    apart.cloudBestSpeechRate = 0.9f;
    check(QStringLiteral("each engine keeps its own speed"),
          apart.speechRate == 0.3f && apart.cloudMediumSpeechRate == 0.6f &&
              apart.cloudBestSpeechRate == 0.9f);
    check(QStringLiteral("the on-device field is still the on-device rate"),
          apart.speechRate == 0.3f);

    // An empty name means the folder could not be made. Everything below writes files there, so
    // the failure is recorded as a failed check instead of passing in silence.
    const QString folder = paths::makePrivateFolder(QStringLiteral("setup"));
    if (folder.isEmpty()) {
        check(QStringLiteral("a private folder for the throwaway defaults suites"), false);
        return;
    }
    {
        // Only the old speechRate key is written, so the two cloud rates have no stored value and
        // must be seeded from it. The inner scope syncs and closes the first store before the
        // second one reads. 0.25 has an exact binary form, which allows comparison with ==.
        Suite rates(folder, QStringLiteral("ZetoReader.selftest.rates"));
        {
            auto defaults = rates.open();
            defaults->setValue(QStringLiteral("speechRate"), 0.25f);
            defaults->sync();
        }
        auto defaults = rates.open();
        const SettingsStore store(*defaults);
        check(QStringLiteral("a pre-existing speed seeds both cloud tiers"),
              store.settings().cloudMediumSpeechRate == 0.25f &&
                  store.settings().cloudBestSpeechRate == 0.25f);
    }

    // Setup progress.
    Suite setup(folder, QStringLiteral("ZetoReader.selftest.setup"));
    // Kept apart from the setup suite, so that setup progress cannot count as a saved setting.
    Suite settingsSuite(folder, QStringLiteral("ZetoReader.selftest.setup.settings"));
    // Returns a store that has already been through the migration. The Defaults is passed by
    // reference, so callers declare it first and it outlives the store.
    auto migrating = [](Defaults& defaults) {
        auto store = std::make_unique<SetupStateStore>(defaults);
        store->migratePreSetupInstall();
        return store;
    };
    {
        auto defaults = setup.open();
        // Opened without the migration. On an equally empty suite the migration would mark the
        // setup as completed, as a later block shows.
        SetupStateStore first(*defaults);
        check(QStringLiteral("fresh install runs the setup"), !first.state().completedVersion);
        first.saveResumeStep(S::permissions);
        {
            // Opened while the first store is still alive, so the saved step must be visible to a
            // second one without closing the first.
            auto again = setup.open();
            const SetupStateStore relaunched(*again);
            check(QStringLiteral("resume point survives a relaunch"),
                  relaunched.state().resumeStep == S::permissions);
            check(QStringLiteral("resume point still runs the setup"), relaunched.needsSetup());
        }
        // The resume step is still set here, so completing the setup has to clear it; the checks
        // on a newly opened store confirm both.
        first.markCompleted(QStringLiteral("9.9.9"));
        auto again = setup.open();
        const SetupStateStore relaunched(*again);
        check(QStringLiteral("completion survives a relaunch"),
              relaunched.state().completedVersion == QStringLiteral("9.9.9"));
        check(QStringLiteral(u"completed → the app opens straight up"),
              relaunched.state().completedVersion && !relaunched.state().resumeStep);
        check(QStringLiteral("completion clears the resume point"), !relaunched.state().resumeStep);
    }
    {
        setup.empty();
        {
            auto defaults = setup.open();
            SetupStateStore started(*defaults);
            // Leaves a trace of a setup under way before the migration runs. With no trace at all,
            // the suite would look like an install older than the setup and be marked as
            // completed.
            started.markStarted();
            started.saveResumeStep(S::permissions);
        }
        auto defaults = setup.open();
        auto store = migrating(*defaults);
        check(QStringLiteral("a setup in progress is not mistaken for a pre-existing install"),
              !store->state().completedVersion);
        check(QStringLiteral("and its resume point survives the relaunch"),
              store->state().resumeStep == S::permissions);
        check(QStringLiteral("so the setup comes back"), store->needsSetup());
    }
    {
        // Nothing is written before the migration, and that absence is what makes it treat the
        // suite as an older install. The call must therefore not be made on a new computer before
        // the setup has left its mark.
        setup.empty();
        auto defaults = setup.open();
        auto store = migrating(*defaults);
        check(QStringLiteral("pre-existing install is not interrupted"),
              store->state().completedVersion && !store->state().resumeStep);
        // The stored version is a fixed marker, so a later reader can tell such an install from
        // one whose user went through the setup.
        check(QStringLiteral("and is recorded as pre-existing, not as a real run"),
              store->state().completedVersion ==
                  QString::fromLatin1(SetupStateStore::preSetupVersion));
    }
    {
        setup.empty();
        {
            auto defaults = setup.open();
            // A temporary store is enough: the value has to be in the suite by the time it is
            // opened again below. The migration must then keep 1.2.3 and not replace it with its
            // marker.
            SetupStateStore(*defaults).markCompleted(QStringLiteral("1.2.3"));
        }
        auto defaults = setup.open();
        auto store = migrating(*defaults);
        check(QStringLiteral("a real completion survives the migration"),
              store->state().completedVersion == QStringLiteral("1.2.3"));
    }
    {
        setup.empty();
        settingsSuite.empty();
        auto defaults = settingsSuite.open();
        // Asked before a SettingsStore exists on this suite, so the answer rests on an untouched
        // file.
        check(QStringLiteral("untouched settings are not evidence of prior use"),
              !SettingsStore::hasSavedSettings(*defaults));
        SettingsStore store(*defaults);
        // Changing a single field is enough to count as prior use.
        store.update([](AppSettings& s) { s.ttsEngine = TTSEngineKind::cloudBest; });
        check(QStringLiteral("a persisted setting is evidence of prior use"),
              SettingsStore::hasSavedSettings(*defaults));
    }
    setup.empty();
    settingsSuite.empty();
}

}  // namespace zeto::RuzSelfTest
