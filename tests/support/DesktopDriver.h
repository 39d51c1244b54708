#pragma once
// Drives the real application on the test desktop from outside, as a user would: starts
// `zetoreader`, presses keys with xdotool, listens to the null sink's monitor and takes
// screenshots of the X display.
#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "foundation/AppSettings.h"

namespace zeto::test {

// Runs a program to its end; its standard output, or none when it failed.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments,
                              int timeoutMs = 10000);
void xdotool(const QStringList& arguments);
// Reads a helper program's output into `output` until it prints "ready" or ends; whether it did.
bool waitForReady(QProcess& process, QByteArray& output, int timeoutMs = 15000);
// The whole X display now.
QImage screenshot(const QString& savedAs = {});
// The whole X display once two looks a moment apart are the same (a page's rebuild has shown), or
// as it is after `timeoutMs`.
QImage stillScreen(int timeoutMs = 3000);
// The accessibility bus's switch (org.a11y.Status IsEnabled).
bool accessibilityEnabled();
void setAccessibilityEnabled(bool enabled);

// The freedesktop tray host (trayer) along the top edge, for the test's lifetime.
class TrayHost {
public:
    TrayHost();
    ~TrayHost();
    bool isUp() const { return up_; }

private:
    QProcess process_;
    bool up_ = false;
};

// One run of the application with settings of its own, in a home of its own.
class RunningApp {
public:
    // `program` is the application's executable; `settings` adjusts the defaults before the
    // start (English interface unless changed).
    explicit RunningApp(const QString& program,
                        const std::function<void(AppSettings&)>& settings = {});
    // Runs in `home` as it stands, nothing written there first: in an empty folder that is a
    // fresh install, and a later run in the same folder is the next launch.
    RunningApp(const QString& program, const QString& home);
    ~RunningApp();

    // Before the start: the command line after the program, and one variable of its environment.
    void setArguments(const QStringList& arguments) { process_.setArguments(arguments); }
    void setEnvironmentValue(const QString& name, const QString& value);
    // Starts and waits until the application says it runs; false when it did not.
    bool start();
    // Every line the application logged so far.
    QString log();
    int count(const QString& text);
    bool waitForLog(const QString& text, int timeoutMs = 10000, int occurrences = 1);
    // Sends a signal and waits for the end: the exit code, or none when it did not end.
    std::optional<int> stop(int signal);
    std::optional<int> waitForExit(int timeoutMs = 15000);
    // Whatever a sanitizer printed.
    bool sanitizerReported();
    qint64 pid() const { return process_.processId(); }
    QString home() const { return homePath_; }
    QString dataFolder() const;
    // The environment it runs in, for a second launch.
    QProcessEnvironment environment() const { return process_.processEnvironment(); }
    // The visible windows of the application: title and geometry.
    QList<std::pair<QString, QRect>> windows();
    QString program() const { return process_.program(); }

private:
    void prepare(const QString& program);

    QTemporaryDir home_;
    QString homePath_ = home_.path();
    QProcess process_;
    QByteArray output_;
};

// A second launch of `app`'s program in its environment, from `folder` when given, to its end.
struct SecondLaunch {
    int exitCode = -1;
    QByteArray errors;
};
SecondLaunch launchAgain(RunningApp& app, const QStringList& arguments = {},
                         const QString& folder = {});

// The null sink's monitor, recorded from construction on.
class MonitorRecording {
public:
    static constexpr int kRate = 48000;
    // Of this process's sound server and sink, or of the given ones.
    explicit MonitorRecording(const QString& server = {}, const QString& sink = {});
    ~MonitorRecording();
    bool isRecording() const { return process_.state() == QProcess::Running; }

    // Frames recorded so far.
    qint64 frames();
    // The first frame at or after `from` louder than the threshold, or none.
    std::optional<qint64> firstSoundFrom(qint64 from);
    // Waits until sound arrives after `from`; the frame, or none by the deadline.
    std::optional<qint64> waitForSound(qint64 from, int timeoutMs);
    // Whether the last `ms` of what has been recorded hold no sound.
    bool silentFor(int ms);
    // Waits for `ms` of silence, up to the deadline.
    bool waitForSilence(int ms, int timeoutMs);
    // The recording as it is, 16-bit stereo.
    QByteArray samples();

private:
    void drain();
    QProcess process_;
    QByteArray samples_;
};

// The selection windows of tests/reading/helper: a Qt or a GTK text field at 100,100 with its
// text selected, accessible on the bus. `program`: the Qt window's executable, or the GTK
// window's Python script.
class SelectionWindow {
public:
    SelectionWindow(const QString& program, const QString& text, bool gtk);
    ~SelectionWindow();
    bool waitReady();
    // The boxes of the selected words, root coordinates, in the order of the text.
    QList<QRect> wordBoxes() const;

private:
    QProcess process_;
    QByteArray output_;
};

// Whether a pixel is the overlay's ring in the default highlight colour (yellow).
bool defaultRingColour(QRgb pixel);
// Where the overlay's ring stands around a word inside `area` of a screenshot: the box of the
// columns holding a vertical run of the ring's colour; none when there is no ring.
std::optional<QRect> highlightRing(const QImage& shot, const QRect& area,
                                   const std::function<bool(QRgb)>& ringColour = defaultRingColour);
// The bounding box of the strongly yellow fill of the reading pane's spoken word.
std::optional<QRect> paneWordFill(const QImage& shot, const QRect& area);
// Pixels in `area` that are not the empty desktop's black.
int litPixels(const QImage& shot, const QRect& area);
// Pixels in `area` that differ between two shots of the same screen.
int changedPixels(const QImage& before, const QImage& after, const QRect& area);

// Writes the history of one read selection (`words` words over `seconds`, a minute ago) into the
// application's data folder, before its start; whether it was written.
bool writeOneSelectionRead(RunningApp& app, const QString& id, const QString& text, int words,
                           double seconds);
// Writes a history of one read selection per text, the first a minute ago and each next one a
// minute before it.
bool writeSelectionReads(RunningApp& app, const QStringList& texts);

// Where the test desktop's tray host puts our icon: its only icon, at the right end of the top
// edge.
inline const QPoint kTrayIcon(1268, 12);
// The tray menu's frame while it is open (the ready card also stands tall at the top, in the
// middle; the menu is under the icon).
std::optional<QRect> trayMenu(RunningApp& app);
// Opens the tray menu with a click on the icon; its frame, or none when it did not open.
std::optional<QRect> openTrayMenu(RunningApp& app);
// Chooses an item of the open menu with the keyboard, `steps` down from the top or up from the
// last one (the keyboard skips separators and disabled items).
void chooseFromTheTop(int steps);
void chooseFromTheEnd(int steps);
// A window of the application whose title holds `text`, once it shows.
std::optional<QRect> waitForWindow(RunningApp& app, const QString& text, int timeoutMs = 10000);

// tests/app/desktop/press_accessible.py's arguments for the application's element named `name`.
// `options`: "--contains" (the name holds it), "--role=…", "--in=…" (inside a window whose name
// holds it), or the name of the action to do instead of the first.
QStringList accessibleArguments(RunningApp& app, const QString& name,
                                const QStringList& options = {});
// Presses an element through the accessibility bus, as a screen reader would (a row need not be
// scrolled into view).
bool pressAccessible(RunningApp& app, const QString& name, const QStringList& options = {});
// Clicks an element with the pointer where the accessibility bus says it is on screen.
bool clickAccessible(RunningApp& app, const QString& name, const QStringList& options = {},
                     const QString& button = QStringLiteral("1"));

}  // namespace zeto::test
