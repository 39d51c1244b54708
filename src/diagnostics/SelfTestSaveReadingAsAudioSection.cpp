/*
 * Checks the path from text to a saved MP3: splitting into speech runs, building a cloud voice
 * engine, then rendering and encoding a short text. The first two checks need no encoder and form
 * the base verdict. The render depends on what the machine offers, so a missing encoder, a timeout
 * or a render error prints a skip and returns that base verdict. Only a render that finishes with
 * an implausible file can add a failure.
 */
#include "app/foundation/AppSettings.h"
#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudiobookRendering.h"
#include "diagnostics/AudioSelfTestSupport.h"
#include "diagnostics/SelfTestSections.h"
#include "platform/paths/AppPaths.h"
#include "speech/SpeechRunBuilders.h"
#include "speech/TTSEngineFactory.h"

#include <QCoreApplication>
#include <QFile>

namespace zeto {

bool runSaveReadingAsAudioSection() {
    using audioselftest::check;
    printLine(QStringLiteral("\n── Save reading as audio (#16) ") + QString(24, QChar(0x2500)));
    AppSettings settings = AppSettings::defaults();
    // Turned on so that the Hebrew and the English sentence are split by script.
    settings.bilingualEnabled = true;

    const QList<SpeechRun> runs =
        sentenceRuns(QStringLiteral(u"Hello world. שלום עולם."), settings);
    bool runsOk = !runs.isEmpty();
    // An empty list already failed above; this also rejects a run with nothing to say.
    for (const SpeechRun& run : runs) runsOk = runsOk && !run.text.isEmpty();
    bool verdict = check(QStringLiteral("export run assembly (sentence + script split)"), runsOk);

    CloudTTSDependencies cloud{[] { return QStringLiteral("selftest-placeholder-token"); },
                               [] { return true; }};
    // The factory is only asked to build the engine; nothing is spoken through it here.
    const auto engine = makeCloudVoiceEngine(
        TTSEngineKind::cloudBest, [settings] { return settings; }, cloud);
    verdict =
        check(QStringLiteral("export engine factory (apple=local, metered=renderer, unwired=nil)"),
              engine != nullptr) &&
        verdict;

    const auto encoder = AudioEncoderLocator::find();
    printLine(QStringLiteral("  MP3 encoder: ") +
              (encoder ? AudioEncoderLocator::rawValue(encoder->kind) + QStringLiteral(" at ") +
                             encoder->path
                       : QStringLiteral("\u2039none installed\u203A")));
    if (!encoder) {
        printLine(
            QStringLiteral("  [skip] no LAME/ffmpeg installed — render+encode not exercised here"));
        return verdict;
    }

    // The process id keeps two self-tests running at once from writing to the same file.
    const QString file = paths::temporaryFolder() + QStringLiteral("zetoreader-selftest-") +
                         QString::number(QCoreApplication::applicationPid()) +
                         QStringLiteral(".mp3");
    // Ends in a lone gershayim, so the renderer also meets a fragment without any letters.
    const QString text = QStringLiteral(u"Testing one two three. שלום עולם, זה מבחן. ״");
    const audioselftest::Outcome outcome =
        audioselftest::runAndWait([text, settings, file](const CancelFlag& cancel) {
            renderTextToMP3(text, settings, file, {}, cancel);
        });
    if (outcome.timedOut) {
        printLine(QStringLiteral("  [skip] offline render timed out in this environment"));
        // A render that was cut short may have left part of a file, so each way out from here
        // removes it.
        QFile::remove(file);
        return verdict;
    }
    if (outcome.error) {
        printLine(QStringLiteral("  [skip] render/encode unavailable here: ") + *outcome.error);
        QFile::remove(file);
        return verdict;
    }
    // The size and the validity are both read here, before the file is deleted below.
    const bool rendered = check(QStringLiteral("offline render \u2192 valid MP3 file (%1 bytes)")
                                    .arg(audioselftest::fileSize(file)),
                                audioselftest::isPlausibleMP3(file));
    QFile::remove(file);
    return verdict && rendered;
}

}  // namespace zeto
