/*
 * Measures how long a ProxyTTSEngine takes to bring the first audio for each given text file and
 * prints one JSON object per line. Environment variables choose the token, tier, proxy, speed and
 * mode, and one muted engine serves all the files in turn. For each file the text is split into
 * runs by script, one of the two measuring functions returns a JSON fragment, and the caller wraps
 * it with the file's details. Waiting is done by spinning the event loop on the calling thread,
 * because the engine's callbacks need that loop to run.
 */
#include "diagnostics/SpeechBenchmark.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStringDecoder>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <memory>
#include <sstream>

#include "app/foundation/ServiceEndpoints.h"
#include "app/foundation/SpeechRate.h"
#include "speech/CloudTTSEngine.h"
#include "speech/SpeechRunBuilders.h"
#include "speech/TTSEngineFactory.h"

namespace zeto {

namespace {

using Clock = std::chrono::steady_clock;

// Runs the main loop for `ms`, so that callbacks and task completions arrive meanwhile.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The cast drops the fraction, so 1.9 ms counts as 1.
long long millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

double benchmarkSpeed() {
    const std::string raw = qgetenv("ZETO_BENCH_SPEED").toStdString();
    // A leading space is refused here. The cast matters because isspace is undefined for negative
    // char values, which bytes above 127 can be.
    if (raw.empty() || std::isspace(static_cast<unsigned char>(raw.front())))
        return 1.0;
    // The process runs in the user's locale; the variable is read in the C locale whatever it is.
    std::istringstream stream(raw);
    stream.imbue(std::locale::classic());
    double value = 0;
    stream >> std::noskipws >> value;
    // The peek demands that the number used up the whole value: "1.5" gives 1.5, while "1.5x"
    // leaves the x unread and gives 1.0. A value too large for a double, such as "1e999", sets
    // fail.
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof() || !std::isfinite(value))
        return 1.0;
    return value;
}

namespace {

// Gives no value when the file cannot be opened or is not valid UTF-8; an empty file gives an
// empty string.
std::optional<QString> readUTF8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the file an error instead of something kept
    // for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type must stay QString. decode() returns a lazy object that refers to the temporary byte
    // array, so auto would leave it dangling, and hasError() means something only after the
    // conversion has run.
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void printOut(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Flushed per line so that a reader on a pipe sees each file's result as soon as it is ready.
    std::fflush(stdout);
}

}  // namespace

QString jsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString measureStreamedFirstAudio(ProxyTTSEngine& engine, const QList<SpeechRun>& runs,
                                  int firstAudioWaitMs) {
    // Shared ownership, because the callbacks stay installed on the engine after this function
    // returns; references to locals would dangle if one fired late.
    auto firstAudio = std::make_shared<std::optional<Clock::time_point>>();
    auto error = std::make_shared<std::optional<QString>>();
    auto words = std::make_shared<int>(0);
    engine.onSpeechStarted = [firstAudio] {
        if (!*firstAudio)
            *firstAudio = Clock::now();
    };
    engine.onError = [error](const QString& message) { *error = message; };
    engine.onWordBoundary = [words](TextRange, double) { ++*words; };
    const Clock::time_point start = Clock::now();
    engine.speakRuns(runs, float(benchmarkSpeed() * defaultSpeechRate));
    // The time of first audio is taken inside the callback, so the 5 ms polling step does not add
    // to the figure.
    const Clock::time_point deadline = start + std::chrono::milliseconds(firstAudioWaitMs);
    while (!*firstAudio && !*error && Clock::now() < deadline) spin(5);
    if (*error)
        return QStringLiteral("\"error\":") + jsonString(**error);
    // An answer that trickles in just fast enough to stay open is a failure, not a figure.
    if (!*firstAudio) {
        engine.stop();
        return QStringLiteral("\"error\":\"timeout\"");
    }
    // Keeps playing for four seconds so the word callbacks can be counted, then stops to leave the
    // engine quiet for the next file.
    spin(4000);
    engine.stop();
    const long long ms = millisecondsBetween(start, **firstAudio);
    return QStringLiteral("\"first_audio_ms\":%1,\"words_highlighted_in_4s\":%2")
        .arg(ms)
        .arg(*words);
}

// Waits until the segments for the whole text are produced, so the figure grows with the length of
// the text. It uses the default rate and does not read benchmarkSpeed().
QString measureLegacyFirstAudio(ProxyTTSEngine& engine, const QList<SpeechRun>& runs) {
    const Clock::time_point start = Clock::now();
    QFuture<QList<CloudAudioSegment>> task = engine.produceSegments(runs, defaultSpeechRate);
    const Clock::time_point deadline = start + std::chrono::seconds(300);
    while (!task.isFinished() && Clock::now() < deadline) spin(10);
    if (!task.isFinished())
        return QStringLiteral("\"error\":\"timeout\"");
    try {
        // The future is finished, so result() does not block; it rethrows an exception stored by
        // the task, which the catch turns into an error member.
        const QList<CloudAudioSegment> segments = task.result();
        return QStringLiteral("\"first_audio_ms\":%1,\"requests\":%2")
            .arg(millisecondsBetween(start, Clock::now()))
            .arg(segments.size());
    } catch (...) {
        return QStringLiteral("\"error\":") +
               jsonString(cloudErrorMessage(std::current_exception()));
    }
}

void runSpeechBenchmark(const QStringList& paths) {
    const QString token = qEnvironmentVariable("ZETO_BENCH_TOKEN");
    if (token.isEmpty()) {
        std::fputs("ZETO_BENCH_TOKEN is not set\n", stderr);
        std::exit(2);
    }
    // Only the exact value "best" selects that tier; an unset or different value means medium.
    const ProxyTTSTier tier = qEnvironmentVariable("ZETO_BENCH_TIER") == QLatin1String("best")
                                  ? ProxyTTSTier::best
                                  : ProxyTTSTier::medium;
    const bool legacy = qEnvironmentVariable("ZETO_BENCH_LEGACY") == QLatin1String("1");
    QUrl base = proxyBaseURL();
    // Used only when it has both a scheme and a host. A bare host name parses without a scheme and
    // is ignored in favour of proxyBaseURL().
    const QUrl override(qEnvironmentVariable("ZETO_BENCH_PROXY"), QUrl::StrictMode);
    if (override.isValid() && !override.scheme().isEmpty() && !override.host().isEmpty())
        base = override;

    auto engine = std::make_shared<ProxyTTSEngine>(
        makeProxyTTSClient(base, [token] { return token; }), [tier] { return tier; },
        &ProxyTTSEngine::defaultProxyVoice);
    engine->player().isMuted = true;

    // Runs once, before the first clock starts, so 1.5 seconds of whatever prewarm() sets going
    // fall outside the measured time.
    if (qEnvironmentVariable("ZETO_BENCH_PREWARM") == QLatin1String("1")) {
        engine->prewarm();
        spin(1500);
    }
    for (const QString& path : paths) {
        const std::optional<QString> text = readUTF8(path);
        if (!text) {
            // An unreadable file still gets its line, with the path as given, and the remaining
            // files are measured.
            printOut(QStringLiteral("{\"file\":") + jsonString(path) +
                     QStringLiteral(",\"error\":\"unreadable\"}"));
            continue;
        }
        const QList<SpeechRun> runs =
            splitByScript(*text, QStringLiteral("he"), QStringLiteral("en"));
        const QString fragment = legacy ? measureLegacyFirstAudio(*engine, runs)
                                        : measureStreamedFirstAudio(*engine, runs);
        // Joined, not substituted: a file name may hold "%1".
        printOut(QStringLiteral("{\"file\":") + jsonString(QFileInfo(path).fileName()) +
                 QStringLiteral(",\"chars\":") + QString::number(text->size()) +
                 QStringLiteral(",\"runs\":") + QString::number(runs.size()) +
                 QStringLiteral(",\"mode\":") +
                 jsonString(legacy ? QStringLiteral("legacy") : QStringLiteral("streamed")) +
                 QStringLiteral(",\"tier\":") + jsonString(rawValue(tier)) + QLatin1Char(',') +
                 fragment + QLatin1Char('}'));
    }
    // The header declares this function noreturn, so it must not reach its closing brace. exit()
    // does not unwind the stack, so the engine's destructor is not run.
    std::exit(0);
}

}  // namespace zeto
