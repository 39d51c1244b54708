// Run: build/bench/speech/zeto_bench_speech
//
// FirstAudio: time from speak to the first audio reaching the output for a 1,000-word text,
// measured side by side with the time the espeak-ng program takes to write its first 4 KiB of
// audio for the same text (counter "ratio" = ours / espeak-ng; the target is at most 2).
// WordCallbackLag: how long after a word's first sample is heard (clocked null output) its
// onWordBoundary callback arrives on the main thread (target: at most 30 ms).
// PiecesOfALongRun: cutting a selection at its cap (1,000,000 characters) that holds no sentence
// end into pieces, which a read does on the main thread as it starts (target: at most 50 ms).
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/speech/linux/EspeakSpeechSynthesizer.h"
#include "speech/OnDeviceTTSEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

QString thousandWords() {
    const QString sentence =
        QStringLiteral("The quick brown fox jumps over the lazy dog near here. ");
    QString text;
    for (int i = 0; i < 91; ++i) text += sentence;  // 11 words each: 1,001 words
    return text;
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

// Records when the first utterance starts to be heard.
class FirstStart : public zeto::SpeechSynthesizerDelegate {
public:
    std::atomic<bool> started = false;
    Clock::time_point at;
    void didStart(const zeto::SpeechUtterancePtr&) override {
        at = Clock::now();
        started = true;
    }
    void willSpeakRange(const zeto::SpeechUtterancePtr&, int, int) override {}
    void didFinish(const zeto::SpeechUtterancePtr&) override {}
    void didCancel(const zeto::SpeechUtterancePtr&) override {}
    void didFail(const zeto::SpeechUtterancePtr&) override {}
};

double espeakProgramFirst4KiB(const QString& text) {
    QProcess program;
    const auto start = Clock::now();
    program.start(QStringLiteral("espeak-ng"), {QStringLiteral("--stdout"), QStringLiteral("-v"),
                                                QStringLiteral("en-us"), text});
    qint64 received = 0;
    while (received < 4096 && program.waitForReadyRead(10000))
        received += program.readAllStandardOutput().size();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    program.kill();
    program.waitForFinished(5000);
    return received >= 4096 ? seconds : -1;
}

void FirstAudio(benchmark::State& state) {
    const QString text = thousandWords();
    auto synthesizer = zeto::makeSpeechSynthesizer(zeto::AudioOutputKind::clockedNull);
    FirstStart delegate;
    synthesizer->setDelegate(&delegate);
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        delegate.started = false;
        auto utterance = std::make_shared<zeto::SpeechUtterance>();
        utterance->text = text;
        const auto start = Clock::now();
        synthesizer->speak(utterance);
        if (!spinUntil([&] { return delegate.started.load(); }, 10000)) {
            state.SkipWithError("no audio");
            break;
        }
        // The start mark fires when the first block is heard: one output block after it was handed
        // over, so this slightly overstates our time.
        const double seconds = std::chrono::duration<double>(delegate.at - start).count();
        synthesizer->stopSpeakingImmediately();
        const double program = espeakProgramFirst4KiB(text);
        if (program <= 0) {
            state.SkipWithError("espeak-ng --stdout gave no audio");
            break;
        }
        state.SetIterationTime(seconds);
        ours += seconds;
        theirs += program;
    }
    synthesizer->setDelegate(nullptr);
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["ours_ms"] = ours / n * 1000;
    state.counters["espeak_ng_stdout_ms"] = theirs / n * 1000;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(FirstAudio)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void WordCallbackLag(benchmark::State& state) {
    zeto::OnDeviceTTSEngine engine(zeto::makeSpeechSynthesizer(zeto::AudioOutputKind::clockedNull));
    const auto now = [] {
        return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    };
    double worst = 0;
    double total = 0;
    int words = 0;
    engine.onWordBoundary = [&](zeto::TextRange, double heardAt) {
        const double lag = now() - heardAt;
        worst = std::max(worst, lag);
        total += lag;
        ++words;
    };
    bool finished = false;
    engine.onFinish = [&] { finished = true; };
    for (auto _ : state) {
        finished = false;
        const auto start = Clock::now();
        engine.speak(QStringLiteral("one two three four five six seven eight nine ten"),
                     std::nullopt, 0.5f);
        if (!spinUntil([&] { return finished; }, 30000)) {
            state.SkipWithError("did not finish");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Words are marked in the schedule and reported when the output's clock reaches them; the
    // clock advances in 10 ms blocks, which the lag below does not include.
    state.counters["words"] = words;
    state.counters["lag_mean_ms"] = words ? total / words * 1000 : 0;
    state.counters["lag_max_ms"] = worst * 1000;
}
BENCHMARK(WordCallbackLag)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void PiecesOfALongRun(benchmark::State& state) {
    const QString text = QStringLiteral("lorem ipsum dolor sit amet ").repeated(37038);
    for (auto _ : state) benchmark::DoNotOptimize(zeto::EspeakSpeechSynthesizer::pieces(text));
}
BENCHMARK(PiecesOfALongRun)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
