// The real `zetoreader` handed documents made to hurt it: a 153 KB book whose package expands to
// 62 MB, a 382 KB Word file that expands to 250 MiB of words, and a FIFO named like a PDF. Each
// ends in the document's own alert, which the pointer dismisses; the application reads the next
// document and ends at once when the session asks it to.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>

#include <sys/stat.h>

#include "support/DesktopDriver.h"
#include "support/HostileBooks.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kShots = QStringLiteral(ZETO_BINARY_DIR "/renders/app");
const QString kDocument =
    QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.docx");

struct HostileCase {
    const char* name;
    const char* file;
    std::function<void(const QString&)> make;
    bool hebrew;
};

void PrintTo(const HostileCase& row, std::ostream* os) {
    *os << row.name;
}

void makeFIFO(const QString& path) {
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
}

// A second launch that hands `arguments` over, run to its end; its exit code.
int handOver(RunningApp& app, const QStringList& arguments) {
    QProcess second;
    second.setProcessEnvironment(app.environment());
    second.setWorkingDirectory(app.home());
    second.start(QStringLiteral(ZETO_ZETOREADER), arguments);
    return second.waitForFinished(20000) ? second.exitCode() : -1;
}

// The frame of the application's window titled `title`, once it shows.
std::optional<QRect> windowTitled(RunningApp& app, const QString& title, int timeoutMs) {
    std::optional<QRect> found;
    waitUntil(
        [&] {
            // An alert's title carries the Hebrew interface's direction mark in front.
            for (const auto& [name, frame] : app.windows())
                if (name == title || name == QChar(0x200F) + title)
                    found = frame;
            return found.has_value();
        },
        timeoutMs);
    return found;
}

// Where the accessibility bus puts the element named `name` of the application: the centre of
// its frame.
std::optional<QPoint> whereIs(RunningApp& app, const QString& name) {
    std::optional<QPoint> centre;
    waitUntil(
        [&] {
            const QList<QByteArray> xy =
                run(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(ZETO_SOURCE_DIR "/tests/app/desktop/press_accessible.py"),
                     QString::number(app.pid()), name, QStringLiteral("--where")})
                    .value_or(QByteArray())
                    .trimmed()
                    .split(' ');
            if (xy.size() == 2)
                centre = QPoint(xy[0].toInt(), xy[1].toInt());
            return centre.has_value();
        },
        10000);
    return centre;
}

class HostileDocument : public ::testing::TestWithParam<HostileCase> {};

}  // namespace

TEST_P(HostileDocument, EndsInItsOwnAlertAndTheApplicationReadsOnAndQuitsAtOnce) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    const HostileCase& c = GetParam();
    const bool hebrew = c.hebrew;
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), [hebrew](AppSettings& s) {
        s.continuousReadingEnabled = false;
        s.uiLanguage = hebrew ? AppLanguage::hebrew : AppLanguage::english;
    });
    const bool wasEnabled = accessibilityEnabled();
    setAccessibilityEnabled(true);
    const QString book = app.home() + QLatin1Char('/') + QString::fromUtf8(c.file);
    c.make(book);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // The ready card out of the way first, so that the alert shows whole.
    const std::optional<QPoint> dismiss =
        whereIs(app, hebrew ? QStringLiteral(u"סגירה") : QStringLiteral("Dismiss"));
    ASSERT_TRUE(dismiss);
    xdotool(
        {"mousemove", QString::number(dismiss->x()), QString::number(dismiss->y()), "click", "1"});
    EXPECT_EQ(handOver(app, {book}), 0);

    const QString title = hebrew ? QStringLiteral(u"לא ניתן לפתוח את המסמך")
                                 : QStringLiteral("Couldn't Open the Document");
    const std::optional<QRect> alert = windowTitled(app, title, 30000);
    ASSERT_TRUE(alert) << app.log().toStdString();
    screenshot(kShots + QStringLiteral("/hostile-%1.png").arg(QLatin1String(c.name)));
    // The document's own words, never those of a failed allocation.
    EXPECT_EQ(app.count(QStringLiteral("bad_alloc")), 0);

    const std::optional<QPoint> ok =
        whereIs(app, hebrew ? QStringLiteral(u"אישור") : QStringLiteral("OK"));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(alert->contains(*ok));
    xdotool({"mousemove", QString::number(ok->x()), QString::number(ok->y()), "click", "1"});
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& [name, frame] : app.windows())
                if (name == title || name == QChar(0x200F) + title)
                    return false;
            return true;
        },
        10000));

    // Still up, and reading: the next document is spoken.
    const QString next = app.home() + QStringLiteral("/next.docx");
    ASSERT_TRUE(QFile::copy(kDocument, next));
    MonitorRecording monitor;
    EXPECT_EQ(handOver(app, {next}), 0);
    EXPECT_TRUE(monitor.waitForSound(0, 20000)) << app.log().toStdString();

    // The session's end is honoured at once.
    ::kill(pid_t(app.pid()), SIGTERM);
    EXPECT_EQ(app.waitForExit(5000), 0) << app.log().toStdString();
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
    setAccessibilityEnabled(wasEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    AppHostile, HostileDocument,
    ::testing::Values(HostileCase{"package-of-items-english", "items.epub",
                                  [](const QString& path) { packageOfItemsEPUB(path); }, false},
                      HostileCase{"run-of-words-hebrew", "words.docx",
                                  [](const QString& path) { runOfWordsDOCX(path); }, true},
                      HostileCase{"fifo-english", "book.pdf", makeFIFO, false},
                      HostileCase{"fifo-hebrew", "ספר.epub", makeFIFO, true}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(AppHostile, QuittingDuringALongImportEndsAtOnce) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    struct Book {
        const char* what;
        const char* name;
        std::function<void(const QString&)> make;
        bool stopsAtItsNextStep;  // else the exit's grace ends it
    };
    const Book books[] = {
        // Imports that stop between their steps once the quit asks them to.
        {"twenty thousand chapters", "long.epub",
         [](const QString& path) {
             streamedEPUB(path, 20000, [](int i) {
                 return framed("<html><body><h1>Chapter " + QByteArray::number(i) + "</h1><p>",
                               "a few words of the chapter ", 40, "</p></body></html>");
             });
         },
         true},
        {"twenty thousand pages", "long.pdf", [](const QString& path) { manyPagePDF(path, 20000); },
         true},
        // One step that nothing stops (poppler over one page, as over a read of a stalled
        // mount): the quit does not wait for it.
        {"a page that takes long", "slow.pdf",
         [](const QString& path) { slowPagePDF(path, 10'000'000); }, false},
    };
    for (const Book& b : books) {
        SCOPED_TRACE(b.what);
        RunningApp app(QStringLiteral(ZETO_ZETOREADER));
        const QString book = app.home() + QLatin1Char('/') + QLatin1String(b.name);
        b.make(book);
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        EXPECT_EQ(handOver(app, {book}), 0);
        ASSERT_TRUE(app.waitForLog(QStringLiteral("Document handed over by a second launch.")));
        ::kill(pid_t(app.pid()), SIGTERM);
        EXPECT_EQ(app.waitForExit(5000), 0) << app.log().toStdString();
        // The exit's grace ends the process whatever still runs: it must not have been needed.
        if (b.stopsAtItsNextStep)
            EXPECT_FALSE(app.log().contains(
                QStringLiteral("Quit: not waiting for work that is still running.")))
                << app.log().toStdString();
        // And nothing holds the next start.
        RunningApp again(QStringLiteral(ZETO_ZETOREADER), app.home());
        ASSERT_TRUE(again.start()) << again.log().toStdString();
        EXPECT_EQ(again.stop(SIGTERM), 0);
    }
}
