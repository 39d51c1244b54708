/*
 * Turns a stream of MP3 bytes into float PCM buffers using mpg123's feed mode. The constructor
 * sets up the accepted formats and opens the feed; decode hands in bytes, and drain then pulls out
 * frames until the library asks for more. Both decode and flush return the open failure at once if
 * setup failed, so drain can count on a valid handle.
 */
#include "platform/mp3/Mp3StreamDecoder.h"

#include "platform/log/Log.h"

#include <mpg123.h>

#include <mutex>
#include <vector>

namespace zeto {

struct Mp3StreamDecoder::Handle {
    mpg123_handle* mh = nullptr;
    std::vector<float> scratch;
};

Mp3StreamDecoder::Mp3StreamDecoder() : handle_(std::make_unique<Handle>()) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    handle_->mh = mpg123_new(nullptr, &error);
    if (!handle_->mh) {
        openStatus_ = Status::openFailed;
        errorCode_ = error;
        return;
    }
    mpg123_param(handle_->mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
    // Every decoded frame is handed out, encoder delay and padding included, like a file's
    // own length says.
    mpg123_param(handle_->mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    // Keep the stream's own rate and channels: accept every rate, float samples only.
    mpg123_format_none(handle_->mh);
    // The table belongs to the library and is not freed here.
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_->mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    error = mpg123_open_feed(handle_->mh);
    if (error != MPG123_OK) {
        openStatus_ = Status::openFailed;
        errorCode_ = error;
    }
}

Mp3StreamDecoder::~Mp3StreamDecoder() {
    // The handle is null when mpg123_new failed in the constructor.
    if (handle_->mh) {
        mpg123_close(handle_->mh);
        mpg123_delete(handle_->mh);
    }
}

Mp3StreamDecoder::Status Mp3StreamDecoder::decode(const QByteArray& chunk,
                                                  QList<PcmBufferPtr>& out) {
    if (openStatus_ != Status::ok)
        return openStatus_;
    // An empty chunk adds no data, so there is nothing new to drain.
    if (chunk.isEmpty())
        return Status::ok;
    const int error =
        mpg123_feed(handle_->mh, reinterpret_cast<const unsigned char*>(chunk.constData()),
                    size_t(chunk.size()));
    if (error != MPG123_OK) {
        errorCode_ = error;
        return Status::parseFailed;
    }
    return drain(out);
}

Mp3StreamDecoder::Status Mp3StreamDecoder::flush(QList<PcmBufferPtr>& out) {
    if (openStatus_ != Status::ok)
        return openStatus_;
    // Every whole frame was decoded when it arrived; a frame cut short at the end is dropped.
    return drain(out);
}

// Loops because one chunk can complete several frames or none. Buffers appended before a failure
// stay in `out`.
Mp3StreamDecoder::Status Mp3StreamDecoder::drain(QList<PcmBufferPtr>& out) {
    for (;;) {
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int result = mpg123_decode_frame(handle_->mh, &frameNumber, &audio, &bytes);
        // Announces a format and carries no audio for this loop to keep, so it goes on to the next
        // call. Later buffers use the new format, which may change in mid-stream.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle_->mh, &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_FLOAT_32 || rate <= 0) {
                errorCode_ = result;
                return Status::unsupportedFormat;
            }
            // At least one channel, as the frame count below divides by it.
            format_ = AudioFormat{int(rate), qMax(channels, 1)};
            continue;
        }
        // Running out of input is the normal end of a drain; a partial frame waits in the decoder
        // for the next chunk.
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            return Status::ok;
        if (result != MPG123_OK) {
            errorCode_ = result;
            return Status::parseFailed;
        }
        if (!format_ || bytes == 0)
            continue;
        const int channels = format_->channels;
        // For example, 9216 bytes of stereo are 2304 floats, or 1152 frames.
        const qint64 frames = qint64(bytes / sizeof(float) / size_t(channels));
        if (frames == 0)
            continue;
        auto buffer = PcmBuffer::make(*format_, frames);
        const auto* samples = reinterpret_cast<const float*>(audio);
        for (int c = 0; c < channels; ++c) {
            float* target = buffer->channels[size_t(c)].data();
            // Splits interleaved samples by channel: in stereo, frame 5 of channel 1 is sample 11.
            for (qint64 i = 0; i < frames; ++i) target[i] = samples[i * channels + c];
        }
        producedFrames_ += frames;
        out.append(std::move(buffer));
    }
}

}  // namespace zeto
