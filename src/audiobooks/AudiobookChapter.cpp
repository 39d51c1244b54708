/*
 * Keeps an audiobook's chapter starts in a small JSON file next to it. Writing encodes the list
 * and throws on failure, while reading falls back to an empty list, so the audiobook stays usable
 * without chapters. Both find the file through the same path rule.
 */
#include "audiobooks/AudiobookChapter.h"

#include "audiobooks/AudioFileError.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cmath>

#include "platform/files/StoredFile.h"

namespace zeto {

namespace {

const QString sectionIndexKey = QStringLiteral("sectionIndex");
const QString startSecondsKey = QStringLiteral("startSeconds");

}  // namespace

QByteArray AudiobookChapter::encodeList(const QList<AudiobookChapter>& chapters) {
    QJsonArray array;
    for (const AudiobookChapter& chapter : chapters)
        array.append(QJsonObject{{sectionIndexKey, chapter.sectionIndex},
                                 {startSecondsKey, chapter.startSeconds}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// All or nothing: one bad entry rejects the whole list. Unknown keys are ignored, and neither
// order nor sign is checked.
std::optional<QList<AudiobookChapter>> AudiobookChapter::decodeList(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<AudiobookChapter> chapters;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue index = object.value(sectionIndexKey);
        const QJsonValue start = object.value(startSecondsKey);
        if (!value.isObject() || !index.isDouble() || !start.isDouble())
            return std::nullopt;
        const double i = index.toDouble();
        // JSON numbers arrive as doubles, so this must precede the cast to int: 3.0 passes, while
        // 3.5 and 2147483648 are refused.
        if (i != std::floor(i) || std::abs(i) > 2147483647.0 || !std::isfinite(start.toDouble()))
            return std::nullopt;
        chapters.append(AudiobookChapter{int(i), start.toDouble()});
    }
    return chapters;
}

QString chapterSidecarPath(const QString& audiobookPath) {
    const QFileInfo info(audiobookPath);
    const QString suffix = info.suffix();
    QString base = info.filePath();
    // Removes the last extension and its dot: "/a/book.one.mp3" gives "/a/book.one.chapters.json".
    // Audiobooks that differ only in their extension share one chapter file.
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return base + QStringLiteral(".chapters.json");
}

void writeChapterSidecar(const QList<AudiobookChapter>& chapters, const QString& audiobookPath) {
    const QString path = chapterSidecarPath(audiobookPath);
    QString error;
    // errno is read right after the failed write; a call put in between could overwrite it.
    if (!writeStoredFile(path, AudiobookChapter::encodeList(chapters), &error, 0644))
        throw AudioFileError::writeFailed(path, errno, error);
}

QList<AudiobookChapter> readChapterSidecar(const QString& audiobookPath) {
    QFile file(chapterSidecarPath(audiobookPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing file, a broken one and a valid empty array look the same to the caller.
    return AudiobookChapter::decodeList(file.readAll()).value_or(QList<AudiobookChapter>{});
}

}  // namespace zeto
