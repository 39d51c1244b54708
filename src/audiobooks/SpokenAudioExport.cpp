/*
 * Rebuilds the audio of a reading session as a temporary WAV file and encodes that to MP3. Pieces
 * are handled in order: on-device runs are synthesized straight into the sink, while cloud pieces
 * are decoded, cut and, unless they played at about normal speed, sent through a time stretcher
 * that writes to the same sink. Because the stretcher holds audio back, it must be finished before
 * anything else writes to the sink and before the sink is closed.
 */
#include "audiobooks/SpokenAudioExport.h"

#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudioFileError.h"
#include "audiobooks/MP3ChunkDecoder.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/MP3StreamWriter.h"
#include "audiobooks/SpeechAudioRenderer.h"
#include "audiobooks/TimeStretcher.h"
#include "audiobooks/WAVSink.h"
#include "speech/CancellationError.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zeto {

using SpeechAudioRenderer::RenderError;

PcmBufferPtr decodeCloudPiece(const QByteArray& mp3, double fromSeconds,
                              std::optional<double> playedSeconds) {
    MP3ChunkDecoder decoder;
    QList<PcmBufferPtr> buffers = decoder.decode(mp3);
    // Audio still pending in the decoder is converted and collected too, before the length is
    // measured, so that the cut can reach the end of the piece.
    decoder.convertPending(true);
    buffers.append(decoder.takeDecoded());
    const auto format = decoder.outputFormat();
    if (!format || !format->isValid())
        return nullptr;
    qint64 length = 0;
    for (const PcmBufferPtr& buffer : buffers) length += buffer->frameLength();

    const double rate = format->sampleRate;
    // Both times are positions from the start of the piece, not durations. At 24000 Hz, 1.5 to 2.0
    // s becomes frames 36000 to 48000, so 12000 frames. Clamping the end to at least start makes a
    // reversed range empty, which returns null.
    const qint64 start = std::clamp<qint64>(qint64(std::trunc(fromSeconds * rate)), 0, length);
    const qint64 end =
        playedSeconds ? std::clamp<qint64>(qint64(std::trunc(*playedSeconds * rate)), start, length)
                      : length;
    if (end - start <= 0)
        return nullptr;
    auto result = PcmBuffer::make(*format, end - start);
    qint64 at = 0;  // the first frame of the current buffer in the piece
    for (const PcmBufferPtr& buffer : buffers) {
        const qint64 frames = buffer->frameLength();
        // Copies the overlap of this buffer with the range. With 1000-frame buffers and a range of
        // 1500 to 2500, the second buffer (at = 1000) gives its frames 500 to 1000, the third its
        // first 500.
        const qint64 from = std::max(start, at);
        const qint64 to = std::min(end, at + frames);
        if (from < to && buffer->format == *format) {
            for (size_t c = 0; c < buffer->channels.size(); ++c)
                std::copy(buffer->channels[c].begin() + (from - at),
                          buffer->channels[c].begin() + (to - at),
                          result->channels[c].begin() + (from - start));
        }
        at += frames;
    }
    return result;
}

void exportSpokenAudio(const QList<SpokenAudioLog::Piece>& pieces, const QString& destination,
                       const AudioProgress& progress, const CancelFlag& cancel) {
    // Checked before any synthesis or decoding, so that a missing encoder doesn't cost a whole
    // render first.
    if (!AudioEncoderLocator::find())
        throw MP3Encoder::EncodeError::noEncoder();
    if (pieces.isEmpty())
        throw RenderError(RenderError::Kind::noSpeakableText);

    const QString wav = temporaryAudioPath(QStringLiteral("reading"), QStringLiteral(".wav"));
    try {
        WAVSink sink(wav);
        // Declared after the sink, which its output refers to, so that it is destroyed first.
        std::unique_ptr<TimeStretcher> stretcher;
        // Writes out the held-back audio and drops the stretcher; does nothing when there is none.
        const auto finishStretcher = [&stretcher] {
            if (stretcher) {
                stretcher->finish();
                stretcher.reset();
            }
        };
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (cancel.isCancelled())
                throw CancellationError();
            if (const auto* onDevice = std::get_if<SpokenAudioLog::OnDevicePiece>(&pieces[i])) {
                // The stretched audio of the earlier pieces has to reach the sink before the new
                // speech.
                finishStretcher();
                SpeechAudioRenderer::renderRuns(onDevice->runs, sink, onDevice->rate, {}, &cancel);
            } else {
                const auto& cloud = std::get<SpokenAudioLog::CloudPiece>(pieces[i]);
                const PcmBufferPtr buffer =
                    decodeCloudPiece(cloud.mp3, cloud.fromSeconds, cloud.playedSeconds);
                // A piece without frames is skipped and leaves an open stretcher running, so the
                // pieces around it can still join.
                if (buffer) {
                    const float r = cloud.playbackRate;
                    // Speeds less than 0.01 from normal are written unstretched: 1.005 counts as
                    // normal, 1.02 does not.
                    if (std::abs(r - 1.0f) < 0.01f) {
                        finishStretcher();
                        sink.write(*buffer);
                    } else {
                        // A stretcher is kept while format and speed match, compared with the
                        // speed it was made for: one made for 1.25 also takes 1.255, but 1.27
                        // starts a new one.
                        if (!stretcher || stretcher->format() != buffer->format ||
                            std::abs(r - stretcher->rate()) >= 0.01f) {
                            finishStretcher();
                            stretcher = std::make_unique<TimeStretcher>(
                                buffer->format,
                                [&sink](const PcmBuffer& block) { sink.write(block); }, r);
                        }
                        stretcher->schedule(*buffer);
                    }
                }
            }
            // The last tenth is left for the encoding: after two of four pieces the value is 0.45.
            if (progress)
                progress(double(i + 1) * 0.9 / double(pieces.size()));
        }
        finishStretcher();
        // Closing writes the final sizes into the header, which must be there before the encoder
        // reads the file.
        sink.close();
        if (sink.framesWritten() < 1)
            throw RenderError(RenderError::Kind::producedNoAudio);
        MP3Encoder::encode(wav, destination);
    } catch (...) {
        // Leaving the try block has already destroyed the sink, so the file is no longer open when
        // it is removed.
        removeTemporaryFile(wav);
        throw;
    }
    if (progress)
        progress(1.0);
    removeTemporaryFile(wav);
}

// The error must not be null, since it is rethrown to find its type. The std::exception handler
// has to come after the one for RenderError, which derives from it.
QString audioErrorDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const MP3Encoder::EncodeError& e) {
        return e.description();
    } catch (const SpeechAudioRenderer::RenderError& e) {
        return e.description();
    } catch (const MP3StreamWriter::WriteError& e) {
        return e.description();
    } catch (const AudioFileError& e) {
        return e.description();
    } catch (const MP3ChunkDecoder::DecodeError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    // Reached for thrown values that don't derive from std::exception or match a type above.
    return QStringLiteral("unknown error");
}

}  // namespace zeto
