#include "audiobooks/MP3Encoder.h"

#include "audiobooks/AudioEncoderLocator.h"
#include "foundation/Localization.h"
#include "foundation/Subprocess.h"
#include "foundation/TextDirection.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zeto::MP3Encoder {

EncodeError::EncodeError(Kind kind, const QString& message)
    : kind_(kind), message_(message), what_(description().toUtf8()) {}

QString EncodeError::description() const {
    switch (kind_) {
        case Kind::failed:
            return localizedString(QStringLiteral("MP3 encoding failed: %@"))
                .replace(QStringLiteral("%@"), isolated(message_));
        case Kind::noEncoder:
            return localizedString(QStringLiteral(
                "No MP3 encoder was found. ZetoReader needs LAME (or ffmpeg) to write MP3 files. "
                "Install one with your package manager (`apt install lame`), then try again. "
                "(Released builds include the encoder.)"));
    }
    return QString();
}

double timeLimitSeconds(qint64 bytes) {
    // Both encoders run well over 100 times faster than real time on 16-bit speech; this leaves
    // room for a slow machine and still ends an encoder that hangs.
    return 120.0 + 2.0 * double(std::max<qint64>(bytes, 0)) / (1024.0 * 1024.0);
}

namespace {

std::optional<AudioEncoderLocator::Encoder> requireEncoder() {
    auto encoder = AudioEncoderLocator::find();
    if (!encoder)
        throw EncodeError::noEncoder();
    return encoder;
}

[[noreturn]] void throwFailure(const Subprocess::Result& result) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString message = utf8.decode(result.standardError);
    message = utf8.hasError() ? QString() : message.trimmed();
    if (message.isEmpty())
        message = QStringLiteral("encoder exited with status %1").arg(result.status);
    throw EncodeError::failed(message);
}

}  // namespace

void encode(const QString& input, const QString& output) {
    // Absolute, so that no name can read as one of the encoder's options.
    const QString inputPath = QFileInfo(input).absoluteFilePath();
    const QString outputPath = QFileInfo(output).absoluteFilePath();
    const auto encoder = requireEncoder();
    QStringList arguments;
    if (encoder->kind == AudioEncoderLocator::Encoder::Kind::lame) {
        arguments = {QStringLiteral("--silent"),
                     QStringLiteral("-q"),
                     QStringLiteral("2"),
                     QStringLiteral("-V"),
                     QStringLiteral("4"),
                     inputPath,
                     outputPath};
    } else {
        arguments = {QStringLiteral("-y"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-i"),
                     inputPath,
                     QStringLiteral("-codec:a"),
                     QStringLiteral("libmp3lame"),
                     QStringLiteral("-qscale:a"),
                     QStringLiteral("4"),
                     outputPath};
    }
    QFile::remove(outputPath);

    Subprocess::Result result;
    try {
        result = Subprocess::run(encoder->path, arguments, std::nullopt,
                                 timeLimitSeconds(QFileInfo(inputPath).size()));
    } catch (const TimeoutError& timeout) {
        QFile::remove(outputPath);
        throw EncodeError::failed(timeout.description());
    }
    const QFileInfo written(outputPath);
    if (result.status == 0 && written.isFile() && written.size() >= 1)
        return;
    QFile::remove(outputPath);
    throwFailure(result);
}

QByteArray encodeWAV(const QByteArray& wav) {
    const auto encoder = requireEncoder();
    // Both read the WAV from their standard input and write the MP3 frames to their standard
    // output; unable to seek back, they leave out the header frame a file would start with,
    // which a chapter loses when it is joined into a book anyway.
    const QStringList arguments =
        encoder->kind == AudioEncoderLocator::Encoder::Kind::lame
            ? QStringList{QStringLiteral("--silent"), QStringLiteral("-q"), QStringLiteral("2"),
                          QStringLiteral("-V"),       QStringLiteral("4"),  QStringLiteral("-"),
                          QStringLiteral("-")}
            : QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-f"),        QStringLiteral("wav"),
                          QStringLiteral("-i"),        QStringLiteral("pipe:0"),
                          QStringLiteral("-codec:a"),  QStringLiteral("libmp3lame"),
                          QStringLiteral("-qscale:a"), QStringLiteral("4"),
                          QStringLiteral("-f"),        QStringLiteral("mp3"),
                          QStringLiteral("pipe:1")};
    Subprocess::Result result;
    try {
        // The MP3 of 16-bit speech is a fraction of its WAV.
        result = Subprocess::run(encoder->path, arguments, wav, timeLimitSeconds(wav.size()), {},
                                 wav.size() + (qint64(1) << 20));
    } catch (const TimeoutError& timeout) {
        throw EncodeError::failed(timeout.description());
    } catch (const SubprocessOutputLimitError& tooMuch) {
        throw EncodeError::failed(QString::fromUtf8(tooMuch.what()));
    }
    if (result.status == 0 && !result.signalled && !result.standardOutput.isEmpty())
        return result.standardOutput;
    throwFailure(result);
}

}  // namespace zeto::MP3Encoder
