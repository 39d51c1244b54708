// The --ocr-bench switch of the real executable.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

#include "TestPages.h"
#include "recognition/OCRBench.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// What one run of the program left behind: out holds the non-empty lines of standard output, and
// status is the exit code, or -1 when the process crashed or was killed, so no check for 0 or 1
// can pass by accident.
struct Outcome {
    int status;
    QStringList out;
    QString err;
};

// The processes of one test share one budget, well inside the test runner's own time-out, so a
// run that is slow or stuck fails here, killed, with what it printed.
class Bench {
public:
    Outcome operator()(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits this process's environment. With the variable set to 1 outside, the
        // header would name the legacy path and the comparison with "current path" would fail.
        env.remove(QStringLiteral("ZETO_OCR_LEGACY"));
        // Under AddressSanitizer a leak report at exit would change the exit code and fill
        // standard error, both of which the tests check. The insert replaces any options set
        // outside.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZETO_BINARY_DIR "/zetoreader"),
                      QStringList{QStringLiteral("--ocr-bench")} + arguments);
        // A spent budget leaves 0 ms, raised here to 1. A negative time would make QProcess wait
        // without limit.
        if (!process.waitForFinished(int(std::max<qint64>(1, deadline_.remainingTime())))) {
            process.kill();
            // Waits for the killed process to end, so that its remaining output can be read and
            // the QProcess is not destroyed while it runs.
            process.waitForFinished();
            ADD_FAILURE() << "--ocr-bench still running when the test's time was up: "
                          << process.readAllStandardOutput().toStdString()
                          << process.readAllStandardError().toStdString();
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                QString::fromUtf8(process.readAllStandardError())};
    }

private:
    // Starts to count when the Bench is made, not at its first run: calls on one object share the
    // 150 seconds, and a new object gets its own.
    QDeadlineTimer deadline_{std::chrono::seconds(150)};
};

// The command in this process, for what needs no process of its own; its first line.
QString firstLineInProcess(const QStringList& arguments) {
    char* bytes = nullptr;
    std::size_t size = 0;
    // The stream allocates the buffer and sets bytes and size only on a flush or close, so out
    // must be closed before the text is built. The buffer is then the caller's to free.
    std::FILE* out = open_memstream(&bytes, &size);
    std::FILE* err = std::fopen("/dev/null", "w");
    runOCRBench(arguments, out, err);
    std::fclose(err);
    std::fclose(out);
    const QString text = QString::fromUtf8(bytes, qsizetype(size));
    std::free(bytes);
    return text.section(QLatin1Char('\n'), 0, 0);
}

// The page is drawn once and found on disk by later calls. It has one English and one Hebrew line,
// so the text checked below covers both directions.
QString sampleImage() {
    const QString path = test::privateRoot() + QStringLiteral("/bench-page.png");
    if (!QFile::exists(path))
        test::renderPage(
            QSize(640, 120), 28,
            {test::PageLine{{"Reading", "aloud"}, 50, 20, false},
             test::PageLine{
                 {QString::fromUtf16(u"שלום"), QString::fromUtf16(u"עולם")}, 100, 620, true}})
            .image.save(path);
    return path;
}

TEST(OCRBenchCommand, TimesTheRunsAndWritesTheLastText) {
    const QString textPath = test::privateRoot() + QStringLiteral("/bench.txt");
    const Outcome o = Bench()({sampleImage(), QStringLiteral("2"), textPath});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    // The header, one line for each of the two runs, and the line that names the text file.
    ASSERT_EQ(o.out.size(), 4) << o.out.join('\n').toStdString();
    // 640 × 120 is 76,800 pixels, or 0.0768 megapixels, printed as 0.1.
    EXPECT_EQ(o.out[0],
              QString::fromUtf16(
                  u"── OCR bench: bench-page.png 640×120 (0.1 MP) — current path, 2 run(s)"));
    EXPECT_TRUE(o.out[1].startsWith(QStringLiteral("  run 1: "))) << o.out[1].toStdString();
    EXPECT_TRUE(o.out[2].contains(QStringLiteral("s  ")) &&
                o.out[2].endsWith(QStringLiteral("small")));
    EXPECT_EQ(o.out[3], QString::fromUtf16(u"  text → ") + textPath);
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text.readAll()), QString::fromUtf16(u"Reading aloud\nשלום עולם"));
}

// Runs in this process because Bench removes the variable from its child's environment. Only "1"
// selects the legacy path; "true" leaves the current one.
TEST(OCRBenchCommand, TheLegacySwitchNeedsExactlyOne) {
    for (const auto& [value, path] : {std::pair{"1", "LEGACY forced path, 1 run(s)"},
                                      std::pair{"true", "current path, 1 run(s)"}}) {
        qputenv("ZETO_OCR_LEGACY", value);
        const QString header = firstLineInProcess({sampleImage(), QStringLiteral("1")});
        EXPECT_TRUE(header.endsWith(QString::fromUtf8(path)))
            << value << ": " << header.toStdString();
    }
    // The variable belongs to the whole process and would otherwise reach later tests.
    qunsetenv("ZETO_OCR_LEGACY");
}

TEST(OCRBenchCommand, BadInputExitsOneWithOneLine) {
    Bench bench;
    const Outcome missing = bench({test::privateRoot() + QStringLiteral("/none.png")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.contains(QStringLiteral(u"✗ could not load image at ")));

    const QString notAnImage = test::privateRoot() + QStringLiteral("/garbage.png");
    QFile garbage(notAnImage);
    garbage.open(QIODevice::WriteOnly);
    garbage.write("not a picture");
    garbage.close();
    EXPECT_EQ(bench({notAnImage}).status, 1);

    // The image itself reads well here; the missing parent folder alone makes the run exit with 1.
    const Outcome unwritable = bench({sampleImage(), QStringLiteral("1"),
                                      test::privateRoot() + QStringLiteral("/no/such/dir/t.txt")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(unwritable.err.contains(QStringLiteral(u"✗ could not write ")))
        << unwritable.err.toStdString();
}

TEST(OCRBenchCommand, RunsArgument) {
    // A number below 1 is raised to 1, while text that is no number gives the default of 3. One
    // leading plus is accepted, so "+4" is 4, but a second sign or a leading space makes the
    // argument no number.
    const QList<QPair<QString, int>> cases{{"0", 1},   {"-2", 1}, {"1", 1},   {"abc", 3},
                                           {"", 3},    {"+4", 4}, {"++4", 3}, {"+-4", 3},
                                           {"--4", 3}, {" 4", 3}, {"5", 5}};
    for (const auto& [arg, runs] : cases)
        EXPECT_EQ(ocrBenchRuns({QStringLiteral("image.png"), arg}), runs) << arg.toStdString();
    EXPECT_EQ(ocrBenchRuns({QStringLiteral("image.png")}), 3);
}

}  // namespace
