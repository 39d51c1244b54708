/*
 * Turns runs of text into proxy speech in two ways. Live playback gets a list of pieces, each with
 * an open callback that sends its streamed request when called; whole rendering gets a producer
 * that requests chunk after chunk and returns MP3 segments with their word ranges. Both fix the
 * tier first and capture it with a copy of the client, so their network work does not depend on
 * the engine's members. The one thing sent back to the engine, the best tier's pre-roll, is posted
 * to the application object's thread.
 */
#include "speech/ProxyTTSEngine.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QtConcurrent>

#include "speech/CancellationError.h"
#include "speech/ProxyStreamPlan.h"
#include "speech/ProxyTierSettings.h"
#include "speech/SpeechTextChunking.h"

namespace zeto {

namespace {

// Adapts the client's chunk reader to the stream interface of the base engine; the shared pointer
// keeps the reader alive as long as the stream.
class ProxyChunkStream : public CloudChunkStream {
public:
    explicit ProxyChunkStream(std::shared_ptr<ProxyTTSClient::Chunks> chunks)
        : chunks_(std::move(chunks)) {}
    std::optional<QByteArray> next(const CancelFlag& cancel) override {
        return chunks_->next(&cancel);
    }

private:
    std::shared_ptr<ProxyTTSClient::Chunks> chunks_;
};

}  // namespace

ProxyTTSEngine::ProxyTTSEngine(ProxyTTSClient client, TierProvider tierProvider,
                               VoiceProvider voiceProvider, AudioOutputKind output)
    : CloudTTSEngine(output),
      client_(std::move(client)),
      tierProvider_(std::move(tierProvider)),
      voiceProvider_(std::move(voiceProvider)) {}

QString ProxyTTSEngine::defaultProxyVoice(ProxyTTSTier tier, TextScript script) {
    return ProxyTierSettings::defaultProxyVoice(tier, script);
}

std::optional<double> ProxyTTSEngine::outputSampleRate() const {
    return ProxyTierSettings::outputSampleRate(tierProvider_());
}

// A first value from the tier alone; for the best tier, opening a stream later sets the player's
// pre-roll from the model that answered.
double ProxyTTSEngine::startBufferSeconds() const {
    return ProxyTierSettings::startBufferSeconds(tierProvider_());
}

void ProxyTTSEngine::prewarm() {
    // The task owns a copy of the client, so it stays valid if this engine is destroyed while the
    // blocking calls still run.
    const ProxyTTSClient client = client_;
    QThreadPool::globalInstance()->start([client] { client.prewarm(); });
}

std::optional<QList<CloudStreamPiece>> ProxyTTSEngine::streamPieces(const QList<SpeechRun>& runs) {
    const ProxyTTSTier tier = tierProvider_();
    // An empty answer means the proxy's abilities are not known yet. This read does not wait for
    // them: it is planned for a single voice while the health check runs in the background.
    const std::optional<bool> known = client_.streaming->knownCapabilities();
    if (!known) {
        const ProxyTTSClient client = client_;
        QThreadPool::globalInstance()->start([client] { client.checkHealth(); });
    }
    // Decides the shape of the plan: with true, the best tier gets up to 3000 characters and 50
    // spans per piece; with false or unknown, either tier gets 1000 characters and one span.
    const bool multiVoice = known.value_or(false);
    const QList<ProxyStreamPlan::Piece> plan = ProxyStreamPlan::pieces(
        runs, ProxyTierSettings::firstPieceLimit, ProxyTierSettings::streamCap(tier, multiVoice),
        multiVoice ? ProxyTierSettings::maxSpansPerPiece : 1, voiceProvider_, tier);
    QList<CloudStreamPiece> pieces;
    // Weak, because the call posted from open may run after the engine is gone.
    QPointer<ProxyTTSEngine> engine(this);
    for (const ProxyStreamPlan::Piece& planned : plan) {
        CloudStreamPiece piece;
        piece.words = planned.words;
        piece.characterCount = planned.characterCount;
        piece.sourceStart =
            planned.spans.isEmpty() ? 0 : planned.spans.first().sourceRange.location;
        QList<ProxyTTSClient::Segment> segments;
        for (const ProxyStreamPlan::Span& span : planned.spans)
            segments.push_back({span.text, span.voice});
        const ProxyTTSClient client = client_;
        piece.open = [client, segments, tier,
                      engine](const CancelFlag& cancel) -> std::shared_ptr<CloudChunkStream> {
            ProxyTTSClient::Stream stream = client.stream(segments, tier, &cancel);
            if (tier == ProxyTTSTier::best) {
                // The model is named only in the answer's header, so this pre-roll cannot be
                // settled when the pieces are planned.
                const double buffer = ProxyTierSettings::bestStartBuffer(stream.model);
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [engine, buffer] {
                        if (engine)
                            engine->player().startBufferAtNormalSpeed = buffer;
                    },
                    Qt::QueuedConnection);
            }
            return std::make_shared<ProxyChunkStream>(stream.chunks);
        };
        pieces.push_back(piece);
    }
    return pieces;
}

CloudTTSEngine::SegmentProducer ProxyTTSEngine::segmentProducer() {
    const ProxyTTSTier tier = tierProvider_();
    // Voices are settled here, on the main thread, for every script a run can have.
    QHash<int, QString> voices;
    // The producer then needs only this table, keyed by the script's integer value, and never
    // calls the voice provider itself.
    for (TextScript script : {TextScript::hebrew, TextScript::latin, TextScript::neutral})
        voices.insert(int(script), voiceProvider_(tier, script));
    const ProxyTTSClient client = client_;
    return [client, tier, voices](const QList<SpeechRun>& runs, float, const CancelFlag& cancel) {
        QList<CloudAudioSegment> segments;
        for (const SpeechRun& run : runs) {
            const QString voice = voices.value(int(run.script));
            for (const ProxyTTSChunk& chunk :
                 makeChunks(run.text, ProxyTierSettings::renderChunkCharacters)) {
                // Tested before each chunk so that a cancelled render sends no further request;
                // the request itself gets the same flag.
                if (cancel.isCancelled())
                    throw CancellationError();
                const ProxyTTSClient::Result result =
                    client.synthesize(chunk.text, tier, voice, &cancel);
                // Words are measured on the run's own text, not on chunk.text, to keep their
                // positions in the whole text: a run at 500 with a chunk starting at 7000 passes
                // 7500 as the base.
                const QString source =
                    run.text.mid(chunk.sourceRange.location, chunk.sourceRange.length);
                QList<TextRange> words;
                for (const TextRange& word :
                     wordRanges(source, run.globalOffset + chunk.sourceRange.location))
                    if (word.length > 0)
                        words.push_back(word);
                segments.push_back({result.mp3, words});
            }
        }
        // Reached only when every chunk succeeded; an exception on the way discards the segments
        // gathered so far.
        return segments;
    };
}

}  // namespace zeto
