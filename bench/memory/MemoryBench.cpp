// Run: build/bench/memory/zeto_bench_memory [speech | http-stalled | http-reading | clipboard]
// (clipboard needs an X display: tools/ci/with-desktop.sh build/bench/memory/zeto_bench_memory)
//
// Peak memory (the process's peak resident set) of the paths that take outside input in bulk,
// each in a process of its own, printed against the bound it must keep:
//   speech        a 5 MB text read aloud for 20 s (clocked null output): under 200 MiB, words in
//                 order, and stop ends it at once
//   http-stalled  an endless answer, the consumer taking one piece and then nothing for 5 s:
//                 the 48 MiB cap plus one read above the baseline
//   http-reading  the same answer read as fast as it comes: the same bound
//   clipboard     a snapshot of another client's clipboard offering 12 formats of 40 MB: the
//                 snapshot's byte budget plus one read above the baseline
// Without an argument every scenario runs, each in a child process.
#include "ProcessMeasures.h"
#include "platform/http/HttpTransport.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/x11/linux/XcbDesktop.h"
#include "speech/OnDeviceTTSEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>

namespace {

using zeto::measures::peakResidentMiB;

constexpr double MiB = 1024.0 * 1024.0;

int report(const char* scenario, double baseline, double bound, const QString& details) {
    const double peak = peakResidentMiB();
    const bool within = peak - baseline <= bound;
    std::printf("%-13s peak RSS %.1f MiB = baseline %.1f + %.1f MiB (bound +%.1f MiB): %s%s%s\n",
                scenario, peak, baseline, peak - baseline, bound, within ? "within" : "OVER",
                details.isEmpty() ? "" : "; ", qPrintable(details));
    return within ? 0 : 1;
}

void spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// ---- speech

int speech() {
    QString text;
    for (int i = 0; text.size() < 5'000'000; ++i)
        text += QStringLiteral("The quick brown fox jumps over the lazy dog, time %1. ").arg(i);
    const double withText = peakResidentMiB();
    zeto::OnDeviceTTSEngine engine(zeto::makeSpeechSynthesizer(zeto::AudioOutputKind::clockedNull));
    int words = 0, finishes = 0, errors = 0, last = -1;
    bool inOrder = true;
    engine.onWordBoundary = [&](zeto::TextRange range, double) {
        ++words;
        inOrder = inOrder && range.location > last;
        last = range.location;
    };
    engine.onFinish = [&] { ++finishes; };
    engine.onError = [&](const QString&) { ++errors; };
    engine.speak(text, std::nullopt, zeto::SpeechSynthesizer::defaultSpeechRate);
    spin(20000);
    QElapsedTimer clock;
    clock.start();
    engine.stop();
    const qint64 stopMs = clock.elapsed();
    const bool stopped = !engine.isSpeaking();
    spin(500);
    return report("speech", 0, 200,
                  QStringLiteral("%1 words heard in 20 s %2, %3 finish, %4 errors, stop %5 in %6 "
                                 "ms (the text alone: %7 MiB)")
                      .arg(words)
                      .arg(inOrder ? "in order" : "OUT OF ORDER")
                      .arg(finishes)
                      .arg(errors)
                      .arg(stopped ? "ended it" : "DID NOT END IT")
                      .arg(stopMs)
                      .arg(withText, 0, 'f', 1));
}

// ---- http

// Sends an endless chunked answer to whoever connects, as fast as the client takes it.
class EndlessServer : public QTcpServer {
public:
    EndlessServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    s->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
                    auto more = [s] {
                        static const QByteArray piece =
                            "10000\r\n" + QByteArray(65536, 'z') + "\r\n";
                        while (s->bytesToWrite() < 1024 * 1024) s->write(piece);
                    };
                    connect(s, &QTcpSocket::bytesWritten, s, more);
                    more();
                });
            }
        });
    }
};

// The server runs in a process of its own, so that its buffers are not counted.
int serveEndless() {
    EndlessServer server;
    server.listen(QHostAddress::LocalHost, 0);
    std::printf("%d\n", int(server.serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int http(bool stalled) {
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("serve-endless")});
    if (!server.waitForReadyRead(10000))
        return 2;
    const int port = server.readLine().trimmed().toInt();
    const double baseline = peakResidentMiB();
    auto transport = zeto::makeNetworkHttpTransport();
    zeto::HttpRequest request;
    request.method = "POST";  // as the speech requests are
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/tts").arg(port));
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"({"text":"endless"})";
    request.maxBodyBytes = 48LL * 1024 * 1024;
    auto exchange = transport->start(request);
    QString outcome = QStringLiteral("no error");
    qint64 got = 0;
    try {
        exchange->awaitResponse();
        if (stalled) {
            got += exchange->nextChunk()->size();
            std::this_thread::sleep_for(std::chrono::seconds(5));
        }
        while (auto chunk = exchange->nextChunk()) got += chunk->size();
    } catch (const zeto::TransportError& error) {
        outcome = error.description();
    }
    transport.reset();
    server.kill();
    server.waitForFinished();
    return report(
        stalled ? "http-stalled" : "http-reading", baseline, 48.25,
        QStringLiteral("%1 MiB handed on, then \"%2\"").arg(got / MiB, 0, 'f', 1).arg(outcome));
}

// ---- clipboard

int clipboard() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("clipboard     needs an X display\n");
        return 2;
    }
    QTemporaryDir folder;
    QStringList arguments{QStringLiteral("CLIPBOARD"), QStringLiteral("serve")};
    for (int i = 0; i < 12; ++i) {
        const QString path = folder.filePath(QStringLiteral("format-%1").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(40'000'000, char('a' + i)));
        arguments << QStringLiteral("application/x-zeto-%1=%2").arg(i).arg(path);
    }
    QProcess owner;
    owner.start(QStringLiteral(ZETO_SELECTION_OWNER), arguments);
    QByteArray said;
    while (!said.contains("ready") && owner.waitForReadyRead(30000)) said += owner.readAll();
    const double baseline = peakResidentMiB();
    zeto::x11::XcbDesktop desktop;
    QElapsedTimer clock;
    clock.start();
    const auto snapshot = desktop.snapshot();
    const qint64 ms = clock.elapsed();
    owner.kill();
    owner.waitForFinished();
    return report("clipboard", baseline, zeto::x11::XcbDesktop::kSnapshotBytes / MiB + 16,
                  QStringLiteral("12 formats of 40 MB: %1 in %2 ms")
                      .arg(snapshot ? QStringLiteral("saved") : QStringLiteral("not saved"))
                      .arg(ms));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (scenario == QLatin1String("speech"))
        return speech();
    if (scenario == QLatin1String("http-stalled"))
        return http(true);
    if (scenario == QLatin1String("http-reading"))
        return http(false);
    if (scenario == QLatin1String("clipboard"))
        return clipboard();
    if (scenario == QLatin1String("serve-endless"))
        return serveEndless();
    int failed = 0;
    for (const char* each : {"speech", "http-stalled", "http-reading", "clipboard"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(each)});
        child.waitForFinished(-1);
        failed |= child.exitCode() == 1;
    }
    return failed;
}
