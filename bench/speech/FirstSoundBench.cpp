// Run on the test desktop: tools/ci/with-desktop.sh
// build-release/bench/speech/zeto_bench_first_sound [rounds]
//
// The on-device engine with no warm-up running (a voice preview, setup's "Try it now"): from the
// start of a process that speaks one sentence to its first sound on the sound server's sink, ours
// (`speak-probe`, the engine as the application uses it) against the `espeak-ng` program on the
// same sentence. Both play through the same PulseAudio server and are heard on the null sink's
// monitor, so the monitor's own lag is on both sides. Cold against cold (a whole process each,
// after one unmeasured run of each, so their files are in the page cache), taking turns, the
// order swapped every round. Target: ours at most 1.2x the program's, median of the rounds'
// ratios. Ours also prints its hops from its own "hop … at … us" lines: start to the speech
// request, to the first audio synthesized, to the first sound written to the output. Beside the
// wall times: each process's processor time and peak resident memory. ZETO_BENCH_PROBE names
// another build's speak-probe to measure.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "ProcessMeasures.h"
#include "support/DesktopDriver.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

using zeto::measures::childrenCpuMilliseconds;
using zeto::measures::peakResidentKB;
using zeto::measures::spread;

const QString kSentence =
    QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank.");

qint64 nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Run {
    double sound = -1;
    double cpu = -1;
    double peakMiB = -1;
    // Ours only: start to each hop, ms.
    double request = -1, synthesized = -1, written = -1;
};

Run speak(MonitorRecording& monitor, bool ours, const QString& textFile) {
    Run out;
    monitor.waitForSilence(300, 5000);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zetoreader.tts.debug=true"));
    env.insert(QStringLiteral("ZETO_LOG"), QStringLiteral("stderr"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const double cpuBefore = childrenCpuMilliseconds();
    const qint64 from = monitor.frames();
    const qint64 started = nowMicroseconds();
    if (ours)
        process.start(qEnvironmentVariable("ZETO_BENCH_PROBE", QStringLiteral(ZETO_SPEAK_PROBE)),
                      {textFile});
    else
        process.start(QStringLiteral("espeak-ng"),
                      {QStringLiteral("-v"), QStringLiteral("en-us"), kSentence});
    const std::optional<qint64> sound = monitor.waitForSound(from, 10000);
    if (sound)
        out.sound = double(*sound - from) * 1000.0 / MonitorRecording::kRate;
    out.peakMiB = peakResidentKB(process.processId()) / 1024.0;
    process.waitForFinished(20000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
    out.cpu = childrenCpuMilliseconds() - cpuBefore;
    if (ours) {
        const QString log = QString::fromUtf8(process.readAllStandardError());
        static const QRegularExpression hop(QStringLiteral("hop ([a-z ]+) at (\\d+) us"));
        for (auto it = hop.globalMatch(log); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const double ms = (m.captured(2).toLongLong() - started) / 1000.0;
            const QString name = m.captured(1);
            if (name == QLatin1String("speech request") && out.request < 0)
                out.request = ms;
            else if (name == QLatin1String("first audio synthesized") && out.synthesized < 0)
                out.synthesized = ms;
            else if (name == QLatin1String("first sound written") && out.written < 0)
                out.written = ms;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int rounds =
        std::max(1, QCoreApplication::arguments().value(1, QStringLiteral("11")).toInt());
    if (qEnvironmentVariableIsEmpty("ZETO_TEST_PULSE")) {
        std::fprintf(stderr,
                     "No PulseAudio of the test desktop: run this under with-desktop.sh.\n");
        return 1;
    }
    QTemporaryDir folder;
    const QString textFile = folder.filePath(QStringLiteral("sentence.txt"));
    {
        QFile file(textFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(kSentence.toUtf8()) < 0)
            return 1;
    }
    MonitorRecording monitor;
    if (!monitor.isRecording()) {
        std::fprintf(stderr, "The null sink's monitor could not be recorded.\n");
        return 1;
    }
    speak(monitor, true, textFile);
    speak(monitor, false, textFile);
    QList<double> ours, theirs, ratio, request, synthesized, written, cpuOurs, cpuTheirs, rssOurs,
        rssTheirs;
    for (int round = 0; round < rounds; ++round) {
        Run a, b;
        if (round % 2 == 0) {
            a = speak(monitor, true, textFile);
            b = speak(monitor, false, textFile);
        } else {
            b = speak(monitor, false, textFile);
            a = speak(monitor, true, textFile);
        }
        std::printf(
            "round %d: ours first sound %.1f ms (request %.1f, synthesized %.1f, written %.1f), "
            "cpu %.0f ms, peak %.1f MiB | espeak-ng %.1f ms, cpu %.0f ms, peak %.1f MiB\n",
            round + 1, a.sound, a.request, a.synthesized, a.written, a.cpu, a.peakMiB, b.sound,
            b.cpu, b.peakMiB);
        std::fflush(stdout);
        ours << a.sound;
        theirs << b.sound;
        if (a.sound > 0 && b.sound > 0)
            ratio << a.sound / b.sound;
        request << a.request;
        synthesized << a.synthesized;
        written << a.written;
        cpuOurs << a.cpu;
        cpuTheirs << b.cpu;
        rssOurs << a.peakMiB;
        rssTheirs << b.peakMiB;
    }
    std::printf("min / median / max over %d rounds:\n", rounds);
    std::printf("  ours start to first sound       %s ms\n", qPrintable(spread(ours)));
    std::printf("    start to speech request       %s ms\n", qPrintable(spread(request)));
    std::printf("    start to first synthesized    %s ms\n", qPrintable(spread(synthesized)));
    std::printf("    start to first sound written  %s ms\n", qPrintable(spread(written)));
    std::printf("  espeak-ng start to first sound  %s ms\n", qPrintable(spread(theirs)));
    std::printf("  ratio ours / espeak-ng          %s (target: median at most 1.2)\n",
                qPrintable(spread(ratio)));
    std::printf("  cpu                             ours %s ms, espeak-ng %s ms\n",
                qPrintable(spread(cpuOurs)), qPrintable(spread(cpuTheirs)));
    std::printf("  peak resident                   ours %s MiB, espeak-ng %s MiB\n",
                qPrintable(spread(rssOurs)), qPrintable(spread(rssTheirs)));
    return 0;
}
