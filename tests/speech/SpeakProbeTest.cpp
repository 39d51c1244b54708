/*
 * Runs the speak-probe program as a child process and judges it from outside, by its exit status,
 * the JSON lines on its standard output and the files it leaves behind. Each test writes its input
 * below the test's private root, starts the program, waits for it with a time limit and then
 * parses the output line by line. A rendering that succeeds and a synthesiser that cannot start
 * have a test each. Bad arguments and paths go through one parameterised test fed from a table, so
 * a new refusal needs only a new row.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

#include <functional>

namespace zeto {
namespace {

TEST(SpeakProbe, RendersAFileToWavWithOneJsonLinePerCallback) {
    const QString folder = test::privateRoot();
    QFile text(folder + QStringLiteral("/probe.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QStringLiteral("Hello world שלום עולם").toUtf8());
    text.close();

    QProcess probe;
    probe.start(QStringLiteral(ZETO_BINARY_DIR "/tools/speak-probe/speak-probe"),
                {QStringLiteral("--wav"), folder + QStringLiteral("/probe.wav"), text.fileName()});
    // A timeout ends the test here, so the exit code and the output are read only from a process
    // that has ended.
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0);
    QStringList events;
    QList<std::pair<int, int>> words;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        // Splitting at each newline leaves an empty piece after the last one, which is not an
        // event.
        if (line.isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        events << object.value(QStringLiteral("event")).toString();
        if (events.last() == QLatin1String("word"))
            words.append({object.value(QStringLiteral("location")).toInt(),
                          object.value(QStringLiteral("length")).toInt()});
    }
    EXPECT_EQ(events, (QStringList{"started", "word", "word", "word", "word", "finish"}));
    // Locations count UTF-16 units of the text, not bytes of the UTF-8 file. The last word starts
    // at 17, whereas in bytes it would start at 21, because the four Hebrew letters before it take
    // two bytes each.
    EXPECT_EQ(words, (QList<std::pair<int, int>>{{0, 5}, {6, 5}, {12, 4}, {17, 4}}));
    // 44 bytes is the length of a plain WAV header, so a file that holds a header and next to no
    // samples fails.
    EXPECT_GT(QFileInfo(folder + QStringLiteral("/probe.wav")).size(), 44 + 22050);
}

TEST(SpeakProbe, ReportsAnErrorAndExitsWhenTheSynthesiserCannotStart) {
    const QString folder = test::privateRoot();
    QFile text(folder + QStringLiteral("/broken.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Hello world");
    text.close();

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty data folder: espeak-ng finds it, and cannot start from it.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/no-data/espeak-ng-data")));
    // The variable goes into a copy of the environment that only the child receives, so later
    // tests in this process still find the real data.
    environment.insert(QStringLiteral("ESPEAK_DATA_PATH"), folder + QStringLiteral("/no-data"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(ZETO_BINARY_DIR "/tools/speak-probe/speak-probe"),
                {text.fileName()});
    const bool exited = probe.waitForFinished(30000);
    // Kills a hanging probe before the assertion below leaves the test; the result is kept in a
    // variable so that the kill can come first.
    if (!exited)
        probe.kill();
    ASSERT_TRUE(exited);
    EXPECT_EQ(probe.exitCode(), 1);
    QStringList events;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            events
                << QJsonDocument::fromJson(line).object().value(QStringLiteral("event")).toString();
    }
    // The whole list is compared, so a "started" event ahead of the error would fail too.
    EXPECT_EQ(events, QStringList{QStringLiteral("error")});
}

// One row of the table. The arguments come from a function because the folder is known only when
// the test runs, after the table has been built.
struct RefusedCase {
    const char* name;
    std::function<QStringList(const QString& folder)> arguments;
    // Status 2 goes with a rate that is not finite, status 1 with a text or an output path that
    // cannot be used.
    int status;
    // A path that must still be what it was (not a file the probe wrote).
    QString untouched;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeakProbeRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(SpeakProbeRefuses, ItsBadInputWithOneErrorLine) {
    // A folder for each case, since mkfifo and QFile::link both fail on a path that exists. Case
    // names must therefore stay distinct.
    const QString folder = test::privateRoot() + QLatin1Char('/') + GetParam().name;
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile text(folder + QStringLiteral("/text.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Hello world");
    text.close();
    // Sparse: 17 MiB of file, none of disk.
    QFile huge(folder + QStringLiteral("/huge.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(17 * 1024 * 1024));
    huge.close();
    // Nothing reads this FIFO, so a probe that simply opened it for writing would block until the
    // wait below gives up.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/fifo"), folder + QStringLiteral("/link")));

    QProcess probe;
    probe.start(QStringLiteral(ZETO_BINARY_DIR "/tools/speak-probe/speak-probe"),
                GetParam().arguments(folder));
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), GetParam().status);
    // Trimming drops the final newline, so one line gives one piece. Empty output gives one piece
    // as well, and is then caught by the event comparison, as it parses to no object.
    const QList<QByteArray> lines = probe.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object().value(QStringLiteral("event")),
              QStringLiteral("error"));
    if (!GetParam().untouched.isEmpty()) {
        // isFile follows links, so the link case passes while the link leads to the FIFO and fails
        // once a regular file stands at either end.
        const QFileInfo info(folder + QLatin1Char('/') + GetParam().untouched);
        EXPECT_FALSE(info.isFile()) << "replaced by a file";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SpeakProbeRefuses,
    testing::Values(RefusedCase{"rateNan",
                                [](const QString& f) {
                                    // NaN compares false with every bound, so a check of the form
                                    // "below the minimum or above the maximum" would let it
                                    // through.
                                    return QStringList{"--rate", "nan", f + "/text.txt"};
                                },
                                2,
                                {}},
                    RefusedCase{"rateInf",
                                [](const QString& f) {
                                    return QStringList{"--rate", "inf", f + "/text.txt"};
                                },
                                2,
                                {}},
                    RefusedCase{"rateMinusInf",
                                [](const QString& f) {
                                    return QStringList{"--rate", "-inf", f + "/text.txt"};
                                },
                                2,
                                {}},
                    RefusedCase{"textLongerThanTheLimit",
                                [](const QString& f) {
                                    return QStringList{"--wav", f + "/out.wav", f + "/huge.txt"};
                                },
                                1,
                                {}},
                    RefusedCase{"wavIntoAFifo",
                                [](const QString& f) {
                                    return QStringList{"--wav", f + "/fifo", f + "/text.txt"};
                                },
                                1, "fifo"},
                    RefusedCase{"wavThroughALinkToAFifo",
                                [](const QString& f) {
                                    return QStringList{"--wav", f + "/link", f + "/text.txt"};
                                },
                                1, "link"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeto
