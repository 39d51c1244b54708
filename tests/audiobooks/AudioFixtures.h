#pragma once
#include "audiobooks/WAVSink.h"
#include "platform/audio/PcmBuffer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cmath>

namespace zeto::test {

inline PcmBufferPtr sineTone(int sampleRate, double seconds, double frequency,
                             double amplitude = 0.3) {
    const auto frames = qint64(seconds * sampleRate);
    auto buffer = PcmBuffer::make(AudioFormat{sampleRate, 1}, frames);
    for (qint64 i = 0; i < frames; ++i)
        buffer->channels[0][size_t(i)] =
            float(amplitude * std::sin(2 * M_PI * frequency * double(i) / sampleRate));
    return buffer;
}

// First to last sample above 0.01 in the first channel, in seconds.
inline double audibleSeconds(const PcmBuffer& buffer) {
    const std::vector<float>& s = buffer.channels[0];
    qint64 first = -1;
    qint64 last = -1;
    for (qint64 i = 0; i < qint64(s.size()); ++i) {
        if (std::abs(s[size_t(i)]) > 0.01f) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return first < 0 ? 0.0 : double(last - first + 1) / buffer.format.sampleRate;
}

// Zero crossings per second over the middle three fifths: the pitch of a tone.
inline double crossingsPerSecond(const PcmBuffer& buffer) {
    const std::vector<float>& s = buffer.channels[0];
    const size_t from = s.size() / 5;
    const size_t to = s.size() * 4 / 5;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0))
            ++crossings;
    return crossings / (double(to - from) / buffer.format.sampleRate);
}

inline bool writeWAV(const PcmBuffer& buffer, const QString& path) {
    WAVSink sink(path);
    sink.write(buffer);
    sink.close();
    return sink.framesWritten() == buffer.frameLength();
}

struct ToolRun {
    int status = -1;
    QString output;  // standard output and standard error together
};

inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// An MP3 of a tone encoded by LAME at the rate: 44100 Hz gives MPEG-1, 22050 Hz MPEG-2.
inline QByteArray lameTone(const QString& folder, int sampleRate, double seconds, double frequency,
                           const QStringList& extra = {}) {
    const QString wav = folder + QStringLiteral("/tone-%1-%2.wav").arg(sampleRate).arg(frequency);
    const QString mp3 = QString(wav).replace(QStringLiteral(".wav"), QStringLiteral(".mp3"));
    if (!writeWAV(*sineTone(sampleRate, seconds, frequency), wav))
        return {};
    if (runTool(QStringLiteral("/usr/bin/lame"),
                QStringList{QStringLiteral("--silent"), QStringLiteral("-V"), QStringLiteral("4")} +
                    extra + QStringList{wav, mp3})
            .status != 0)
        return {};
    QFile file(mp3);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline double ffprobeSeconds(const QString& path) {
    const ToolRun run = runTool(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"),
                                 QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    return run.status == 0 ? run.output.trimmed().toDouble() : -1;
}

// mp3val's warnings and errors; empty for a clean file. Its remark that a file has no tags is
// not one: the audiobook layout has no ID3 tag by design.
inline QString mp3valProblems(const QString& path) {
    const ToolRun run = runTool(QStringLiteral("mp3val"), {path});
    QStringList problems;
    for (const QString& line : run.output.split(QLatin1Char('\n')))
        if ((line.startsWith(QStringLiteral("WARNING")) ||
             line.startsWith(QStringLiteral("ERROR"))) &&
            !line.contains(QStringLiteral("No supported tags")))
            problems << line;
    if (run.status != 0)
        problems << QStringLiteral("exit %1").arg(run.status);
    return problems.join(QLatin1Char('\n'));
}

// What mpg123 complains of while decoding the whole file; empty for a clean file.
inline QString mpg123Problems(const QString& path) {
    const ToolRun run = runTool(QStringLiteral("mpg123"), {QStringLiteral("-t"), path});
    QStringList problems;
    for (const QString& line : run.output.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("Warning"), Qt::CaseInsensitive) ||
            line.contains(QStringLiteral("error"), Qt::CaseInsensitive) ||
            line.contains(QStringLiteral("Frankenstein")))
            problems << line;
    if (run.status != 0)
        problems << QStringLiteral("exit %1").arg(run.status);
    return problems.join(QLatin1Char('\n'));
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names in a folder that start with "zetoreader-": what a task left behind.
inline QStringList leftoverAudioFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("zetoreader-*")}, QDir::Files | QDir::Hidden);
}

}  // namespace zeto::test
