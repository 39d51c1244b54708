#pragma once
#include <QByteArray>
#include <QString>

#include <exception>

namespace zeto {

// Turns a WAV file into an MP3 file with the outside encoder. Blocks its thread; any thread.
namespace MP3Encoder {

class EncodeError : public std::exception {
public:
    enum class Kind { failed, noEncoder };

    static EncodeError failed(const QString& message) { return EncodeError(Kind::failed, message); }
    static EncodeError noEncoder() { return EncodeError(Kind::noEncoder, {}); }

    Kind kind() const { return kind_; }
    QString message() const { return message_; }
    // Localised.
    QString description() const;
    const char* what() const noexcept override { return what_.constData(); }

private:
    EncodeError(Kind kind, const QString& message);
    Kind kind_;
    QString message_;
    QByteArray what_;
};

// Throws EncodeError, or the launch error of a program that cannot start.
void encode(const QString& inputPath, const QString& outputPath);
// The MP3 frames of a whole WAV file's bytes, through the encoder's standard input and output:
// the same frames `encode` writes, without the header frame at the start. Throws as `encode`.
QByteArray encodeWAV(const QByteArray& wav);

// How long an encoding of an input of `bytes` may run before the encoder is stopped.
double timeLimitSeconds(qint64 bytes);

}  // namespace MP3Encoder

}  // namespace zeto
