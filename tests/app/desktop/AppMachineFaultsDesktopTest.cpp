// The real `zetoreader` on a machine that misbehaves under it: its X server killed mid-read, its
// sound server killed and started again, and a selection of one endless word. Each test makes
// the fault itself (an X server and a sound server of its own) and looks from outside.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "support/DesktopDriver.h"
#include "support/PrivateSoundServer.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kBook =
    QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.epub");
const QString kReadSelection = QStringLiteral("super+shift+s");

struct App : RunningApp {
    explicit App(const std::function<void(AppSettings&)>& settings = {})
        : RunningApp(QStringLiteral(ZETO_ZETOREADER), settings) {}
};

// An X server of the test's own, which it may kill.
class OwnXServer {
public:
    OwnXServer() {
        displayFile_ = folder_.filePath(QStringLiteral("display"));
        process_.start(QStringLiteral("sh"),
                       {"-c", "exec Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>\"$1\"",
                        "sh", displayFile_});
    }
    ~OwnXServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // ":N" once it listens; empty when it did not come up.
    QString display() {
        QByteArray number;
        waitUntil(
            [&] {
                QFile file(displayFile_);
                if (file.open(QIODevice::ReadOnly))
                    number = file.readAll().trimmed();
                return !number.isEmpty() || process_.state() == QProcess::NotRunning;
            },
            10000);
        return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
    }
    void kill() {
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QTemporaryDir folder_;
    QString displayFile_;
    QProcess process_;
};

QJsonDocument readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

}  // namespace

TEST(MachineFaults, TheXServerKilledMidReadLeavesThePlaceAndTheReadSaved) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    OwnXServer x;
    const QString display = x.display();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not come up";
    App app([](AppSettings& s) { s.continuousReadingEnabled = false; });
    app.setEnvironmentValue(QStringLiteral("DISPLAY"), display);
    const QString book = app.home() + QStringLiteral("/book.epub");
    ASSERT_TRUE(QFile::copy(kBook, book));
    app.setArguments({book});
    MonitorRecording monitor;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<qint64> first = monitor.waitForSound(0, 20000);
    ASSERT_TRUE(first) << app.log().toStdString();
    // Some words in: a place past the start to keep.
    ASSERT_TRUE(
        waitUntil([&] { return monitor.frames() > *first + 3 * MonitorRecording::kRate; }, 10000));

    x.kill();
    const std::optional<int> status = app.waitForExit(15000);
    ASSERT_TRUE(status) << "it did not end";
    EXPECT_EQ(app.count(QStringLiteral("Quitting: saving")), 1) << app.log().toStdString();

    const QJsonArray rows = readJson(app.dataFolder() + QStringLiteral("/library.json")).array();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_GT(rows[0][QStringLiteral("characterOffset")].toInt() +
                  rows[0][QStringLiteral("sectionIndex")].toInt(),
              0)
        << "the place reached was lost: "
        << QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString();
    const QJsonArray entries = readJson(app.dataFolder() + QStringLiteral("/reading-history.json"))
                                   .object()[QStringLiteral("entries")]
                                   .toArray();
    ASSERT_EQ(entries.size(), 1) << "the read in progress was not kept";
    EXPECT_GE(entries[0][QStringLiteral("wordsHeard")].toInt(), 1);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(MachineFaults, TheSoundServerStartedAgainIsHeardOnTheNextRead) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    PrivateSoundServer server;
    ZETO_NEEDS(server.waitUntilUp(), "pulseaudio");
    TrayHost tray;
    App app([](AppSettings& s) { s.continuousReadingEnabled = false; });
    app.setEnvironmentValue(QStringLiteral("PULSE_SERVER"), server.address());
    app.setEnvironmentValue(QStringLiteral("PULSE_SINK"), PrivateSoundServer::sinkName());
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString folder = app.home() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(kBook, folder + QStringLiteral("/first.epub")));
    ASSERT_TRUE(QFile::copy(kBook, folder + QStringLiteral("/second.epub")));
    {
        MonitorRecording monitor(server.address(), PrivateSoundServer::sinkName());
        EXPECT_EQ(launchAgain(app, {QStringLiteral("first.epub")}, folder).exitCode, 0);
        ASSERT_TRUE(monitor.waitForSound(0, 20000)) << app.log().toStdString();
    }

    // The server dies mid-read and comes back on the same socket, as after an update; the next
    // read comes at once, while the first still runs silently and well before a timed retry.
    server.takeAway();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Audio output lost"), 10000))
        << app.log().toStdString();
    ASSERT_TRUE(server.bringBack()) << "pulseaudio did not come back";
    MonitorRecording monitor(server.address(), PrivateSoundServer::sinkName());
    ASSERT_TRUE(monitor.isRecording());
    EXPECT_EQ(launchAgain(app, {QStringLiteral("second.epub")}, folder).exitCode, 0);
    EXPECT_TRUE(monitor.waitForSound(0, 15000)) << "the next read is silent\n"
                                                << app.log().toStdString();
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(MachineFaults, AMillionLetterWordSelectedLeavesTheAppAnsweringAndQuickToQuit) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // A base64 blob or minified code: one word, no break anywhere, in PRIMARY only.
    QProcess owner;
    owner.start(QStringLiteral("xclip"), {"-selection", "primary", "-loops", "0"});
    owner.write(QByteArray(1'000'000, 'x'));
    owner.closeWriteChannel();
    ASSERT_TRUE(waitUntil(
        [] {
            return run(QStringLiteral("xclip"), {"-o", "-selection", "primary"})
                       .value_or(QByteArray())
                       .size() == 1'000'000;
        },
        10000));
    xdotool({"key", kReadSelection});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Selection highlight: readingPane (PRIMARY"), 20000))
        << app.log().toStdString();

    // The main thread answers a second launch as at any time (it was held for minutes).
    QElapsedTimer answer;
    answer.start();
    const int notices = app.count(QStringLiteral("Activate-existing notice"));
    EXPECT_EQ(launchAgain(app).exitCode, 0);
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Activate-existing notice"), 10000, notices + 1));
    EXPECT_LT(answer.elapsed(), 5000) << "the main thread was held";

    // Asked to end, it ends at once (the bound is half a second; a loaded machine gets more).
    QElapsedTimer quit;
    quit.start();
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_LT(quit.elapsed(), 2500) << "SIGTERM waited on the layout";
    owner.kill();
    owner.waitForFinished(3000);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}
