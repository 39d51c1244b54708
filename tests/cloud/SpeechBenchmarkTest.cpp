#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <clocale>
#include <cstdlib>

#include "diagnostics/SpeechBenchmark.h"
#include "support/StandInProxy.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using zeto::test::StandInProxy;

namespace {

// A status of -1 means that the process did not start or that it crashed, which no expected exit
// code matches.
struct BenchRun {
    int status = -1;
    QList<QByteArray> lines;
    QByteArray errors;
};

BenchRun runBenchmark(const QProcessEnvironment& environment, const QStringList& files) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZETO_BINARY_DIR "/zetoreader"),
                  QStringList{QStringLiteral("--bench-tts")} + files);
    BenchRun run;
    if (!process.waitForStarted(10000))
        return run;
    // QProcess notices the exit only while events are processed, so this wait must not simply
    // sleep.
    test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000);
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The output ends in a newline, which leaves an empty last part after the split; it is not a
    // result line.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            run.lines << line;
    run.errors = process.readAllStandardError();
    return run;
}

// Returns the full path. The file is closed as the function returns, so the bytes are on disk
// before a benchmark process opens it.
QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = test::privateRoot() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

}  // namespace

TEST(SpeechBenchmark, WithoutItsTokenExitsTwo) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The token may be set in the environment the tests run in, so it is taken out explicitly.
    environment.remove(QStringLiteral("ZETO_BENCH_TOKEN"));
    const BenchRun missing = runBenchmark(environment, {QStringLiteral("any.txt")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors.trimmed().split('\n').last(), "ZETO_BENCH_TOKEN is not set");
    EXPECT_TRUE(missing.lines.isEmpty());
    // An empty token counts as a missing one.
    environment.insert(QStringLiteral("ZETO_BENCH_TOKEN"), QString());
    EXPECT_EQ(runBenchmark(environment, {QStringLiteral("any.txt")}).status, 2);
}

TEST(SpeechBenchmark, PrintsOneJsonLinePerInputAgainstTheStandInProxy) {
    StandInProxy proxy;
    const QByteArray audio = test::fixtureMP3();
    proxy.setSpeech([&](const StandInProxy::Request&, int) {
        return StandInProxy::Reply::streamed(audio, 3000, 10);
    });
    const QString text = writeFile(QStringLiteral("mixed \"one\".txt"),
                                   QStringLiteral("שלום עולם. Hello world.").toUtf8());
    // These bytes are not valid UTF-8, so the file must yield an error line while the run still
    // exits with 0.
    const QString bad = writeFile(QStringLiteral("bad.txt"), QByteArray("\xff\xfe\xfa", 3));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZETO_BENCH_TOKEN"), QStringLiteral("bench-token"));
    environment.insert(QStringLiteral("ZETO_BENCH_PROXY"), proxy.baseURL().toString());
    environment.insert(QStringLiteral("ZETO_BENCH_LEGACY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const BenchRun legacy = runBenchmark(environment, {text, bad});
    EXPECT_EQ(legacy.status, 0) << legacy.errors.toStdString();
    ASSERT_EQ(legacy.lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(legacy.lines[0]).object();
    // Compared as raw text to pin the key order and the escaped quotes, and only up to the first
    // time value, which varies. The 23 counts characters, not bytes: 10 for the Hebrew sentence, a
    // space, and 12 for the English one. The two scripts make two runs.
    EXPECT_TRUE(legacy.lines[0].startsWith(R"({"file":"mixed \"one\".txt","chars":23,"runs":2,)"
                                           R"("mode":"legacy","tier":"medium","first_audio_ms":)"))
        << legacy.lines[0].toStdString();
    EXPECT_EQ(first.value("requests").toInt(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(legacy.lines[1]).object(),
              (QJsonObject{{"file", bad}, {"error", "unreadable"}}));
    EXPECT_EQ(proxy.speechRequests().value(0).header("Authorization"), "Bearer bench-token");

    // Without the legacy switch the benchmark measures the streamed path.
    environment.remove(QStringLiteral("ZETO_BENCH_LEGACY"));
    environment.insert(QStringLiteral("ZETO_BENCH_TIER"), QStringLiteral("best"));
    const BenchRun streamed = runBenchmark(environment, {text});
    EXPECT_EQ(streamed.status, 0) << streamed.errors.toStdString();
    ASSERT_EQ(streamed.lines.size(), 1);
    const QJsonObject line = QJsonDocument::fromJson(streamed.lines[0]).object();
    EXPECT_EQ(line.value("mode"), "streamed");
    EXPECT_EQ(line.value("tier"), "best");
    // The default of -2 makes a missing or non-numeric field fail, where a default of 0 would
    // pass.
    EXPECT_GE(line.value("first_audio_ms").toInt(-2), 0);
    EXPECT_GT(line.value("words_highlighted_in_4s").toInt(), 0);
}

TEST(SpeechBenchmark, EveryLineIsOneJsonObjectWhateverTheFileName) {
    // The names contain what QString::arg takes for place markers. If a line were built by chained
    // arg calls, a later value could land inside the file name.
    const QStringList names = {"b%6.txt", "a%2b.txt", "%1 %2 %3.txt"};
    QStringList files;
    for (const QString& name : names) files << writeFile(name, "hello");
    const QString unreadable = writeFile("bad %1%6.txt", QByteArray("\xff\xfe", 2));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZETO_BENCH_TOKEN", "t");
    environment.insert("ZETO_BENCH_PROXY", "http://127.0.0.1:1");  // refused: an error fragment
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const BenchRun run = runBenchmark(environment, files + QStringList{unreadable});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString() << run.lines.join("\n").toStdString();
    ASSERT_EQ(run.lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QJsonParseError error;
        const QJsonObject line = QJsonDocument::fromJson(run.lines[i], &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.lines[i].toStdString();
        // Readable files are reported by name alone, the unreadable one by its full path.
        EXPECT_EQ(line.value("file").toString(), i < 3 ? names[i] : unreadable);
        EXPECT_TRUE(line.contains("error")) << run.lines[i].toStdString();
    }
}

// A comma-decimal locale of our own, made from the system's locale sources.
static QByteArray commaDecimalLocale() {
    // The locale is built once and reused while its folder exists. LOCPATH makes setlocale look
    // there, so it has to be set before the locale is requested.
    const QString folder = test::privateRoot() + "/locales";
    if (!QFile::exists(folder + "/de_DE.utf8")) {
        QProcess localedef;
        localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", folder + "/de_DE.utf8"});
        localedef.waitForFinished(60000);
    }
    qputenv("LOCPATH", folder.toLocal8Bit());
    return "de_DE.utf8";
}

TEST(SpeechBenchmark, TheSpeedIsReadInTheCLocaleWhateverTheUsersLocale) {
    // The folder must exist before localedef writes the locale into it.
    QDir().mkpath(test::privateRoot() + "/locales");
    ASSERT_NE(std::setlocale(LC_NUMERIC, commaDecimalLocale().constData()), nullptr)
        << "localedef could not build de_DE";
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);  // the locale is really in force
    // Only a plain number with a dot is accepted; a comma, a space on either side, a word or
    // nothing falls back to 1.0. Under the locale set above, plain strtod would stop at the dot
    // and read "1.5" as 1.
    const struct {
        const char* value;
        double speed;
    } cases[] = {{"1.5", 1.5},  {"2", 2.0},    {"1,5", 1.0}, {" 1.5", 1.0},
                 {"1.5 ", 1.0}, {"fast", 1.0}, {"", 1.0}};
    for (const auto& c : cases) {
        qputenv("ZETO_BENCH_SPEED", c.value);
        EXPECT_EQ(benchmarkSpeed(), c.speed) << c.value;
    }
    // Locale and environment belong to the whole process and would otherwise leak into later
    // tests.
    qunsetenv("ZETO_BENCH_SPEED");
    std::setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");
}

TEST(SpeechBenchmark, JsonStringsAreEscaped) {
    // The result includes the surrounding quotes, and the line break becomes a backslash and an n,
    // so a string cannot split a JSON line.
    EXPECT_EQ(jsonString(QStringLiteral("a\"b\\c\n")), QStringLiteral(R"("a\"b\\c\n")"));
}
