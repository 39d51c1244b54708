// speak-probe: speaks a UTF-8 text file through the on-device engine and prints one JSON line per
// callback, with word ranges in UTF-16 units of the file's text.
//
//   speak-probe [--voice ID] [--rate R] [--wav FILE] TEXT-FILE
//
// Without --wav the speech plays into the sound server (the test desktop's null sink), or into the
// clocked null output when no server answers; with --wav it is rendered into a 16-bit mono WAV
// file.
#include "platform/speech/SpeechSynthesizer.h"
#include "speech/OnDeviceTTSEngine.h"
#include "speech/SpokenQuotes.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <QtEndian>

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Longer texts are refused: the file is read whole, and a device such as /dev/zero never ends.
constexpr qint64 kMaxTextBytes = 16 * 1024 * 1024;

// Flushing after each line lets a reader on a pipe see an event when it happens, not when the
// buffer fills.
void printEvent(const QJsonObject& object) {
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Errors go to stdout as JSON like the other events, so a consumer parses a single stream. They
// carry no seconds field.
void emitError(const QString& message) {
    printEvent(QJsonObject{{QStringLiteral("event"), QStringLiteral("error")},
                           {QStringLiteral("message"), message}});
}

// Written by hand so the fields keep their documented order.
void printWord(int location, int length, double seconds) {
    std::printf("{\"event\":\"word\",\"location\":%d,\"length\":%d,\"seconds\":%.6f}\n", location,
                length, seconds);
    std::fflush(stdout);
}

QJsonObject event(const char* name, double seconds) {
    return QJsonObject{{QStringLiteral("event"), QString::fromLatin1(name)},
                       {QStringLiteral("seconds"), seconds}};
}

// Builds a 44-byte header and the 16-bit samples in memory, then writes both. Only channel 0 is
// used, which matches the single channel the header declares.
bool writeWav(const QString& path, const zeto::PcmBuffer& audio) {
    const qint64 frames = audio.frameLength();
    // Two bytes per mono frame: 22050 frames give 44100 bytes.
    const quint32 dataSize = quint32(frames * 2);
    QByteArray bytes(44, '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    std::memcpy(b, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
    // samples: 44136 for 44100 bytes of data.
    qToLittleEndian<quint32>(36 + dataSize, b + 4);
    // Fills two adjacent four-byte tags at once, "WAVE" at offset 8 and "fmt " at 12; the trailing
    // space belongs to the tag.
    std::memcpy(b + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, b + 16);
    qToLittleEndian<quint16>(1, b + 20);
    qToLittleEndian<quint16>(1, b + 22);
    qToLittleEndian<quint32>(quint32(audio.format.sampleRate), b + 24);
    qToLittleEndian<quint32>(quint32(audio.format.sampleRate * 2), b + 28);
    qToLittleEndian<quint16>(2, b + 32);
    qToLittleEndian<quint16>(16, b + 34);
    std::memcpy(b + 36, "data", 4);
    qToLittleEndian<quint32>(dataSize, b + 40);
    QByteArray samples(int(dataSize), '\0');
    for (qint64 i = 0; i < frames; ++i) {
        // Samples beyond full scale would not fit a qint16 after scaling, so they are clamped
        // first. 0.5 becomes 16383 and -1.0 becomes -32767.
        const float v = std::clamp(audio.channels[0][size_t(i)], -1.0f, 1.0f);
        qToLittleEndian<qint16>(qint16(v * 32767.0f), samples.data() + i * 2);
    }
    // QSaveFile replaces the target only on commit. If an earlier step fails, the chain stops and
    // any existing file at the path stays as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           file.write(samples) == samples.size() && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString voice;
    QString wav;
    float rate = zeto::SpeechSynthesizer::defaultSpeechRate;
    QString textPath;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        // Checked before the options are handled, because takeFirst must not be called on an empty
        // list. Usage errors exit with 2, later failures with 1.
        if ((arg == QLatin1String("--voice") || arg == QLatin1String("--rate") ||
             arg == QLatin1String("--wav")) &&
            args.isEmpty()) {
            emitError(arg + QStringLiteral(" needs a value"));
            return 2;
        }
        if (arg == QLatin1String("--voice")) {
            voice = args.takeFirst();
        } else if (arg == QLatin1String("--rate")) {
            bool ok = false;
            rate = args.takeFirst().toFloat(&ok);
            // toFloat also accepts "inf" and "nan", so a successful parse alone is not enough.
            if (!ok || !std::isfinite(rate)) {
                emitError(
                    QStringLiteral("--rate takes a number from 0 to 1 (0.5 is normal speed)"));
                return 2;
            }
        } else if (arg == QLatin1String("--wav")) {
            wav = args.takeFirst();
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::printf("usage: speak-probe [--voice ID] [--rate R] [--wav FILE] TEXT-FILE\n");
            return 0;
        } else if (textPath.isEmpty()) {
            textPath = arg;
        } else {
            emitError(QStringLiteral("unexpected argument: ") + arg);
            return 2;
        }
    }
    if (textPath.isEmpty()) {
        emitError(
            QStringLiteral("usage: speak-probe [--voice ID] [--rate R] [--wav FILE] TEXT-FILE"));
        return 2;
    }
    // Only a regular file is written (through a temporary and a rename): a device or a pipe at
    // that path would be replaced by it.
    if (!wav.isEmpty() && QFileInfo::exists(wav) && !QFileInfo(wav).isFile()) {
        emitError(QStringLiteral("cannot write ") + wav + QStringLiteral(": not a regular file"));
        return 1;
    }
    QFile file(textPath);
    if (!file.open(QIODevice::ReadOnly)) {
        emitError(QStringLiteral("cannot read ") + textPath);
        return 1;
    }
    // Asking for one byte more than the limit tells a file of exactly 16 MiB, which passes, from a
    // longer one, without reading the rest.
    const QByteArray bytes = file.read(kMaxTextBytes + 1);
    if (bytes.size() > kMaxTextBytes) {
        emitError(QStringLiteral("cannot read ") + textPath +
                  QStringLiteral(": longer than 16 MiB"));
        return 1;
    }
    const QString text = QString::fromUtf8(bytes);
    // Checked ahead of both output paths, so an unknown voice fails before any speech event is
    // printed. An empty voice means none was requested.
    if (!voice.isEmpty() && !zeto::speechVoiceWithIdentifier(voice)) {
        emitError(QStringLiteral("no such voice: ") + voice);
        return 1;
    }

    if (!wav.isEmpty()) {
        zeto::SpeechUtterance utterance;
        // This path calls renderSpeech without the engine, so it prepares the text itself. The
        // printed word ranges refer to this string and fit the file's text only while the
        // replacement keeps every UTF-16 position.
        utterance.text = zeto::neutralizeSpokenQuotes(text);
        utterance.voiceIdentifier = voice.isEmpty()
                                        ? zeto::speechVoiceForLanguage(QStringLiteral("en-US"))
                                              .value_or(zeto::SpeechVoice{})
                                              .identifier
                                        : voice;
        utterance.rate = rate;
        const auto rendering = zeto::renderSpeech(utterance);
        if (!rendering) {
            emitError(QStringLiteral("the synthesiser did not render the text"));
            return 1;
        }
        const double sampleRate = rendering->audio->format.sampleRate;
        // Rendering is already complete here, so the times are positions in the audio, not elapsed
        // time: a word at sample 33075 of 22050 Hz audio is printed as 1.5 seconds.
        printEvent(event("started", 0));
        for (const auto& w : rendering->words)
            printWord(w.location, w.length, double(w.sample) / sampleRate);
        // The word lines are out before the file is written, so a failed write ends the output
        // with an error event in place of finish.
        if (!writeWav(wav, *rendering->audio)) {
            emitError(QStringLiteral("cannot write ") + wav);
            return 1;
        }
        printEvent(event("finish", double(rendering->audio->frameLength()) / sampleRate));
        return 0;
    }

    zeto::OnDeviceTTSEngine engine(zeto::makeSpeechSynthesizer());
    const auto clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // Playback times are printed relative to this moment. Subtracting it from the time passed to
    // onWordBoundary requires the engine to report seconds on the same steady clock.
    const double start = clock();
    // The handlers are set before speak is called, so events raised during that call are not lost.
    // They capture locals of main by reference, which stay alive while app.exec runs.
    engine.onSpeechStarted = [&] { printEvent(event("started", clock() - start)); };
    engine.onWordBoundary = [&](zeto::TextRange range, double time) {
        printWord(range.location, range.length, time - start);
    };
    engine.onFinish = [&] {
        printEvent(event("finish", clock() - start));
        // The exit is queued, not called directly: exit has no effect before the event loop runs,
        // and a handler could fire while speak is still on the stack.
        QTimer::singleShot(0, &app, [&] { app.exit(0); });
    };
    engine.onError = [&](const QString& message) {
        emitError(message);
        QTimer::singleShot(0, &app, [&] { app.exit(1); });
    };
    const std::optional<zeto::VoiceID> chosen =
        voice.isEmpty() ? std::nullopt : std::optional(zeto::VoiceID{voice});
    engine.speak(text, chosen, rate);
    // With no speech under way after speak returns, waiting in the event loop could last forever,
    // so the finish event is printed here with zero seconds.
    if (!engine.isSpeaking()) {
        printEvent(event("finish", 0));
        return 0;
    }
    // Returns the code set by the queued exit: 0 after onFinish, 1 after onError.
    return app.exec();
}
