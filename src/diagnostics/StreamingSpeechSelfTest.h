#pragma once
#include "platform/audio/PcmBuffer.h"
#include "speech/CloudTTSEngine.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace zeto {

// Checks of the streamed cloud speech path.
namespace StreamingSpeechSelfTest {

struct DecodeResult {
    QList<PcmBufferPtr> buffers;
    qint64 producedFrames = 0;
};

struct BufferSlice {
    QList<PcmBufferPtr> buffers;
    qsizetype next = 0;
};

// The section "Streamed cloud speech (#17)": every group below; false without the voice sample.
bool run();
// The Hebrew cloud voice's sample among the application's resources.
std::optional<QByteArray> loadSampleMP3();

// One check line: "  [ok] label" or "  [FAIL] label".
void check(const QString& label, bool ok);

// Without audio or network.
bool checkStreamPlan();
bool checkRequestBody();
bool checkOnDeviceContinuation();
bool checkEngineSwitch();
bool checkProxyHosts();

std::optional<DecodeResult> decodeAll(const QByteArray& bytes, qsizetype pieceSize);
BufferSlice takeBuffers(double seconds, qsizetype start, const QList<PcmBufferPtr>& buffers,
                        const AudioFormat& format);

bool checkMP3Decoding(const QByteArray& sample);
bool checkPlayer(const QByteArray& sample);
bool checkPlayerGap(const QList<PcmBufferPtr>& buffers, const AudioFormat& format);

// The streamed-read group: a cloud engine streaming two pieces cut from a sample.
class FakeStreamingEngine : public CloudTTSEngine {
public:
    struct Mark {
        std::optional<std::chrono::steady_clock::time_point> date;
    };
    FakeStreamingEngine(QByteArray mp3, bool failSecond, bool dropFirstMidway);

    QByteArray mp3;
    bool failSecond;
    bool dropFirstMidway;
    std::shared_ptr<Mark> downloads;

protected:
    SegmentProducer segmentProducer() override;
    std::optional<QList<CloudStreamPiece>> streamPieces(const QList<SpeechRun>& runs) override;
};

bool checkStreamedRead(const QByteArray& sample);

}  // namespace StreamingSpeechSelfTest
}  // namespace zeto
