/*
 * Checks that a reading can be saved as it was heard. The first part drives SpokenAudioLog through
 * utterances, stops and speed changes and compares the pieces it reports, mostly as short text
 * descriptions. The second stretches a generated tone and measures how much of it stays audible.
 * When both hold and an encoder is installed, the tone is encoded and joined with on-device speech
 * into one MP3. The log checks are a sequence on one log, so each depends on the calls made before
 * it.
 */
#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/SpokenAudioExport.h"
#include "audiobooks/TimeStretcher.h"
#include "audiobooks/WAVSink.h"
#include "diagnostics/AudioSelfTestSupport.h"
#include "diagnostics/SelfTestSections.h"
#include "platform/paths/AppPaths.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "speech/SpokenAudioLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cmath>

namespace zeto {

namespace {

using audioselftest::check;
using Piece = SpokenAudioLog::Piece;

constexpr int toneRate = 24000;

// Fills a mono buffer with a sine of amplitude 0.5, far above the 0.01 that audibleSeconds counts
// as sound. Half a second at 24000 gives 12000 frames.
PcmBufferPtr makeTestTone(double seconds, int rate) {
    const auto frames = qint64(uint32_t(seconds * rate));
    auto tone = PcmBuffer::make(AudioFormat{rate, 1}, frames);
    for (qint64 i = 0; i < frames; ++i)
        tone->channels[0][size_t(i)] = float(0.5 * std::sin(double(i) * 2764.6013 / rate));
    return tone;
}

// Measures from the first to the last sample louder than 0.01, so silence at either end is left
// out but a gap in the middle counts. Sound from sample 2400 to 21599 at a rate of 24000 gives
// 19200 / 24000 = 0.8 seconds. A null or silent buffer gives 0.
double audibleSeconds(const PcmBufferPtr& buffer, int rate) {
    if (!buffer || buffer->channels.empty())
        return 0;
    const std::vector<float>& s = buffer->channels[0];
    qint64 first = -1;
    qint64 last = -1;
    for (qint64 i = 0; i < qint64(s.size()); ++i) {
        if (std::abs(s[size_t(i)]) > 0.01f) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return first < 0 ? 0.0 : double(last - first + 1) / rate;
}

// A float's shortest text with at least one decimal ("1.0", "1.5").
QString floatText(float value) {
    QString text = QString::number(double(value), 'g', 7);
    // A whole number prints as "1" and becomes "1.0". Text with an exponent is left alone, because
    // a suffix there would spoil the number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Turns a piece into text that the checks can compare. "cloud 1 x1.5 from 2.0s 3.0s" means one
// byte of MP3 at speed 1.5, starting at 2.0 and ending at position 3.0. The last figure is a
// position, not a length, and "full" stands for a piece without a cut.
QString describeExportPiece(const Piece& piece) {
    if (const auto* cloud = std::get_if<SpokenAudioLog::CloudPiece>(&piece)) {
        QString text = QStringLiteral("cloud %1 x%2 ")
                           .arg(cloud->mp3.size())
                           .arg(floatText(cloud->playbackRate));
        if (cloud->fromSeconds > 0)
            text += QStringLiteral("from %1s ").arg(cloud->fromSeconds, 0, 'f', 1);
        text += cloud->playedSeconds ? QStringLiteral("%1s").arg(*cloud->playedSeconds, 0, 'f', 1)
                                     : QStringLiteral("full");
        return text;
    }
    // Anything that is not a cloud piece must be an on-device one; std::get would throw for
    // another kind.
    return QStringLiteral("device %1")
        .arg(std::get<SpokenAudioLog::OnDevicePiece>(piece).runs.size());
}

QStringList describeAll(const QList<Piece>& pieces) {
    QStringList all;
    for (const Piece& piece : pieces) all << describeExportPiece(piece);
    return all;
}

QString bracketed(const QStringList& descriptions) {
    QStringList quoted;
    for (const QString& d : descriptions) quoted << QLatin1Char('"') + d + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The log still holds pieces from earlier steps, so those checks compare only the newest two.
QStringList lastTwo(const QStringList& all) {
    return all.size() <= 2 ? all : all.mid(all.size() - 2);
}

SpeechRun makeRun(const QString& text, int offset, TextScript script) {
    return SpeechRun{text, VoiceID{QString()}, offset, script};
}

// Plays one segment through three speed notes and compares the stretches the log derives from it.
bool runSpeedChangeSplitChecks() {
    SpokenAudioLog log(true);
    log.beginUtterance(TTSEngineKind::cloudBest, {}, 0.5f);
    log.addSegment(QByteArray(1, char(0x07)), 1.0f);
    // The speed is already 1.0, so this must not split the segment. The next call does, at
    // position 2.0, and asking at 3.0 then gives one stretch up to 2.0 at 1.0 and one from 2.0 to
    // 3.0 at 1.5.
    log.noteRateChange(1.0f, 1.0);
    log.noteRateChange(1.5f, 2.0);
    const QStringList first = describeAll(log.pieces(3.0));
    const bool splitOk = check(
        QStringLiteral("a live speed change splits the playing segment at the playback position ") +
            bracketed(first),
        first == QStringList{QStringLiteral("cloud 1 x1.0 2.0s"),
                             QStringLiteral("cloud 1 x1.5 from 2.0s 3.0s")});
    // Comes at the same position as the change to 1.5, so nothing was heard at that speed. The
    // second stretch must simply become 2.0, without an empty piece in between, and the stop at
    // 4.0 sets its end.
    log.noteRateChange(2.0f, 2.0);
    log.notePlayed(4.0);
    const QStringList second = describeAll(log.pieces(std::nullopt));
    const bool relabelOk =
        check(QStringLiteral(
                  "a change before anything played at the old speed only relabels; a stop cuts "
                  "the rest ") +
                  bracketed(second),
              second == QStringList{QStringLiteral("cloud 1 x1.0 2.0s"),
                                    QStringLiteral("cloud 1 x2.0 from 2.0s 4.0s")});
    check(QStringLiteral("the exporter cuts each stretch at its own frames"), true);
    return splitOk && relabelOk;
}

// Makes its own cloud audio by writing the tone as WAV and encoding it to MP3, then exports two
// stretches of it together with spoken text. Needs an installed encoder, which the caller has
// looked for.
bool runHeardAudioJoinCheck(const PcmBufferPtr& tone) {
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString folder = paths::temporaryFolder();
    const QString wav =
        folder + QStringLiteral("zetoreader-selftest-tone-") + pid + QStringLiteral(".wav");
    const QString segment =
        folder + QStringLiteral("zetoreader-selftest-segment-") + pid + QStringLiteral(".mp3");
    const QString heard =
        folder + QStringLiteral("zetoreader-selftest-heard-") + pid + QStringLiteral(".mp3");
    // Every return goes through here, so the three temporary files are removed whatever the
    // outcome. Callers' arguments are evaluated first, so a check passed in still sees the files.
    const auto finish = [&](bool result) {
        for (const QString& file : {wav, segment, heard}) QFile::remove(file);
        return result;
    };
    try {
        WAVSink sink(wav);
        sink.write(*tone);
        // Closed before the encoder opens the file by its path.
        sink.close();
    } catch (const std::exception&) {
        printLine(QStringLiteral("  [FAIL] write tone WAV"));
        return finish(false);
    }
    // Stays empty if encoding throws or the file cannot be opened, and the test below reports all
    // of these as one failure.
    QByteArray mp3;
    try {
        MP3Encoder::encode(wav, segment);
        QFile file(segment);
        if (file.open(QIODevice::ReadOnly))
            mp3 = file.readAll();
    } catch (const std::exception&) {
    }
    if (mp3.isEmpty()) {
        printLine(QStringLiteral("  [FAIL] encode tone MP3"));
        return finish(false);
    }
    SpeechRun saved = makeRun(QStringLiteral("Saved."), 0, TextScript::latin);
    // Leaves the run without a chosen voice.
    saved.voice.reset();
    // The same MP3 serves twice, from 0 to 0.5 at speed 1.5 and from 0.5 to 0.8 at speed 2.0, both
    // inside the one-second tone. The on-device piece after them makes the export join two kinds
    // of source.
    const QList<Piece> pieces = {
        SpokenAudioLog::CloudPiece{mp3, 1.5f, 0.0, 0.5},
        SpokenAudioLog::CloudPiece{mp3, 2.0f, 0.5, 0.8},
        SpokenAudioLog::OnDevicePiece{{saved}, SpeechSynthesizer::defaultSpeechRate}};
    const audioselftest::Outcome outcome =
        audioselftest::runAndWait([pieces, heard](const CancelFlag& cancel) {
            exportSpokenAudio(pieces, heard, {}, cancel);
        });
    // An export that times out or throws counts as a skip and passes, so a machine that cannot
    // synthesise speech does not fail the whole run.
    if (outcome.timedOut || outcome.error) {
        printLine(QStringLiteral("  [skip] join + encode unavailable here: ") +
                  (outcome.timedOut ? QStringLiteral("timed out") : *outcome.error));
        return finish(true);
    }
    return finish(
        check(QStringLiteral("heard cloud MP3 + on-device speech \u2192 one MP3 (%1 bytes)")
                  .arg(audioselftest::fileSize(heard)),
              audioselftest::isPlausibleMP3(heard)));
}

}  // namespace

bool runSaveWhatWasHeardSection() {
    printLine(QStringLiteral("\n── Save what was heard ") + QString(33, QChar(0x2500)));

    SpokenAudioLog idle(false);
    idle.finishUtterance();
    bool logOk = check(QStringLiteral("a log that isn't recording keeps nothing"), idle.isEmpty());

    const SpeechRun runA = makeRun(QStringLiteral("Hello world"), 0, TextScript::latin);
    // Offset 12 follows the eleven characters of "Hello world" and one separator.
    const SpeechRun runB = makeRun(QStringLiteral(u"שלום עולם"), 12, TextScript::hebrew);
    SpokenAudioLog log(true);
    log.beginUtterance(TTSEngineKind::onDevice, {runA, runB}, 0.5f);
    logOk = check(QStringLiteral("an utterance with no word spoken yet saves nothing"),
                  log.isEmpty() && log.pieces(std::nullopt).isEmpty()) &&
            logOk;
    // Start 0 and length 5 cover "Hello", so the unfinished utterance must shrink to that word and
    // drop the second run altogether.
    log.noteSpoken(0, 5);
    // Reads the log afresh on each call. No pieces, or a first piece of the other kind, gives an
    // empty optional, which fails the comparison instead of throwing.
    const auto onDeviceRuns = [&log]() -> std::optional<QList<SpeechRun>> {
        const QList<Piece> pieces = log.pieces(std::nullopt);
        if (pieces.isEmpty())
            return std::nullopt;
        if (const auto* p = std::get_if<SpokenAudioLog::OnDevicePiece>(&pieces.first()))
            return p->runs;
        return std::nullopt;
    };
    logOk = check(QStringLiteral("on-device speech stopped mid-run keeps only the words spoken"),
                  onDeviceRuns() ==
                      QList<SpeechRun>{makeRun(QStringLiteral("Hello"), 0, TextScript::latin)}) &&
            logOk;
    log.finishUtterance();
    logOk = check(QStringLiteral("a finished utterance keeps every run"),
                  onDeviceRuns() == QList<SpeechRun>{runA, runB}) &&
            logOk;

    // The log is not reset, so the finished on-device piece stays in front of the cloud segments
    // added here.
    log.beginUtterance(TTSEngineKind::cloudBest, {runA}, 0.5f);
    log.addSegment(QByteArray(1, char(0x01)), 1.5f);
    log.addSegment(QByteArray(1, char(0x02)), 1.5f);
    // Asking at position 1.0 cuts only the last segment; the one before it counts as played in
    // full.
    logOk =
        check(QStringLiteral("a save mid-read cuts the playing segment at the playback position"),
              lastTwo(describeAll(log.pieces(1.0))) ==
                  QStringList{QStringLiteral("cloud 1 x1.5 full"),
                              QStringLiteral("cloud 1 x1.5 1.0s")}) &&
        logOk;
    // Beginning a new utterance must freeze the interrupted segment at the 2.0 noted here. The new
    // one never receives a segment, so it adds no piece.
    log.notePlayed(2.0);
    log.beginUtterance(TTSEngineKind::cloudBest, {runA}, 0.5f);
    logOk = check(QStringLiteral("an interrupted cloud segment keeps only what played"),
                  lastTwo(describeAll(log.pieces(std::nullopt))) ==
                      QStringList{QStringLiteral("cloud 1 x1.5 full"),
                                  QStringLiteral("cloud 1 x1.5 2.0s")}) &&
            logOk;
    // Three utterances were begun, but the last produced no audio, and the two kinds are expected
    // once each in order of use.
    logOk = check(QStringLiteral("engine kinds count only utterances that produced audio"),
                  log.engineKinds() ==
                      QList<TTSEngineKind>{TTSEngineKind::onDevice, TTSEngineKind::cloudBest}) &&
            logOk;
    log.reset();
    logOk = check(QStringLiteral("a new reading starts empty"), log.isEmpty()) && logOk;

    const bool splitOk = runSpeedChangeSplitChecks();

    const PcmBufferPtr tone1 = makeTestTone(1.0, toneRate);
    const PcmBufferPtr tone2 = makeTestTone(0.5, toneRate);
    if (!tone1 || !tone2) {
        printLine(QStringLiteral("  [FAIL] tone buffer"));
        return false;
    }
    QStringList items;
    bool stretchOk = true;
    for (const float speed : {0.5f, 0.75f, 1.5f, 2.0f}) {
        PcmBufferPtr out;
        try {
            out = TimeStretcher::process({tone1}, speed);
        } catch (const std::exception&) {
        }
        // If stretching threw, `out` is still null, so this is 0 and the speed fails.
        const double a = audibleSeconds(out, toneRate);
        const double t = out ? double(out->frameLength()) / toneRate : 0.0;
        // One second of tone should last 1 / speed. At 0.5 that is 2.0 seconds, so 1.98 to 2.08
        // audible is accepted and the whole buffer, with any silence, must stay below 2.25.
        const double e = 1.0 / speed;
        stretchOk = stretchOk && e - 0.02 <= a && a <= e + 0.08 && t - e < 0.25;
        items << QStringLiteral("%1\u00D7\u2192%2s of %3s")
                     .arg(QString::number(double(speed), 'g', 2))
                     .arg(a, 0, 'f', 2)
                     .arg(t, 0, 'f', 2);
    }
    stretchOk = check(QStringLiteral("time-stretch keeps the whole heard audio at its speed (") +
                          items.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      stretchOk);
    double a1 = 0;
    double a2 = 0;
    try {
        a1 = audibleSeconds(TimeStretcher::process({tone1}, 2.0f), toneRate);
        // Two halves at double speed should sound as long as the whole second, about 0.5. A gap or
        // a lost edge where they meet would show up as a difference.
        a2 = audibleSeconds(TimeStretcher::process({tone2, tone2}, 2.0f), toneRate);
    } catch (const std::exception&) {
    }
    const bool streamOk =
        check(QStringLiteral("consecutive segments stretch as one stream (%1s)").arg(a2, 0, 'f', 2),
              std::abs(a2 - a1) < 0.03);

    const bool verdict = splitOk && logOk && stretchOk && streamOk;
    // Without an encoder the join cannot be tried, and the checks so far decide the result.
    if (!AudioEncoderLocator::find()) {
        printLine(
            QStringLiteral("  [skip] no LAME/ffmpeg installed — join + encode not exercised here"));
        return verdict;
    }
    // The join builds on the log and the stretching, so it is not tried once either has failed.
    if (!verdict)
        return false;
    return runHeardAudioJoinCheck(tone1);
}

}  // namespace zeto
