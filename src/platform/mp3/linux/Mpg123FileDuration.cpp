/*
 * Measures an MP3 file's playing time by opening it with mpg123, scanning its frames and dividing
 * the sample count by the rate.
 */
#include "platform/mp3/Mp3FileDuration.h"

#include <mpg123.h>
#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace zeto {

std::optional<double> mp3FileDuration(const QString& path) {
    // A FIFO would hold the open for ever; a folder or a device has no duration.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    static std::once_flag initialised;
    // Library setup runs once per process, even when several threads measure files.
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle)
        return std::nullopt;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    std::optional<double> seconds;
    if (mpg123_open(handle, QFile::encodeName(path).constData()) == MPG123_OK) {
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_scan(handle) == MPG123_OK &&
            mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && rate > 0) {
            // The length counts samples per channel, so the channel count plays no part: 441000
            // samples at 44100 Hz give 10 seconds.
            const off_t samples = mpg123_length(handle);
            if (samples > 0)
                seconds = double(samples) / double(rate);
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return seconds;
}

}  // namespace zeto
