#include "audiobooks/AudiobookRendering.h"

#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudioFileError.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/MP3StreamWriter.h"
#include "audiobooks/SectionSpeakers.h"
#include "audiobooks/SpeechAudioRenderer.h"
#include "audiobooks/WAVSink.h"
#include "platform/paths/AppPaths.h"
#include "speech/CancellationError.h"
#include "speech/SpeechRunBuilders.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <optional>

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

// A section's on-device speech as the bytes of a WAV file; the file itself is gone before this
// returns.
QByteArray speakSection(const QString& text, const AppSettings& settings,
                        const CancelFlag& cancel) {
    const QString wav = temporaryAudioPath(QStringLiteral("chapter"), QStringLiteral(".wav"));
    QByteArray bytes;
    try {
        renderSpeechToWAV(text, settings, wav, {}, cancel);
        QFile file(wav);
        if (!file.open(QIODevice::ReadOnly))
            throw AudioFileError(QStringLiteral("Couldn't read \u201C%1\u201D: %2")
                                     .arg(QFileInfo(wav).fileName(), file.errorString()));
        bytes = file.readAll();
    } catch (...) {
        removeTemporaryFile(wav);
        throw;
    }
    removeTemporaryFile(wav);
    return bytes;
}

// A section prepared for a speech worker exactly as renderSpeechToWAV speaks it here; no
// utterance: nothing to speak.
SectionSpeech::Job speechJob(const QString& text, const AppSettings& settings) {
    SectionSpeech::Job job;
    for (const SpeechRun& run : SpeechAudioRenderer::speakableRuns(sentenceRuns(text, settings))) {
        job.utterances.append(SpeechAudioRenderer::utteranceFor(run, settings.speechRate));
        job.timeoutSeconds.append(SpeechAudioRenderer::timeoutFor(run.text));
    }
    return job;
}

// Encodes on `pool`'s threads, never on the caller's (a QFuture's wait runs a task not yet taken
// on the waiting thread); the future holds the MP3 frames or the encoder's error.
std::future<QByteArray> encodeOn(QThreadPool& pool, const QByteArray& wav) {
    const auto encoded = std::make_shared<std::promise<QByteArray>>();
    std::future<QByteArray> done = encoded->get_future();
    pool.start([encoded, wav] {
        try {
            encoded->set_value(MP3Encoder::encodeWAV(wav));
        } catch (...) {
            encoded->set_exception(std::current_exception());
        }
    });
    return done;
}

// A section spoken and on its way through an encoder.
struct PendingChapter {
    int position = 0;
    int sectionIndex = 0;
    std::future<QByteArray> mp3;

    bool encoded() const {
        return mp3.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
};

}  // namespace

int audiobookEncoderCount() {
    return std::clamp(QThread::idealThreadCount() / 2, 1, 8);
}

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
    const auto appendChapter = [&](int position, int sectionIndex, const QByteArray& bytes) {
        if (bytes.isEmpty())
            return;
        const double start = writer.append(bytes);
        if (!starts || starts->contains(sectionIndex))
            chapters.append(AudiobookChapter{sectionIndex, start});
        if (progress)
            progress(double(position + 1) / double(items.size()));
    };

    // The voice speaks one section after another while earlier sections are encoded beside it,
    // each encoder taking its WAV on its standard input and giving back the MP3 frames: the
    // temporary folder holds the one WAV being spoken and no chapter MP3. The encoders are
    // started from threads of their own: Qt starts programs with a vfork-like clone, after
    // which ThreadSanitizer loses the starting thread's synchronisation and would take the
    // conversion's reads of its cancel flag for races.
    QThreadPool encoders;
    const int encoderCount = audiobookEncoderCount();
    encoders.setMaxThreadCount(encoderCount);
    std::deque<PendingChapter> pending;
    const auto appendFront = [&] {
        PendingChapter front = std::move(pending.front());
        pending.pop_front();
        appendChapter(front.position, front.sectionIndex, front.mp3.get());
    };
    // With workers, several sections are spoken at once, each worker with its own voice.
    std::optional<SectionSpeech::Speakers> speakers;
    QString currentMP3;
    try {
        const SectionSpeech::Workers workers = SectionSpeech::workers();
        if (!engine && !workers.program.isEmpty() && workers.count > 0 && items.size() > 1) {
            QList<SectionSpeech::Job> jobs;
            for (const auto& item : items) jobs.append(speechJob(item.second, settings));
            speakers.emplace(workers.program, std::move(jobs), workers.count);
        }
        for (int position = 0; position < items.size(); ++position) {
            checkCancelled(cancel);
            const auto& [sectionIndex, text] = items[position];
            if (engine) {
                currentMP3 = temporaryAudioPath(QStringLiteral("chapter"), QStringLiteral(".mp3"));
                renderCloudChapter(text, settings, *engine, currentMP3, cancel);
                QFile file(currentMP3);
                appendChapter(position, sectionIndex,
                              file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
                file.close();
                removeTemporaryFile(currentMP3);
                currentMP3.clear();
                continue;
            }
            const QByteArray wav =
                speakers ? speakers->take(position, cancel) : speakSection(text, settings, cancel);
            pending.push_back(PendingChapter{position, sectionIndex, encodeOn(encoders, wav)});
            // Chapters join the book in order as they are done; the voice runs ahead of the
            // oldest one by at most one section an encoder.
            while (!pending.empty() &&
                   (pending.front().encoded() || int(pending.size()) > encoderCount))
                appendFront();
        }
        while (!pending.empty()) appendFront();
        writer.finish();
    } catch (...) {
        // Encodings not yet started are dropped; those running hold no file and end on their own.
        encoders.clear();
        speakers.reset();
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
