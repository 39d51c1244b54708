#pragma once
#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "speech/CloudTTSEngine.h"

// The groups of the streamed cloud speech section that need neither audio nor network.
namespace zeto::StreamingSpeechSelfTest {

void check(const QString& label, bool ok);
bool checkStreamPlan();
bool checkRequestBody();
bool checkOnDeviceContinuation();
bool checkEngineSwitch();
bool checkProxyHosts();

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

}  // namespace zeto::StreamingSpeechSelfTest
