/*
 * Speaks one chapter through a speech engine into a single file. The text is cut into sections,
 * and each is rendered and its pieces appended in order before the next is requested. Failures and
 * cancels leave as exceptions, and a file already opened then stays on disk.
 */
#include "audiobooks/AudiobookRendering.h"

#include "audiobooks/AudioFileError.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/SpeechAudioRenderer.h"
#include "library/import/TextSectioning.h"
#include "speech/CancellationError.h"
#include "speech/SpeechRunBuilders.h"

#include <QFile>
#include <QFileInfo>

namespace zeto {

using SpeechAudioRenderer::RenderError;

void renderCloudChapter(const QString& text, const AppSettings& settings,
                        OfflineAudioRendering& engine, const QString& chapterPath,
                        const CancelFlag& cancel) {
    const QStringList chunks = splitIntoSections(text, audiobookChapterSectionLimit);
    if (chunks.isEmpty())
        throw RenderError(RenderError::Kind::noSpeakableText);
    QFile file(chapterPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw MP3Encoder::EncodeError::failed(
            QStringLiteral("couldn't create a temporary chapter file"));
    const float rate = settings.speechRateFor(settings.exportVoiceEngine);
    bool wrote = false;
    for (const QString& chunk : chunks) {
        // Looked at between sections only: a cancel during a rendering takes effect once that
        // rendering has ended.
        if (cancel.isCancelled())
            throw CancellationError();
        QFuture<QList<QByteArray>> rendering =
            engine.renderAudio(speechRuns(chunk, settings), rate);
        // The engine's own error, not a wrapper, comes out of here.
        rendering.waitForFinished();
        // Without a result, result() below would have nothing to return, so an empty future counts
        // as a cancel.
        if (rendering.isCanceled() || rendering.resultCount() == 0)
            throw CancellationError();
        for (const QByteArray& piece : rendering.result()) {
            if (piece.isEmpty())
                continue;
            if (file.write(piece) != piece.size())
                throw AudioFileError(
                    QStringLiteral("Couldn't write \u201C%1\u201D: %2")
                        .arg(QFileInfo(chapterPath).fileName(), file.errorString()));
            // Set by non-empty pieces alone, so an engine that returns just empty ones ends in
            // producedNoAudio.
            wrote = true;
        }
    }
    // QFile buffers its writes, so a full disk may show up only here.
    if (!file.flush())
        throw AudioFileError(QStringLiteral("Couldn't write \u201C%1\u201D: %2")
                                 .arg(QFileInfo(chapterPath).fileName(), file.errorString()));
    file.close();
    if (!wrote)
        throw RenderError(RenderError::Kind::producedNoAudio);
}

}  // namespace zeto
