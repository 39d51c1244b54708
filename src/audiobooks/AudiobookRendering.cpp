#include "audiobooks/AudiobookRendering.h"

#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudioFileError.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/MP3StreamWriter.h"
#include "audiobooks/SpeechAudioRenderer.h"
#include "audiobooks/WAVSink.h"
#include "platform/paths/AppPaths.h"
#include "speech/CancellationError.h"
#include "speech/SpeechRunBuilders.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QUuid>

#include <exception>
#include <future>
#include <memory>

namespace zeto {

using SpeechAudioRenderer::RenderError;

QString temporaryAudioPath(const QString& purpose, const QString& extension) {
    return paths::temporaryFolder() + QStringLiteral("zetoreader-") + purpose + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + extension;
}

void removeTemporaryFile(const QString& path) {
    if (!path.isEmpty())
        QFile::remove(path);
}

namespace {

void checkCancelled(const CancelFlag& cancel) {
    if (cancel.isCancelled())
        throw CancellationError();
}

// The on-device speech of a text into a complete WAV file.
void renderSpeechToWAV(const QString& text, const AppSettings& settings, const QString& wavPath,
                       const AudioProgress& progress, const CancelFlag& cancel) {
    const QList<SpeechRun> runs = sentenceRuns(text, settings);
    if (SpeechAudioRenderer::speakableRuns(runs).isEmpty())
        throw RenderError(RenderError::Kind::noSpeakableText);
    WAVSink sink(wavPath);
    SpeechAudioRenderer::renderRuns(runs, sink, settings.speechRate, progress, &cancel);
    sink.close();
    if (sink.framesWritten() < 1)
        throw RenderError(RenderError::Kind::producedNoAudio);
}

// Encodes on `pool`'s thread, never on the caller's (a QFuture's wait runs a task not yet taken
// on the waiting thread), and returns once the MP3 is written; the encoder's errors are rethrown.
void encodeOn(QThreadPool& pool, const QString& wav, const QString& mp3) {
    const auto encoded = std::make_shared<std::promise<void>>();
    std::future<void> done = encoded->get_future();
    pool.start([encoded, wav, mp3] {
        try {
            MP3Encoder::encode(wav, mp3);
            encoded->set_value();
        } catch (...) {
            encoded->set_exception(std::current_exception());
        }
    });
    done.get();
}

}  // namespace

void renderOnDeviceChapter(const QString& text, const AppSettings& settings,
                           const QString& chapterPath, const CancelFlag& cancel) {
    const QString wav = temporaryAudioPath(QStringLiteral("chapter"), QStringLiteral(".wav"));
    try {
        renderSpeechToWAV(text, settings, wav, {}, cancel);
        MP3Encoder::encode(wav, chapterPath);
    } catch (...) {
        removeTemporaryFile(wav);
        throw;
    }
    removeTemporaryFile(wav);
}

QList<AudiobookChapter> renderAudiobook(const QStringList& sections,
                                        const std::optional<QList<int>>& chapterStartSections,
                                        const AppSettings& settings, OfflineAudioRendering* engine,
                                        const QString& destination, const AudioProgress& progress,
                                        const CancelFlag& cancel) {
    QList<std::pair<int, QString>> items;
    for (int i = 0; i < sections.size(); ++i)
        if (!sections[i].trimmed().isEmpty())
            items.append({i, sections[i]});
    if (items.isEmpty())
        throw RenderError(RenderError::Kind::noSpeakableText);
    std::optional<QSet<int>> starts;
    if (chapterStartSections)
        starts = QSet<int>(chapterStartSections->begin(), chapterStartSections->end());
    if (!engine && !AudioEncoderLocator::find())
        throw MP3Encoder::EncodeError::noEncoder();

    MP3StreamWriter writer(destination);
    QList<AudiobookChapter> chapters;
    const auto appendChapter = [&](int position, int sectionIndex, const QString& mp3) {
        QFile file(mp3);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        if (!bytes.isEmpty()) {
            const double start = writer.append(bytes);
            if (!starts || starts->contains(sectionIndex))
                chapters.append(AudiobookChapter{sectionIndex, start});
            if (progress)
                progress(double(position + 1) / double(items.size()));
        }
        removeTemporaryFile(mp3);
    };

    // One section at a time: its WAV is encoded and gone before the next one is spoken, so the
    // temporary folder holds one WAV and one chapter MP3 at most. The encoder is started from a
    // thread of its own: Qt starts programs with a vfork-like clone, after which ThreadSanitizer
    // loses the starting thread's synchronisation and would take the conversion's reads of its
    // cancel flag for races.
    QThreadPool encoder;
    encoder.setMaxThreadCount(1);
    QString currentWAV;
    QString currentMP3;
    try {
        for (int position = 0; position < items.size(); ++position) {
            checkCancelled(cancel);
            const auto& [sectionIndex, text] = items[position];
            currentMP3 = temporaryAudioPath(QStringLiteral("chapter"), QStringLiteral(".mp3"));
            if (engine) {
                renderCloudChapter(text, settings, *engine, currentMP3, cancel);
            } else {
                currentWAV = temporaryAudioPath(QStringLiteral("chapter"), QStringLiteral(".wav"));
                renderSpeechToWAV(text, settings, currentWAV, {}, cancel);
                encodeOn(encoder, currentWAV, currentMP3);
                removeTemporaryFile(currentWAV);
                currentWAV.clear();
            }
            appendChapter(position, sectionIndex, currentMP3);
            currentMP3.clear();
        }
        writer.finish();
    } catch (...) {
        removeTemporaryFile(currentWAV);
        removeTemporaryFile(currentMP3);
        writer.cancel();
        try {
            throw;
        } catch (const MP3StreamWriter::WriteError& error) {
            if (error.kind() == MP3StreamWriter::WriteError::Kind::noAudio)
                throw RenderError(RenderError::Kind::producedNoAudio);
            throw;
        }
    }
    return chapters;
}

void renderTextToMP3(const QString& text, const AppSettings& settings, const QString& destination,
                     const AudioProgress& progress, const CancelFlag& cancel) {
    if (!AudioEncoderLocator::find())
        throw MP3Encoder::EncodeError::noEncoder();
    const QString wav = temporaryAudioPath(QStringLiteral("export"), QStringLiteral(".wav"));
    try {
        renderSpeechToWAV(
            text, settings, wav,
            [&progress](double fraction) {
                if (progress)
                    progress(fraction * 0.9);
            },
            cancel);
        if (progress)
            progress(0.92);
        MP3Encoder::encode(wav, destination);
        if (progress)
            progress(1.0);
    } catch (...) {
        removeTemporaryFile(wav);
        throw;
    }
    removeTemporaryFile(wav);
}

}  // namespace zeto
