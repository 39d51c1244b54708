/*
 * Tests MP3 decoding and streamed playback on one sample, using real time and the main event loop.
 * decodeAll turns the bytes into PCM buffers and takeBuffers cuts the list into portions, which
 * imitate audio arriving bit by bit. checkPlayer feeds the player a short portion, lets it run
 * dry, adds the rest, and on success goes on to checkPlayerGap with the same buffers. Players are
 * muted, and the waits for an ending have limits, so a player that does not finish fails instead
 * of hanging the run.
 */
#include "audiobooks/MP3ChunkDecoder.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/StreamingSpeechSelfTest.h"
#include "speech/StreamingAudioPlayer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace zeto::StreamingSpeechSelfTest {

namespace {

// Runs the main loop for a while in slices of 10 ms, calling `afterSlice` after each.
void runLoopFor(double seconds, const std::function<void()>& afterSlice = {}) {
    QElapsedTimer clock;
    clock.start();
    // A slice that has begun runs to its end, so the wait can overshoot by about 10 ms.
    while (clock.elapsed() < qint64(seconds * 1000)) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        if (afterSlice)
            afterSlice();
    }
}

qint64 framesOf(const QList<PcmBufferPtr>& buffers) {
    qint64 frames = 0;
    for (const auto& buffer : buffers) frames += buffer->frameLength();
    return frames;
}

}  // namespace

// Feeds the decoder in pieces of pieceSize bytes, the last one possibly shorter: 1000 bytes in
// pieces of 333 make 333, 333, 333 and 1. pieceSize must be positive unless bytes is empty, or the
// loop would not advance. A DecodeError at any step discards the buffers collected so far and
// gives no value.
std::optional<DecodeResult> decodeAll(const QByteArray& bytes, qsizetype pieceSize) {
    try {
        MP3ChunkDecoder decoder;
        DecodeResult result;
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
            result.buffers += decoder.decode(bytes.mid(at, pieceSize));
        // Must follow the last piece. What this call converts is fetched by takeDecoded(), and
        // without the pair it would be absent from the buffers.
        decoder.convertPending(true);
        result.buffers += decoder.takeDecoded();
        result.producedFrames = decoder.producedFrames();
        return result;
    } catch (const MP3ChunkDecoder::DecodeError&) {
        return std::nullopt;
    }
}

// Takes whole buffers from start until they hold at least the given seconds, so it can overshoot
// by part of a buffer. At 24000 Hz, 0.5 seconds means 12000 frames; buffers of 5000 add up to
// 5000, 10000, 15000, so three are taken and next is start + 3. If the list ends first, the slice
// is shorter and next equals its size.
BufferSlice takeBuffers(double seconds, qsizetype start, const QList<PcmBufferPtr>& buffers,
                        const AudioFormat& format) {
    const double wanted = seconds * format.sampleRate;
    if (start >= buffers.size() || wanted <= 0)
        return BufferSlice{{}, start};
    BufferSlice slice;
    qint64 sum = 0;
    qsizetype i = start;
    while (i < buffers.size()) {
        slice.buffers.append(buffers[i]);
        sum += buffers[i]->frameLength();
        ++i;
        if (double(sum) >= wanted)
            break;
    }
    slice.next = i;
    return slice;
}

bool checkMP3Decoding(const QByteArray& sample) {
    const auto whole = decodeAll(sample, sample.size());
    const double seconds = whole ? double(whole->producedFrames) / 24000.0 : 0.0;
    // Accepts 5.99 to 6.59 seconds, which is 143760 to 158160 frames at 24000 per second.
    const bool decodes = whole && whole->producedFrames >= 1 && std::abs(seconds - 6.29) < 0.3;
    check(QString::asprintf("MP3 decodes to PCM (%.2fs, expected ~6.29s)", seconds), decodes);

    // The cuts ignore MP3 frame boundaries, so the decoder has to carry partial frames from one
    // call to the next. The comparison is of frame totals.
    const auto pieces = decodeAll(sample, 333);
    // Two failed decodes count as equal here, because the check above has already reported that
    // failure.
    const bool same =
        (!whole && !pieces) || (whole && pieces && whole->producedFrames == pieces->producedFrames);
    check(QStringLiteral("decoding in 333-byte pieces gives the same audio (%1 frames)")
              .arg(pieces ? pieces->producedFrames : 0),
          same);

    // Starts true because a DecodeError that reaches the outer catch also means no audio came out.
    // The inner catches let the frame count be read after a refusal, so rejecting the bytes and
    // ignoring them both pass.
    bool noAudio = true;
    try {
        MP3ChunkDecoder decoder;
        try {
            decoder.decode(QByteArrayLiteral("not an mp3 at all"));
        } catch (const MP3ChunkDecoder::DecodeError&) {
        }
        try {
            decoder.convertPending(true);
        } catch (const MP3ChunkDecoder::DecodeError&) {
        }
        decoder.takeDecoded();
        noAudio = decoder.producedFrames() == 0;
    } catch (const MP3ChunkDecoder::DecodeError&) {
    }
    check(QStringLiteral("a body that is not MP3 yields no audio"), noAudio);
    return decodes && same && noAudio;
}

bool checkPlayer(const QByteArray& sample) {
    const auto decoded = decodeAll(sample, 4096);
    if (!decoded || decoded->buffers.isEmpty() || !decoded->buffers.first()->format.isValid()) {
        printLine(QStringLiteral("  [FAIL] player: decoded sample"));
        return false;
    }
    const QList<PcmBufferPtr>& buffers = decoded->buffers;
    const AudioFormat format = buffers.first()->format;
    StreamingAudioPlayer player;
    player.isMuted = true;
    // At double speed the half second enqueued first lasts about a quarter second, well inside the
    // 0.8 second wait, and the whole sample takes about 3.1 seconds of the 10 allowed.
    player.setRate(2.0f);
    bool started = false;
    bool finished = false;
    player.onStarted = [&] { started = true; };
    player.onFinished = [&] { finished = true; };

    const BufferSlice first = takeBuffers(0.5, 0, buffers, format);
    const qint64 firstFrames = framesOf(first.buffers);
    QString error;
    if (!player.enqueue(first.buffers, &error)) {
        printLine(QStringLiteral("  [FAIL] player accepted audio (%1)").arg(error));
        return false;
    }
    bool neverAhead = true;
    const auto watch = [&] {
        // Once false it stays false, so a single slice in which the position passed the appended
        // audio fails the check.
        neverAhead = neverAhead && player.currentFrame() <= player.appendedFrames();
    };
    runLoopFor(0.8, watch);
    const qint64 stalledAt = player.currentFrame();
    // Copied before the second enqueue, since started could also become true later and would then
    // prove nothing about an early start.
    const bool startedBeforeTheRest = started;
    if (!player.enqueue(buffers.mid(first.next), &error)) {
        printLine(QStringLiteral("  [FAIL] player accepted audio (%1)").arg(error));
        return false;
    }
    // Tells the player that nothing more will come, so running out now is the end and not another
    // stall.
    player.endOfInput();
    QElapsedTimer clock;
    clock.start();
    while (!finished && clock.elapsed() < 10000) runLoopFor(0.05, watch);

    check(QStringLiteral("plays from the first quarter second, before the rest arrives"),
          startedBeforeTheRest);
    check(QStringLiteral(
              "waits at the end of what arrived instead of running ahead (stalled at %1 of %2)")
              .arg(stalledAt)
              .arg(firstFrames),
          stalledAt <= firstFrames && neverAhead);
    check(QStringLiteral("finishes once everything appended has played"), finished);
    if (!(startedBeforeTheRest && finished && neverAhead && stalledAt <= firstFrames))
        return false;
    return checkPlayerGap(buffers, format);
}

bool checkPlayerGap(const QList<PcmBufferPtr>& buffers, const AudioFormat& format) {
    StreamingAudioPlayer player;
    player.isMuted = true;
    QElapsedTimer clock;
    clock.start();
    qint64 finishMs = -1;
    player.onFinished = [&] { finishMs = clock.elapsed(); };

    const BufferSlice part1 = takeBuffers(0.3, 0, buffers, format);
    // Continues at part1.next, so no buffer is played twice or left out between the parts.
    const BufferSlice part2 = takeBuffers(1.0, part1.next, buffers, format);
    QString error;
    if (!player.enqueue(part1.buffers, &error)) {
        printLine(QStringLiteral("  [FAIL] gap check accepted audio (%1)").arg(error));
        return false;
    }
    runLoopFor(0.02);
    // The player's timers cannot fire while its audio runs out: the stall goes unnoticed.
    QThread::msleep(600);
    // Read from the same clock as finishMs, so the two can be subtracted.
    const qint64 t = clock.elapsed();
    if (!player.enqueue(part2.buffers, &error)) {
        printLine(QStringLiteral("  [FAIL] gap check accepted audio (%1)").arg(error));
        return false;
    }
    player.endOfInput();
    QElapsedTimer waited;
    waited.start();
    while (finishMs < 0 && waited.elapsed() < 8000) runLoopFor(0.02);
    const double audio = double(framesOf(part2.buffers)) / format.sampleRate;
    const double elapsed = finishMs >= 0 ? double(finishMs - t) / 1000.0 : 0.0;
    // No rate is set on this player, so a second of audio should take a second to play. If 0.3
    // seconds of the silent gap were counted as heard, one second of audio would seem finished
    // after 0.7 and fail here.
    const bool ok = finishMs >= 0 && elapsed >= audio;
    check(QString::asprintf("a stall nobody noticed is not counted as heard; the ending is not cut "
                            "(%.2fs for %.2fs of audio)",
                            elapsed, audio),
          ok);
    return ok;
}

}  // namespace zeto::StreamingSpeechSelfTest
