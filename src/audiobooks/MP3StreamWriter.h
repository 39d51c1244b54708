#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <optional>

namespace zeto {

// Joins MP3 files into one by copying only their audio frames behind one reserved frame, which
// becomes a Xing header with the whole file's frame count, byte count and seek table at the end.
// One task at a time.
class MP3StreamWriter {
public:
    class WriteError : public std::exception {
    public:
        enum class Kind { cannotCreate, noAudio };
        static WriteError cannotCreate(const QString& name) {
            return WriteError(Kind::cannotCreate, name);
        }
        static WriteError noAudio() { return WriteError(Kind::noAudio, {}); }

        Kind kind() const { return kind_; }
        QString description() const;
        const char* what() const noexcept override { return what_.constData(); }

    private:
        WriteError(Kind kind, const QString& name);
        Kind kind_;
        QString name_;
        QByteArray what_;
    };

    // Throws cannotCreate.
    explicit MP3StreamWriter(const QString& destination);
    ~MP3StreamWriter();
    MP3StreamWriter(const MP3StreamWriter&) = delete;
    MP3StreamWriter& operator=(const MP3StreamWriter&) = delete;

    // The seconds of audio before this file's: where it starts in the output. Frames whose
    // version, sample rate or channel mode differ from the first frame's are left out (players
    // misplay a file that mixes them). Throws AudioFileError.
    double append(const QByteArray& data);
    // Throws noAudio or AudioFileError.
    void finish();
    // Closes and deletes the output.
    void cancel();

    // Rewrites a file whose header frames do not describe it (pieces joined byte for byte) into
    // one of this writer's files; true when it did. Throws AudioFileError or WriteError.
    static bool repair(const QString& path);

    double seconds() const { return seconds_; }
    qint64 writtenBytes() const { return writtenBytes_; }
    const QList<qint64>& frameOffsets() const { return frameOffsets_; }
    int headerFrameLength() const { return headerFrameLength_; }

    // The smallest unpadded frame of the header's version, sample rate and channel mode that can
    // hold the Xing data, without CRC.
    static std::array<uint8_t, 4> xingHeaderTemplate(const std::array<uint8_t, 4>& header);

private:
    void reserveHeader(const std::array<uint8_t, 4>& header);
    QByteArray writeXingHeader() const;
    void writeOut(const QByteArray& bytes);

    QString destination_;
    QFile handle_;
    std::optional<std::array<uint8_t, 4>> firstHeader_;
    int headerFrameLength_ = 0;
    QList<qint64> frameOffsets_;
    qint64 writtenBytes_ = 0;
    double seconds_ = 0;
    bool closed_ = false;
};

}  // namespace zeto
