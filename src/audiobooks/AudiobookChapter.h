#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zeto {

// Where a section's audio starts in an audiobook.
struct AudiobookChapter {
    int sectionIndex = 0;
    double startSeconds = 0;

    bool operator==(const AudiobookChapter&) const = default;

    // The chapter file: a JSON array of {"sectionIndex", "startSeconds"}, both required.
    static QByteArray encodeList(const QList<AudiobookChapter>& chapters);
    static std::optional<QList<AudiobookChapter>> decodeList(const QByteArray& json);
};

// Beside the audiobook, its name with "chapters.json" in place of its extension.
QString chapterSidecarPath(const QString& audiobookPath);

// Replaces the chapter file atomically. Throws AudioFileError: an audiobook whose chapters could
// not be kept is not a finished conversion.
void writeChapterSidecar(const QList<AudiobookChapter>& chapters, const QString& audiobookPath);
// Empty when the file is missing, unreadable or undecodable.
QList<AudiobookChapter> readChapterSidecar(const QString& audiobookPath);

}  // namespace zeto
