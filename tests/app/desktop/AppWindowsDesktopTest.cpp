// The real `zetoreader` on the test desktop, driven from its tray: the settings window and the main
// window, a document opened and read aloud, what was heard saved as an MP3 file, and a selection
// read kept in the history and read again from the home screen, and a document converted from the
// library into an audiobook and played.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <csignal>

#include "BuildSettings.h"
#include "foundation/Localization.h"
#include "support/DesktopDriver.h"
#include "support/StandInAuthBackend.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kShots = QStringLiteral(ZETO_BINARY_DIR "/renders/app");
const QPoint kTrayIcon(1268, 12);

struct App : RunningApp {
    explicit App(const std::function<void(AppSettings&)>& settings = {})
        : RunningApp(QStringLiteral(ZETO_ZETOREADER), settings) {}
};

bool openTrayMenu(RunningApp& app) {
    xdotool({"mousemove", QString::number(kTrayIcon.x()), QString::number(kTrayIcon.y()), "click",
             "1"});
    return waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                // Under the icon: the ready card also stands tall at the top, in the middle.
                if (frame.height() > 200 && frame.top() < 40 && frame.right() >= kTrayIcon.x() - 40)
                    return true;
            return false;
        },
        5000);
}

// Chooses the menu's item `steps` down from the top (the keyboard skips separators and disabled
// items).
void chooseFromTheTop(int steps) {
    QStringList keys{QStringLiteral("key")};
    for (int i = 0; i < steps; ++i) keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    xdotool(keys);
}

void chooseFromTheEnd(int steps) {
    QStringList keys{QStringLiteral("key")};
    for (int i = 0; i < steps; ++i) keys << QStringLiteral("Up");
    keys << QStringLiteral("Return");
    xdotool(keys);
}

// A window of the application whose title holds `text`, once it shows.
std::optional<QRect> waitForWindow(RunningApp& app, const QString& text, int timeoutMs = 10000) {
    std::optional<QRect> found;
    waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (title.contains(text))
                    found = frame;
            return found.has_value();
        },
        timeoutMs);
    return found;
}

// A fresh install speaks Hebrew.
const QString kWizardTitle = QStringLiteral(u"הגדרת ZetoReader");

bool wizardOpen(RunningApp& app) {
    for (const auto& [title, frame] : app.windows())
        if (title == kWizardTitle)
            return true;
    return false;
}

// The wizard's own window once it shows (the application has others: the player, the tray's).
std::optional<QString> waitForWizard(RunningApp& app) {
    std::optional<QString> window;
    waitUntil(
        [&] {
            const auto ids = run(QStringLiteral("xdotool"),
                                 {"search", "--onlyvisible", "--pid", QString::number(app.pid()),
                                  "--name", QStringLiteral("^%1$").arg(kWizardTitle)});
            if (ids && !ids->trimmed().isEmpty())
                window = QString::fromLatin1(ids->trimmed().split('\n').first());
            return window.has_value();
        },
        20000);
    return window;
}

// Once the wizard's window keeps its frame between two looks: a page's change has played.
void waitForTheWizardToSettle(RunningApp& app) {
    std::optional<QRect> last;
    waitUntil(
        [&] {
            std::optional<QRect> now;
            for (const auto& [title, frame] : app.windows())
                if (title == kWizardTitle)
                    now = frame;
            const bool settled = now && now == last;
            last = now;
            return settled;
        },
        3000);
}

// Presses Return, each page's primary button, until the wizard closes; a screenshot of every
// page, named after `shots`. False when it is still open after `pages` presses.
bool walkTheWizard(RunningApp& app, const QString& window, const QString& shots, int pages = 12) {
    for (int page = 0; page < pages && wizardOpen(app); ++page) {
        xdotool({"windowactivate", "--sync", window});
        waitForTheWizardToSettle(app);
        screenshot(kShots + QStringLiteral("/%1-%2.png").arg(shots).arg(page));
        xdotool({"key", "Return"});
        waitUntil([&] { return !wizardOpen(app); }, 1500);
    }
    return !wizardOpen(app);
}

// The ready card, near the top in the middle of the 1280-pixel-wide screen.
std::optional<QRect> waitForReadyCard(RunningApp& app, int timeoutMs = 10000) {
    std::optional<QRect> card;
    waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.top() < 80 && frame.height() > 100 && frame.width() < 700 &&
                    std::abs(frame.center().x() - 640) < 60)
                    card = frame;
            return card.has_value();
        },
        timeoutMs);
    return card;
}

bool accessibleElement(RunningApp& app, const QString& name, bool press) {
    QStringList arguments{QStringLiteral(ZETO_SOURCE_DIR "/tests/app/desktop/press_accessible.py"),
                          QString::number(app.pid()), name};
    if (!press)
        arguments << QStringLiteral("--find");
    return run(QStringLiteral("/usr/bin/python3"), arguments).has_value();
}

// Presses an element of the application through the accessibility bus, by its name, once there
// is one.
bool pressAccessible(RunningApp& app, const QString& name) {
    return waitUntil([&] { return accessibleElement(app, name, true); }, 10000);
}

// Once the application has an element of that name (`shown`), or none any more.
bool waitForAccessible(RunningApp& app, const QString& name, bool shown) {
    return waitUntil([&] { return accessibleElement(app, name, false) == shown; }, 10000);
}

// Types a path into the file panel that has the focus and confirms it.
void answerFilePanel(const QString& path) {
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "20", path});
    xdotool({"key", "Return"});
}

// A file manager on the session bus that only notes which files it was asked to show.
class FileManagerStandIn : public QDBusVirtualObject {
public:
    FileManagerStandIn() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        registered =
            bus.registerService(kName) &&
            bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), this);
    }
    ~FileManagerStandIn() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        bus.unregisterService(kName);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("ShowItems") || message.arguments().isEmpty())
            return false;
        shown << message.arguments().first().toStringList();
        connection.send(message.createReply());
        return true;
    }
    bool registered = false;
    QStringList shown;

private:
    inline static const QString kName = QStringLiteral("org.freedesktop.FileManager1");
};

}  // namespace

TEST(AppWindows, TheTrayOpensTheSettingsWindowAndTheMainWindow) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheEnd(2);  // Settings…
    const std::optional<QRect> settings = waitForWindow(app, QStringLiteral("Settings"));
    ASSERT_TRUE(settings) << "no settings window";
    EXPECT_GE(settings->width(), 700);
    const QImage settingsShot = screenshot(kShots + QStringLiteral("/settings-window.png"));
    EXPECT_GT(litPixels(settingsShot, *settings), settings->width() * settings->height() / 2);

    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(1);  // Open ZetoReader
    std::optional<QRect> main;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.width() >= 780 && frame != *settings)
                    main = frame;
            return main.has_value();
        },
        10000))
        << "no main window";
    const QImage mainShot = screenshot(kShots + QStringLiteral("/main-window.png"));
    EXPECT_GT(litPixels(mainShot, *main), main->width() * main->height() / 2);

    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppWindows, ADocumentOpenedFromTheTrayIsReadAndWhatWasHeardSavesAsMP3) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) { s.continuousReadingEnabled = false; });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString document = app.home() + QStringLiteral("/bilingual.docx");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.docx"),
        document));

    MonitorRecording monitor;
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(6);  // Open Document…
    ASSERT_TRUE(waitForWindow(app, QStringLiteral("Choose a PDF, EPUB, or DOCX")))
        << "no open panel";
    answerFilePanel(document);
    ASSERT_TRUE(monitor.waitForSound(0, 10000)) << "the document is not heard";
    const QImage reading = screenshot(kShots + QStringLiteral("/document-reading.png"));
    EXPECT_GT(litPixels(reading, QRect(0, 0, 1280, 800)), 1000);

    // The library keeps the document with its place.
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(waitUntil([&] { return library.exists(); }, 5000));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const QJsonDocument rows = QJsonDocument::fromJson(library.readAll());
    const QJsonArray entries =
        rows.isArray() ? rows.array() : rows[QStringLiteral("entries")].toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].toObject()[QStringLiteral("path")].toString().endsWith(
        QStringLiteral("bilingual.docx")));
    library.close();

    // The first section is read to its end, then saved as it was heard.
    ASSERT_TRUE(monitor.waitForSilence(1500, 60000)) << "the section does not end";
    const QString saved = app.home() + QStringLiteral("/heard.mp3");
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(8);  // Save Reading as Audio…
    ASSERT_TRUE(waitForWindow(app, QStringLiteral("Save the reading as an MP3")))
        << "no save panel";
    answerFilePanel(saved);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(saved).size() > 1000; }, 30000))
        << app.log().toStdString();
    QFile mp3(saved);
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    const QByteArray head = mp3.read(3);
    EXPECT_TRUE(head == "ID3" || (uchar(head[0]) == 0xFF && (uchar(head[1]) & 0xE0) == 0xE0))
        << "an MP3 file";
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppWindows, ASelectionReadIsInTheHistoryWithItsApplicationAndTheHomeScreenReadsItAgain) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) { s.readingPaneEnabled = false; });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString text = QStringLiteral("The history keeps this sentence and where it came from.");
    SelectionWindow window(QStringLiteral(ZETO_SELECTION_WINDOW), text, false);
    ASSERT_TRUE(window.waitReady());
    MonitorRecording monitor;
    xdotool({"key", "super+shift+s"});
    ASSERT_TRUE(monitor.waitForSound(0, 3000)) << app.log().toStdString();
    ASSERT_TRUE(monitor.waitForSilence(1500, 30000)) << "the read does not end";

    // The source is the window the text was selected in, named by its title.
    QFile history(app.dataFolder() + QStringLiteral("/reading-history.json"));
    QJsonArray entries;
    const auto readEntries = [&] {
        if (!history.open(QIODevice::ReadOnly))
            return;
        entries = QJsonDocument::fromJson(history.readAll())[QStringLiteral("entries")].toArray();
        history.close();
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            readEntries();
            return !entries.isEmpty();
        },
        5000))
        << "no history written";
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0][QStringLiteral("kind")].toString(), QStringLiteral("selection"));
    EXPECT_EQ(entries[0][QStringLiteral("sourceAppName")].toString(),
              QStringLiteral("selection-window"));
    EXPECT_EQ(entries[0][QStringLiteral("rereadText")].toString(), text);

    // The home screen lists it; a click on its row reads it again, credited to the same window.
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(1);  // Open ZetoReader
    std::optional<QRect> main;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.width() >= 780)
                    main = frame;
            return main.has_value();
        },
        10000))
        << "no main window";
    screenshot(kShots + QStringLiteral("/home-with-history.png"));
    const qint64 before = monitor.frames();
    ASSERT_TRUE(pressAccessible(app, text)) << "no history row on the home screen";
    ASSERT_TRUE(monitor.waitForSound(before, 5000)) << "the row is not read again";
    screenshot(kShots + QStringLiteral("/home-reread.png"));
    ASSERT_TRUE(monitor.waitForSilence(1500, 30000));
    ASSERT_TRUE(waitUntil(
        [&] {
            readEntries();
            return entries.size() == 2;
        },
        5000))
        << "the second read is not recorded";
    // Newest first: the read again is plain text from the first read's window.
    EXPECT_EQ(entries[0][QStringLiteral("kind")].toString(), QStringLiteral("text"));
    EXPECT_EQ(entries[0][QStringLiteral("sourceAppName")].toString(),
              QStringLiteral("selection-window"));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppWindows, AFreshInstallOpensTheSetupWizardOnceAndTheNextLaunchDoesNot) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    // The permissions page moves on only once accessibility is on.
    setAccessibilityEnabled(true);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
        ASSERT_TRUE(app.start()) << qPrintable(app.log());
        const std::optional<QString> window = waitForWizard(app);
        ASSERT_TRUE(window) << qPrintable(app.log());
        const std::optional<QRect> wizard = waitForWindow(app, kWizardTitle);
        ASSERT_TRUE(wizard);
        const QImage first = screenshot(kShots + QStringLiteral("/setup-first-launch.png"));
        EXPECT_GT(litPixels(first, *wizard), wizard->width() * wizard->height() / 2);
        EXPECT_FALSE(waitForReadyCard(app, 0)) << "the ready card waits for the end of setup";

        ASSERT_TRUE(walkTheWizard(app, *window, QStringLiteral("setup-page")))
            << qPrintable(app.log());
        // A first setup ends on the ready card and the home screen.
        const std::optional<QRect> card = waitForReadyCard(app);
        ASSERT_TRUE(card) << qPrintable(app.log());
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const auto& [title, frame] : app.windows())
                    if (frame.width() >= 780)
                        return true;
                return false;
            },
            10000))
            << "no main window";
        const QImage finished = screenshot(kShots + QStringLiteral("/setup-finished.png"));
        EXPECT_GT(litPixels(finished, *card), card->width() * card->height() / 2);
        EXPECT_EQ(app.stop(SIGTERM), 0);
        EXPECT_FALSE(app.sanitizerReported());
    }
    RunningApp next(QStringLiteral(ZETO_ZETOREADER), home.path());
    ASSERT_TRUE(next.start()) << qPrintable(next.log());
    // The ready card comes in the wizard's place.
    ASSERT_TRUE(waitForReadyCard(next)) << qPrintable(next.log());
    EXPECT_FALSE(wizardOpen(next));
    screenshot(kShots + QStringLiteral("/setup-next-launch.png"));
    EXPECT_EQ(next.stop(SIGTERM), 0);
}

TEST(AppWindows, WithAnAccountServiceSetupStartsOnTheSignInPageAndMovesOnOnceSignedIn) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    setAccessibilityEnabled(true);
    // The session goes to the desktop's keyring: no earlier run's may sign this one in.
    const auto forgetSessions = [] {
        run(QStringLiteral("secret-tool"),
            {"clear", "service", QString::fromUtf8(build::bundleIdentifier)});
    };
    forgetSessions();
    struct Forget {
        std::function<void()> run;
        ~Forget() { run(); }
    } forget{forgetSessions};
    StandInAuthBackend backend(build::authAPIKey);
    backend.addAccount(QStringLiteral("reader@example.com"), QStringLiteral("long enough"));
    const auto hebrew = [](const char* english) {
        return localizedStringForLanguage(QString::fromUtf8(english), AppLanguage::hebrew);
    };

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
    app.setEnvironmentValue(QStringLiteral("ZETO_AUTH_URL"), backend.baseURL().toString());
    ASSERT_TRUE(app.start()) << qPrintable(app.log());
    const std::optional<QString> window = waitForWizard(app);
    ASSERT_TRUE(window) << qPrintable(app.log());
    xdotool({"windowactivate", "--sync", *window});
    // The first page asks for the account: its e-mail field takes the focus.
    ASSERT_TRUE(pressAccessible(app, hebrew("Email"))) << "no sign-in page";
    screenshot(kShots + QStringLiteral("/setup-sign-in.png"));
    xdotool({"type", "--delay", "20", "reader@example.com"});
    ASSERT_TRUE(pressAccessible(app, hebrew("Password")));
    xdotool({"type", "--delay", "20", "long enough"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(
        waitUntil([&] { return !backend.requestsTo("token", "password").isEmpty(); }, 10000))
        << qPrintable(app.log());
    // Signed in, the wizard moves on by itself: the sign-in page is gone.
    ASSERT_TRUE(waitForAccessible(app, hebrew("Email"), false)) << qPrintable(app.log());
    waitForTheWizardToSettle(app);
    screenshot(kShots + QStringLiteral("/setup-signed-in.png"));
    ASSERT_TRUE(walkTheWizard(app, *window, QStringLiteral("setup-account-page"), 16))
        << qPrintable(app.log());
    EXPECT_TRUE(waitForReadyCard(app));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported());
}

TEST(AppWindows, WithAccessibilityOffThePermissionsPageAsksForItAndTheAssistantTurnsItOn) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    struct Restore {
        ~Restore() { setAccessibilityEnabled(true); }
    } restore;
    setAccessibilityEnabled(false);
    const QString turnOn =
        localizedStringForLanguage(QStringLiteral(u"Turn On…"), AppLanguage::hebrew);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
    // The test presses the page's buttons over the bus that the desktop has switched off; the
    // application still finds accessibility off, as a user without a screen reader has it.
    app.setEnvironmentValue(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                            QStringLiteral("1"));
    ASSERT_TRUE(app.start()) << qPrintable(app.log());
    const std::optional<QString> window = waitForWizard(app);
    ASSERT_TRUE(window) << qPrintable(app.log());
    xdotool({"windowactivate", "--sync", *window});
    xdotool({"key", "Return"});  // past the welcome page
    // The permissions page shows accessibility as needed and stays there.
    ASSERT_TRUE(waitForAccessible(app, turnOn, true)) << qPrintable(app.log());
    waitForTheWizardToSettle(app);
    screenshot(kShots + QStringLiteral("/setup-accessibility-needed.png"));
    EXPECT_FALSE(accessibilityEnabled());

    ASSERT_TRUE(pressAccessible(app, turnOn)) << "no Turn On button";
    ASSERT_TRUE(waitUntil([] { return accessibilityEnabled(); }, 10000));
    screenshot(kShots + QStringLiteral("/setup-accessibility-assistant.png"));
    // Granted, the page moves on by itself: its button is gone.
    EXPECT_TRUE(waitForAccessible(app, turnOn, false));
    screenshot(kShots + QStringLiteral("/setup-accessibility-granted.png"));
    EXPECT_TRUE(walkTheWizard(app, *window, QStringLiteral("setup-accessibility-page")))
        << qPrintable(app.log());
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported());
}

TEST(AppWindows, ADocumentConvertedFromTheLibraryPlaysAsAnAudiobook) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString document = app.home() + QStringLiteral("/bilingual.epub");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.epub"),
        document));
    // As a screen reader would press it: the first element of the application with that name.
    const auto press = [&](const QString& name) {
        return waitUntil(
            [&] {
                return run(QStringLiteral("/usr/bin/python3"),
                           {QStringLiteral(ZETO_SOURCE_DIR
                                           "/tests/app/desktop/press_accessible.py"),
                            QString::number(app.pid()), name})
                    .has_value();
            },
            10000);
    };

    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(8);  // Library… (nothing to save yet: its item above is disabled)
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.width() >= 780)
                    return true;
            return false;
        },
        10000))
        << "no main window";
    screenshot(kShots + QStringLiteral("/library-empty.png"));
    ASSERT_TRUE(press(QStringLiteral("Convert a file to audiobook"))) << "no convert button";
    ASSERT_TRUE(waitForWindow(app, QStringLiteral("Choose a PDF, EPUB, or DOCX")))
        << "no open panel";
    answerFilePanel(document);

    // The audiobook lands in the application's folder and on the document's library row.
    QJsonObject row;
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!library.open(QIODevice::ReadOnly))
                return false;
            const QJsonDocument rows = QJsonDocument::fromJson(library.readAll());
            library.close();
            const QJsonArray entries =
                rows.isArray() ? rows.array() : rows[QStringLiteral("entries")].toArray();
            if (entries.size() != 1)
                return false;
            row = entries[0].toObject();
            return row.contains(QStringLiteral("audiobookPath"));
        },
        90000))
        << app.log().toStdString();
    const QString audiobook = row[QStringLiteral("audiobookPath")].toString();
    EXPECT_TRUE(audiobook.startsWith(app.dataFolder() + QStringLiteral("/Audiobooks/")))
        << audiobook.toStdString();
    EXPECT_GT(QFileInfo(audiobook).size(), 10000);
    EXPECT_TRUE(QFileInfo::exists(audiobook.chopped(3) + QStringLiteral("chapters.json")));
    const QString title = row[QStringLiteral("title")].toString();
    ASSERT_FALSE(title.isEmpty());
    screenshot(kShots + QStringLiteral("/library-converted.png"));

    // Its card opens the player; its play button is heard.
    ASSERT_TRUE(press(title)) << "no book card named " << title.toStdString();
    const std::optional<QRect> player = waitForWindow(app, title);
    ASSERT_TRUE(player) << "no player window";
    MonitorRecording monitor;
    ASSERT_TRUE(press(QStringLiteral("Play audiobook"))) << "no play button";
    ASSERT_TRUE(monitor.waitForSound(0, 5000)) << "the audiobook is not heard";
    const QImage playing = screenshot(kShots + QStringLiteral("/audiobook-player.png"));
    EXPECT_GT(litPixels(playing, *player), player->width() * player->height() / 2);
    EXPECT_TRUE(press(QStringLiteral("Pause audiobook")));

    // Its card's folder button shows the audio file in the file manager.
    FileManagerStandIn fileManager;
    ASSERT_TRUE(fileManager.registered);
    ASSERT_TRUE(press(QStringLiteral("Show in File Manager"))) << "no folder button";
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }, 5000))
        << "the file manager is not asked";
    EXPECT_EQ(fileManager.shown,
              QStringList{QUrl::fromLocalFile(audiobook).toString(QUrl::FullyEncoded)});

    // The place reached is kept at quit.
    EXPECT_EQ(app.stop(SIGTERM), 0);
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const QJsonDocument rows = QJsonDocument::fromJson(library.readAll());
    const QJsonArray entries =
        rows.isArray() ? rows.array() : rows[QStringLiteral("entries")].toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_GT(entries[0][QStringLiteral("audiobookPosition")].toDouble(), 0.0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}
