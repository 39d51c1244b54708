/*
 * Gives audio checks a file's size, a quick look at whether it resembles an MP3, and the text of a
 * caught exception.
 */
#include "diagnostics/AudioSelfTestSupport.h"

#include "audiobooks/AudioFileError.h"
#include "audiobooks/MP3ChunkDecoder.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/MP3StreamWriter.h"
#include "audiobooks/SpeechAudioRenderer.h"
#include "audiobooks/SpokenAudioExport.h"

#include <QFile>
#include <QFileInfo>

namespace zeto::audioselftest {

// A missing path or a directory counts as 0 bytes.
qint64 fileSize(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

bool isPlausibleMP3(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(3);
    if (file.size() <= 128 || head.size() < 3)
        return false;
    // The sync test wants eleven set bits: FF FB passes, FF D8 does not.
    return head.startsWith("ID3") || (uchar(head[0]) == 0xFF && uchar(head[1]) >= 0xE0);
}

QString describe(const std::exception_ptr& error) {
    return audioErrorDescription(error);
}

}  // namespace zeto::audioselftest
