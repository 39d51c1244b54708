// ZetoReader installed as a desktop application: `cmake --install` into a prefix of its own, the
// installed program started from there on the test desktop, and the entry registered with the
// desktop's own tools as ./zeto install does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>

#include "support/DesktopDriver.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kShots = QStringLiteral(ZETO_BINARY_DIR "/renders/app");
// Runs a program to its end with the event loop going; its exit code and what it printed.
struct Ran {
    int exitCode = -1;
    QString output;
};
Ran runToTheEnd(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                int timeoutMs = 180000) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// One installation for the suite: the program is large, its copy slow.
class AppInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!insideTestDesktop())
            return;
        folder_ = new QTemporaryDir;
        // A prefix whose path the desktop entry must quote.
        prefix_ = folder_->path() + QStringLiteral("/Zeto Reader");
        installed_ = runToTheEnd(QStringLiteral("cmake"),
                                 {QStringLiteral("--install"), QStringLiteral(ZETO_BINARY_DIR),
                                  QStringLiteral("--prefix"), prefix_, QStringLiteral("--strip")});
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
        ZETO_NEEDS(
            !QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty(),
            "desktop-file-validate (desktop-file-utils)");
        ZETO_NEEDS(!QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty(),
                   "xdg-mime (xdg-utils)");
        ASSERT_EQ(installed_.exitCode, 0) << installed_.output.toStdString();
    }

    static QString entry() {
        return prefix_ + QStringLiteral("/share/applications/zetoreader.desktop");
    }

    inline static QTemporaryDir* folder_ = nullptr;
    inline static QString prefix_;
    inline static Ran installed_;
};

}  // namespace

TEST_F(AppInstall, TheInstalledProgramFindsItsFontsAndTrayImagesWhereItWasInstalled) {
    const QString program = prefix_ + QStringLiteral("/bin/zetoreader");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    TrayHost tray;
    ASSERT_TRUE(tray.isUp());
    RunningApp app(program);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString fonts = prefix_ + QStringLiteral("/share/zetoreader/Fonts");
    // Registered once the first screen is up.
    EXPECT_TRUE(app.waitForLog(QStringLiteral("BundledFonts: registered ")))
        << app.log().toStdString();
    EXPECT_TRUE(app.log().contains(QStringLiteral(" font file(s) from ") + fonts))
        << app.log().toStdString();
    EXPECT_FALSE(app.log().contains(QStringLiteral("StatusIcon: missing"))) << "the tray image";
    // The tray's text stand-in lights the same spot: the pictures themselves are looked for.
    for (const char* state : {"idle", "preparing", "reading", "paused"})
        for (const char* scale : {"", "@2x"}) {
            const QString picture =
                prefix_ + QStringLiteral("/share/zetoreader/MenuBar/status-%1%2.png")
                              .arg(QLatin1String(state), QLatin1String(scale));
            EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
        }
    const QImage shot = screenshot(kShots + QStringLiteral("/installed-tray.png"));
    EXPECT_GT(litPixels(shot, QRect(kTrayIcon - QPoint(9, 9), QSize(18, 18))), 20)
        << "the tray shows the icon";
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST_F(AppInstall, TheEntryValidatesAndNamesTheInstalledProgramTheDocumentsAndTheScheme) {
    const Ran validated = runToTheEnd(QStringLiteral("desktop-file-validate"), {entry()});
    EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
    EXPECT_TRUE(validated.output.trimmed().isEmpty()) << validated.output.toStdString();
    QFile file(entry());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"%1/bin/zetoreader\" %U\n").arg(prefix_)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=zetoreader\n")));
    for (const char* type :
         {"application/pdf;", "application/epub+zip;",
          "application/vnd.openxmlformats-officedocument.wordprocessingml.document;",
          "x-scheme-handler/zetoreader;"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(type))) << type;
    for (const char* icon : {"scalable/apps/zetoreader.svg", "48x48/apps/zetoreader.png",
                             "256x256/apps/zetoreader.png"}) {
        const QString path =
            prefix_ + QStringLiteral("/share/icons/hicolor/") + QLatin1String(icon);
        EXPECT_GT(QFileInfo(path).size(), 100) << icon;
    }
    const QImage icon(prefix_ + QStringLiteral("/share/icons/hicolor/48x48/apps/zetoreader.png"));
    ASSERT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the tile's corner is transparent";
    EXPECT_GT(qAlpha(icon.pixel(24, 24)), 200) << "the mark fills the middle";
}

// What ./zeto install runs after the install: the desktop's own tools, here in a home of the
// test's, so that a file manager (through GIO) offers ZetoReader for documents and the browser's
// "zetoreader:" address reaches it, and no other type's default changes.
TEST_F(AppInstall, TheRegisteredEntryIsOfferedForDocumentsAndTakesItsAddresses) {
    QTemporaryDir home;
    // xdg-mime loses paths with spaces in its search: the prefix by a plain name, as ~/.local is.
    const QString prefix = home.path() + QStringLiteral("/local");
    ASSERT_TRUE(QFile::link(prefix_, prefix));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    // The prefix's share is where this desktop looks first, as ~/.local/share is.
    env.insert(QStringLiteral("XDG_DATA_HOME"), prefix + QStringLiteral("/share"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
    const Ran registered = runToTheEnd(
        QStringLiteral(ZETO_SOURCE_DIR "/tools/register-desktop-entry.sh"), {prefix}, env);
    ASSERT_EQ(registered.exitCode, 0) << registered.output.toStdString();

    const Ran scheme = runToTheEnd(QStringLiteral("xdg-mime"),
                                   {"query", "default", "x-scheme-handler/zetoreader"}, env);
    EXPECT_EQ(scheme.output.trimmed(), QStringLiteral("zetoreader.desktop"));
    // The user's choices stay theirs: the only default written is for our own addresses.
    QFile choices(home.path() + QStringLiteral("/.config/mimeapps.list"));
    ASSERT_TRUE(choices.open(QIODevice::ReadOnly));
    const QByteArray defaults = choices.readAll();
    EXPECT_TRUE(defaults.contains("x-scheme-handler/zetoreader=zetoreader.desktop"));
    EXPECT_FALSE(defaults.contains("application/")) << defaults.constData();
    for (const char* type :
         {"application/pdf", "application/epub+zip",
          "application/vnd.openxmlformats-officedocument.wordprocessingml.document"}) {
        const Ran offered = runToTheEnd(QStringLiteral("gio"), {"mime", type}, env);
        EXPECT_TRUE(offered.output.contains(QStringLiteral("zetoreader.desktop")))
            << type << ": " << offered.output.toStdString();
    }
}
