/*
 * Encodes two sine tones to MP3, joins them once through MP3StreamWriter and once by plain byte
 * concatenation followed by repair(), and measures both results with the player. The tones last
 * 1.5 s and 2.5 s, so either join should play for about 4 s. Everything happens in one scratch
 * folder that each exit after its creation removes. Where no encoder is found or the tones can't
 * be encoded, the section reports a skip and counts as passed.
 */
#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/MP3FrameScanner.h"
#include "audiobooks/MP3StreamWriter.h"
#include "audiobooks/WAVSink.h"
#include "diagnostics/AudioSelfTestSupport.h"
#include "diagnostics/SelfTestSections.h"
#include "platform/mp3/Mp3FilePlayer.h"
#include "platform/paths/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>
#include <optional>

namespace zeto {

namespace {

using audioselftest::check;

// Results are dropped because a leftover scratch file is no reason to fail the section. A folder
// goes with all its contents.
void removeQuietly(const QString& path) {
    QFileInfo(path).isDir() ? (void)QDir(path).removeRecursively() : (void)QFile::remove(path);
}

// A file the player can't open counts as 0 s, which is far enough from the expected 4 s to fail
// the length checks.
double playerSeconds(const QString& path) {
    const auto player = Mp3FilePlayer::open(path, nullptr, AudioOutputKind::clockedNull);
    return player ? player->duration() : 0.0;
}

// The tone's WAV and, encoded, its MP3 in the folder; none when either cannot be made.
std::optional<QByteArray> makeTestTone(const QString& folder, double seconds, double frequency) {
    const int rate = 22050;
    // At 22050 frames a second, 1.5 s make 33075 frames and 2.5 s make 55125.
    const auto frames = qint64(seconds * rate);
    auto tone = PcmBuffer::make(AudioFormat{rate, 1}, frames);
    for (qint64 i = 0; i < frames; ++i)
        tone->channels[0][size_t(i)] =
            float(0.3 * std::sin(2 * M_PI * frequency * double(i) / rate));
    // The name uses the frequency cut to a whole number, as in tone-440.wav, so tones in one
    // folder need different whole frequencies or they overwrite each other.
    const QString base = folder + QStringLiteral("/tone-%1").arg(qint64(frequency));
    try {
        WAVSink sink(base + QStringLiteral(".wav"));
        sink.write(*tone);
        // The encoder reads the WAV back by its path, so the sink has to be closed before encode()
        // runs.
        sink.close();
        MP3Encoder::encode(base + QStringLiteral(".wav"), base + QStringLiteral(".mp3"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    QFile mp3(base + QStringLiteral(".mp3"));
    if (!mp3.open(QIODevice::ReadOnly))
        return std::nullopt;
    return mp3.readAll();
}

}  // namespace

// Returns false only for a failed check or a writer that throws; a skip returns true.
bool runAudiobookJoinSection() {
    printLine(QStringLiteral("\n── Audiobook MP3 join (library chapters) ──────────────"));
    if (!AudioEncoderLocator::find()) {
        printLine(QStringLiteral("  [skip] no LAME/ffmpeg installed — join not exercised here"));
        return true;
    }
    // The process id keeps two runs at the same time out of each other's files.
    const QString folder = paths::temporaryFolder() + QStringLiteral("zetoreader-stitch-") +
                           QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    const auto first = makeTestTone(folder, 1.5, 440);
    // The second tone isn't attempted when the first has failed.
    const auto second = first ? makeTestTone(folder, 2.5, 660) : std::nullopt;
    if (!first || !second) {
        printLine(QStringLiteral("  [skip] couldn't encode test tones here"));
        removeQuietly(folder);
        return true;
    }

    const QString joined = folder + QStringLiteral("/joined.mp3");
    double secondStart = 0;
    try {
        MP3StreamWriter writer(joined);
        writer.append(*first);
        // append() returns the time at which the piece begins in the joined file, here about 1.5
        // s, the length of the first tone.
        secondStart = writer.append(*second);
        writer.finish();
    } catch (const std::exception&) {
        printLine(QStringLiteral("  [FAIL] writer threw: ") +
                  audioselftest::describe(std::current_exception()));
        removeQuietly(folder);
        return false;
    }

    // MP3 audio comes in whole frames and encoders add padding, so lengths are compared with a
    // tolerance and not exactly.
    const double duration = playerSeconds(joined);
    const bool lengthOk = check(QStringLiteral("writer: player reads %1 s of %2 s")
                                    .arg(duration, 0, 'f', 2)
                                    .arg(4.0, 0, 'f', 2),
                                std::abs(duration - 4.0) < 0.2);
    const bool startOk =
        check(QStringLiteral("writer: second piece starts at %1 s").arg(secondStart, 0, 'f', 2),
              std::abs(secondStart - 1.5) < 0.1);
    QFile file(joined);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const MP3FrameScanner::Scan scan = MP3FrameScanner::audioFrames(
        reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
    // No header frame or a single one passes. A frame count declared at the front must equal the
    // frames really found, as a count left over from one piece would misstate the length of the
    // whole.
    const bool honestOk =
        check(QStringLiteral("writer: output has exactly one honest header"),
              scan.headerFrames < 2 &&
                  (!scan.leadingDeclaredCount || *scan.leadingDeclaredCount == scan.frames.size()));

    // Plain concatenation keeps whatever header each piece brought along, which is the kind of
    // file repair() has to mend.
    const QString raw = folder + QStringLiteral("/raw.mp3");
    {
        QFile out(raw);
        if (out.open(QIODevice::WriteOnly))
            out.write(*first + *second);
    }
    // Measured before the repair for the printed line only; the verdict rests on the length
    // afterwards.
    const double rawDuration = playerSeconds(raw);
    // Stays false if repair() throws, so the exception turns into a failed check and the cleanup
    // below is still reached.
    bool rewritten = false;
    try {
        rewritten = MP3StreamWriter::repair(raw);
    } catch (const std::exception&) {
    }
    const double repairedDuration = playerSeconds(raw);
    const bool repairOk = check(QStringLiteral("repair: raw join read as %1 s \u2192 %2 s")
                                    .arg(rawDuration, 0, 'f', 2)
                                    .arg(repairedDuration, 0, 'f', 2),
                                rewritten && std::abs(repairedDuration - 4.0) < 0.2);
    // A second pass must find nothing to do and return false. A throw leaves the flag unset and so
    // fails as well.
    bool leftAlone = false;
    try {
        leftAlone = !MP3StreamWriter::repair(raw);
    } catch (const std::exception&) {
    }
    const bool againOk = check(QStringLiteral("repair: a repaired file is left alone"), leftAlone);
    removeQuietly(folder);
    // Every check has already run and printed by now, so one failure doesn't hide the others.
    return (lengthOk && startOk && honestOk) && repairOk && againOk;
}

}  // namespace zeto
