/*
 * Operates a desktop application from outside through command-line tools and reads back what it
 * shows, logs and plays. Short-lived tools go through run(), which blocks until they end and turns
 * a failure into an empty optional, while long-lived processes sit in objects whose destructors
 * end them. A RunningApp gets its home and environment before start(), and from then on its output
 * gathers in one buffer that the log searches and waits share. Most waiting repeats a condition
 * through waitUntil, whose lambdas also store the value found. The pixel functions work on
 * screenshots already taken, and the tray and accessibility functions turn window geometry or a
 * script's answer into clicks and keys.
 */
#include "support/DesktopDriver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>
#include <csignal>

#include "foundation/SettingsStore.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"

namespace zeto::test {

std::optional<QByteArray> run(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    // False on a timeout and also when the program could not be started, so a missing tool gives
    // none just like a hanging one. The short wait after kill() lets the process end before
    // QProcess is destroyed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    // A program that succeeds without printing gives an empty array, not none, so callers can use
    // has_value() as the test for success. Standard error is not returned.
    return process.readAllStandardOutput();
}

void xdotool(const QStringList& arguments) {
    run(QStringLiteral("xdotool"), arguments);
}

QImage screenshot(const QString& savedAs) {
    static QTemporaryDir folder;  // private to this process
    static int shots = 0;
    // Unnamed shots become shot-1.png, shot-2.png and so on. A new name for each call keeps an
    // earlier picture from being read back when a capture fails.
    const QString path =
        savedAs.isEmpty() ? folder.path() + QStringLiteral("/shot-%1.png").arg(++shots) : savedAs;
    QDir().mkpath(QFileInfo(path).path());
    // Grabs a fixed 1280x800 area from the display's origin, the same coordinates that xdotool and
    // kTrayIcon use. With -y an existing file is replaced without a question, which nobody could
    // answer here.
    run(QStringLiteral("ffmpeg"),
        {"-loglevel", "error", "-f", "x11grab", "-video_size", "1280x800", "-i",
         qEnvironmentVariable("DISPLAY"), "-frames:v", "1", "-y", path});
    // One pixel format for all shots lets stillScreen() compare whole images and changedPixels()
    // compare raw values without alpha playing a part.
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QImage stillScreen(int timeoutMs) {
    QImage last = screenshot();
    waitUntil(
        [&] {
            // Each look is compared with the one just before it, not with the first, so a screen
            // that changes and then settles still counts as still.
            const QImage now = screenshot();
            const bool still = now == last;
            last = now;
            return still;
        },
        timeoutMs);
    return last;
}

namespace {
// The interface and the property name, which Get and Set both take as their first two arguments.
const QStringList kStatusProperty{"org.a11y.Status", "IsEnabled"};
// The gdbus command line up to the method name; callers append the method's own arguments, so
// their order matters.
QStringList a11yCall(const QString& method) {
    return {
        "call",          "--session",     "--dest",   "org.a11y.Bus",
        "--object-path", "/org/a11y/bus", "--method", "org.freedesktop.DBus.Properties." + method};
}
}  // namespace

bool accessibilityEnabled() {
    const auto reply = run(QStringLiteral("gdbus"), a11yCall("Get") + kStatusProperty);
    // gdbus prints the value wrapped in a tuple and a variant, so the word is searched for rather
    // than compared. A failed call reads as disabled.
    return reply && reply->contains("true");
}

void setAccessibilityEnabled(bool enabled) {
    // Properties.Set takes a variant, and the angle brackets are how gdbus writes one around the
    // boolean.
    run(QStringLiteral("gdbus"),
        a11yCall("Set") + kStatusProperty + QStringList{enabled ? "<true>" : "<false>"});
}

TrayHost::TrayHost() {
    // At the top edge with a height of 24, the bar's middle is at y = 12, which is the y of
    // kTrayIcon. Changing the height or the alignment moves the icon away from that point.
    process_.start(QStringLiteral("trayer"),
                   {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                    "--transparent", "false", "--tint", "0xdddddd"});
    // A started process does not yet have its window, so the window itself is searched for.
    // xdotool fails while there is no match, which run() reports as none, and the search is
    // repeated.
    up_ = waitUntil(
        [] {
            const auto found =
                run(QStringLiteral("xdotool"), {"search", "--classname", "trayer"}, 2000);
            return found && !found->trimmed().isEmpty();
        },
        10000);
}

TrayHost::~TrayHost() {
    process_.terminate();
    // The tray host gets three seconds to end by itself before it is killed.
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

// The callback runs after the defaults and the English language are set, so it can override both.
// The file goes to the folder that prepare() later names in XDG_CONFIG_HOME; the two paths have to
// stay in step.
RunningApp::RunningApp(const QString& program, const std::function<void(AppSettings&)>& settings) {
    AppSettings initial = AppSettings::defaults();
    initial.uiLanguage = AppLanguage::english;
    if (settings)
        settings(initial);
    {
        // Saved settings also tell the launch rule that setup was done before.
        std::unique_ptr<Defaults> defaults =
            makeSuiteDefaults(homePath_ + QStringLiteral("/.config/ZetoReader/ZetoReader.ini"));
        SettingsStore::save(initial, *defaults);
        // The application is a separate process that reads the file itself, so the settings have
        // to be written out before start().
        defaults->sync();
    }
    prepare(program);
}

// Only homePath_ points at the given folder. The temporary home_ is still created but not used, so
// this object does not remove the caller's folder and another RunningApp can carry on in it.
RunningApp::RunningApp(const QString& program, const QString& home) : homePath_(home) {
    prepare(program);
}

void RunningApp::prepare(const QString& program) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", homePath_);
    // The XDG variables are set besides HOME because inherited values would take precedence over
    // it and lead the application to the real user's folders.
    env.insert("XDG_CONFIG_HOME", homePath_ + QStringLiteral("/.config"));
    env.insert("XDG_DATA_HOME", homePath_ + QStringLiteral("/.local/share"));
    env.insert("XDG_CACHE_HOME", homePath_ + QStringLiteral("/.cache"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ZETO_LOG", "stderr");
    // Leak detection is off, and either sanitizer ends the process at its first error, so a wait
    // on the log stops early instead of running to its deadline.
    env.insert("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1");
    env.insert("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1");
    process_.setProcessEnvironment(env);
    process_.setProgram(program);
    // Standard output and standard error arrive in one stream, so log() finds the log lines, sent
    // to stderr by ZETO_LOG, and sanitizer reports in the same buffer.
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

RunningApp::~RunningApp() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void RunningApp::setEnvironmentValue(const QString& name, const QString& value) {
    // processEnvironment() returns a copy, so the changed one has to be set again. QProcess reads
    // it at the start; launchAgain() passes the same environment on.
    QProcessEnvironment env = process_.processEnvironment();
    env.insert(name, value);
    process_.setProcessEnvironment(env);
}

bool RunningApp::start() {
    process_.start();
    return waitForLog(QStringLiteral("ZetoReader is running."), 30000);
}

QString RunningApp::log() {
    // Reading takes the bytes out of the process, so they are kept in output_ for later searches.
    // The whole buffer is decoded each time, so a UTF-8 character split between two reads still
    // comes out right.
    output_ += process_.readAll();
    return QString::fromUtf8(output_);
}

int RunningApp::count(const QString& text) {
    return int(log().count(text));
}

bool RunningApp::waitForLog(const QString& text, int timeoutMs, int occurrences) {
    // The wait also ends when the process does, so the count is taken once more to tell the two
    // apart. Occurrences count from the beginning of the log: to wait for a new line after two
    // have been seen, pass 3.
    return waitUntil(
               [&] {
                   return count(text) >= occurrences || process_.state() == QProcess::NotRunning;
               },
               timeoutMs) &&
           count(text) >= occurrences;
}

std::optional<int> RunningApp::stop(int signal) {
    ::kill(pid_t(process_.processId()), signal);
    return waitForExit();
}

// None means still running at the deadline, and -1 means the process crashed or was ended by a
// signal it did not handle. Otherwise the result is its own exit code.
std::optional<int> RunningApp::waitForExit(int timeoutMs) {
    waitUntil([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    // Collects what was printed just before the end, so later searches see it.
    log();
    if (process_.state() != QProcess::NotRunning)
        return std::nullopt;
    if (process_.exitStatus() != QProcess::NormalExit)
        return -1;
    return process_.exitCode();
}

bool RunningApp::sanitizerReported() {
    const QString text = log();
    return text.contains(QStringLiteral("ERROR: AddressSanitizer")) ||
           text.contains(QStringLiteral("runtime error:")) ||
           text.contains(QStringLiteral("ERROR: LeakSanitizer"));
}

// Has to match XDG_DATA_HOME as prepare() sets it.
QString RunningApp::dataFolder() const {
    return homePath_ + QStringLiteral("/.local/share/ZetoReader");
}

QList<std::pair<QString, QRect>> RunningApp::windows() {
    QList<std::pair<QString, QRect>> out;
    const auto ids = run(QStringLiteral("xdotool"),
                         {"search", "--onlyvisible", "--pid", QString::number(pid())});
    // xdotool also fails when no window matches, so an application without visible windows gives
    // an empty list.
    if (!ids)
        return out;
    for (const QByteArray& id : ids->split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        const auto shell = run(QStringLiteral("xdotool"),
                               {"getwindowgeometry", "--shell", QString::fromLatin1(id)});
        const auto name =
            run(QStringLiteral("xdotool"), {"getwindowname", QString::fromLatin1(id)});
        // A window can close between the search and this query; it is then left out. One whose
        // title alone could not be read stays, with an empty title.
        if (!shell)
            continue;
        QHash<QString, int> values;
        for (const QByteArray& line : shell->split('\n')) {
            // The output has lines such as X=100 and WIDTH=640. Lines without exactly one equals
            // sign are skipped, and a key that is absent reads as 0 below.
            const QList<QByteArray> pair = line.split('=');
            if (pair.size() == 2)
                values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
        }
        out.append({name ? QString::fromUtf8(name->trimmed()) : QString(),
                    QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"])});
    }
    return out;
}

SecondLaunch launchAgain(RunningApp& app, const QStringList& arguments, const QString& folder) {
    QProcess second;
    second.setProcessEnvironment(app.environment());
    if (!folder.isEmpty())
        second.setWorkingDirectory(folder);
    second.start(app.program(), arguments);
    // When the second process does not start or end in time, the result keeps its defaults: exit
    // code -1 and no errors text.
    if (!second.waitForFinished(30000))
        return {};
    return {second.exitCode(), second.readAllStandardError()};
}

MonitorRecording::MonitorRecording(const QString& server, const QString& sinkName) {
    // The monitor of the sink this process plays on (the desktop tests have one of their own).
    const QString sink = !sinkName.isEmpty()
                             ? sinkName
                             : qEnvironmentVariable("PULSE_SINK", QStringLiteral("nullsink"));
    // Raw 16-bit stereo makes a frame 4 bytes with no header in front, so byte 0 is frame 0.
    // frames() and firstSoundFrom() depend on this layout.
    QStringList arguments{QStringLiteral("--device=%1.monitor").arg(sink),
                          "--latency-msec=20",
                          "--raw",
                          "--format=s16le",
                          QStringLiteral("--rate=%1").arg(kRate),
                          "--channels=2"};
    if (!server.isEmpty())
        arguments.prepend(QStringLiteral("--server=") + server);
    process_.start(QStringLiteral("parec"), arguments);
    process_.waitForStarted(5000);
}

MonitorRecording::~MonitorRecording() {
    process_.kill();
    process_.waitForFinished(3000);
}

// Waits at most 5 ms for new data and appends it. Nothing is removed from the front, so a frame
// number taken earlier stays valid; the buffer grows by 192,000 bytes for each second recorded.
void MonitorRecording::drain() {
    process_.waitForReadyRead(5);
    samples_ += process_.readAllStandardOutput();
}

qint64 MonitorRecording::frames() {
    drain();
    return samples_.size() / 4;
}

QByteArray MonitorRecording::samples() {
    drain();
    return samples_;
}

// A frame counts as sound when either channel exceeds 300 in size, on a scale up to 32767. A
// negative `from` starts at 0, and one past the end gives none.
std::optional<qint64> MonitorRecording::firstSoundFrom(qint64 from) {
    drain();
    const auto* data = reinterpret_cast<const qint16*>(samples_.constData());
    const qint64 total = samples_.size() / 4;
    for (qint64 frame = std::max<qint64>(0, from); frame < total; ++frame)
        if (std::abs(data[2 * frame]) > 300 || std::abs(data[2 * frame + 1]) > 300)
            return frame;
    return std::nullopt;
}

std::optional<qint64> MonitorRecording::waitForSound(qint64 from, int timeoutMs) {
    std::optional<qint64> found;
    // The condition stores its result, so after a timeout `found` holds the none of the last
    // check.
    waitUntil([&] { return (found = firstSoundFrom(from)).has_value(); }, timeoutMs);
    return found;
}

bool MonitorRecording::silentFor(int ms) {
    const qint64 total = frames();
    // 500 ms are 24,000 frames. The 64-bit product matters, as an int would overflow from about
    // 44.7 seconds on.
    const qint64 span = qint64(ms) * kRate / 1000;
    // A recording shorter than the span is not yet silence, so a test cannot pass before enough
    // has been heard.
    if (total < span)
        return false;
    return !firstSoundFrom(total - span).has_value();
}

bool MonitorRecording::waitForSilence(int ms, int timeoutMs) {
    return waitUntil([&] { return silentFor(ms); }, timeoutMs);
}

SelectionWindow::SelectionWindow(const QString& program, const QString& text, bool gtk) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited NO_AT_BRIDGE would keep GTK off the accessibility bus; the Qt variables below
    // switch Qt's side on without a screen reader running.
    env.remove("NO_AT_BRIDGE");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env.insert("QT_ACCESSIBILITY", "1");
    process_.setProcessEnvironment(env);
    if (gtk) {
        // The end of the selection is counted in code points for GTK and in UTF-16 units for Qt. A
        // letter followed by an emoji is 2 for the first and 3 for the second.
        const int codePoints = int(text.toUcs4().size());
        process_.start("/usr/bin/python3", {program, text, "0", QString::number(codePoints)});
    } else {
        process_.start(program, {text, "0", QString::number(text.size())});
    }
}

SelectionWindow::~SelectionWindow() {
    process_.kill();
    process_.waitForFinished(5000);
}

// The output is gathered across polls, so a "ready" line that arrives in pieces is still found.
// Other lines stay in `output`, where wordBoxes() looks for them. A process that ends early stops
// the wait.
bool waitForReady(QProcess& process, QByteArray& output, int timeoutMs) {
    waitUntil(
        [&] {
            output += process.readAllStandardOutput();
            return output.contains("ready\n") || process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return output.contains("ready\n");
}

bool SelectionWindow::waitReady() {
    return waitForReady(process_, output_);
}

// Parses only what waitReady() has already read, so call that first.
QList<QRect> SelectionWindow::wordBoxes() const {
    QList<QRect> out;
    for (const QByteArray& line : output_.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // A line "box 0 5 110 120 40 18" gives the rectangle at 110,120 with size 40x18; the two
        // fields after "box" are not used.
        if (f.size() == 7 && f[0] == "box")
            out.append(QRect(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt()));
    }
    return out;
}

namespace {
bool near(int value, int target, int tolerance) {
    return std::abs(value - target) <= tolerance;
}
}  // namespace

// Accepts red from 228 up, green from 173 to 223 and blue below 120.
bool defaultRingColour(QRgb c) {
    // As the ring is drawn without a compositor.
    return near(qRed(c), 248, 20) && near(qGreen(c), 198, 25) && qBlue(c) < 120;
}

// Only the left and right edges of the result carry meaning: each column found adds one pixel at
// the top of the clipped area, so the box is always 1 high. Ring sides at columns 200 to 203 and
// 260 to 263 give left 200 and width 64.
std::optional<QRect> highlightRing(const QImage& shot, const QRect& area,
                                   const std::function<bool(QRgb)>& ringColour) {
    QRect ring;
    // Keeps pixel() inside the image. An area wholly outside leaves nothing to scan and gives
    // none.
    const QRect clipped = area.intersected(shot.rect());
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
        int run = 0, best = 0;
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            run = ringColour(shot.pixel(x, y)) ? run + 1 : 0;
            best = std::max(best, run);
        }
        // Ten matching pixels in an unbroken run are needed, so scattered pixels of a similar
        // colour do not count as a side of the ring.
        if (best >= 10)
            ring = ring.united(QRect(x, clipped.top(), 1, 1));
    }
    if (ring.isNull())
        return std::nullopt;
    return ring;
}

// Accepts red from 237 up, green 200 to 232 and blue 95 to 155. There is no minimum run as in
// highlightRing(), so a single matching pixel widens the box; keep `area` close to the text.
std::optional<QRect> paneWordFill(const QImage& shot, const QRect& area) {
    auto fill = [](QRgb c) {
        return near(qRed(c), 249, 12) && near(qGreen(c), 216, 16) && near(qBlue(c), 125, 30);
    };
    QRect box;
    const QRect clipped = area.intersected(shot.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (fill(shot.pixel(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    if (box.isNull())
        return std::nullopt;
    return box;
}

int litPixels(const QImage& shot, const QRect& area) {
    int lit = 0;
    const QRect clipped = area.intersected(shot.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (qGray(shot.pixel(x, y)) > 16)
                ++lit;
    return lit;
}

int changedPixels(const QImage& before, const QImage& after, const QRect& area) {
    int changed = 0;
    // Clipped to both images, so shots of different sizes are compared only where they overlap.
    const QRect clipped = area.intersected(after.rect()).intersected(before.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                ++changed;
    return changed;
}

namespace {
// The entry counts as heard to its end, since wordsHeard equals wordCount. The start time is
// written in UTC.
QJsonObject selectionEntry(const QString& id, const QString& text, int words, double seconds,
                           int secondsAgo) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("startedAt"),
             QDateTime::currentDateTimeUtc().addSecs(-secondsAgo).toString(Qt::ISODate)},
            {QStringLiteral("kind"), QStringLiteral("selection")},
            {QStringLiteral("characterCount"), int(text.size())},
            {QStringLiteral("wordCount"), words},
            {QStringLiteral("wordsHeard"), words},
            {QStringLiteral("duration"), seconds},
            {QStringLiteral("engine"), QStringLiteral("apple")},
            {QStringLiteral("snippet"), text},
            {QStringLiteral("rereadText"), text}};
}

bool writeHistory(RunningApp& app, const QJsonArray& entries) {
    QFile history(app.dataFolder() + QStringLiteral("/reading-history.json"));
    // Replaces an existing history. QFile creates the file but not its folder, so the data folder
    // has to exist or the result is false.
    if (!history.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("version"), 1},
                                                       {QStringLiteral("days"), QJsonArray{}},
                                                       {QStringLiteral("entries"), entries}})
                                 .toJson();
    return history.write(bytes) == bytes.size();
}
}  // namespace

bool writeOneSelectionRead(RunningApp& app, const QString& id, const QString& text, int words,
                           double seconds) {
    return writeHistory(app, QJsonArray{selectionEntry(id, text, words, seconds, 60)});
}

bool writeSelectionReads(RunningApp& app, const QStringList& texts) {
    QJsonArray entries;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Words are the parts between spaces, with repeated spaces ignored, and each is given 0.4
        // seconds: ten words last 4 seconds. The third text (i = 2) started 180 seconds ago.
        const int words = int(texts[i].split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
        entries.append(selectionEntry(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                      texts[i], words, words * 0.4, int(60 * (i + 1))));
    }
    return writeHistory(app, entries);
}

std::optional<QRect> trayMenu(RunningApp& app) {
    // The menu is recognised by its geometry, not its title: taller than 200, starting above y =
    // 40 and reaching at least x = 1228. A menu at x = 1000 with width 280 ends at 1279 and
    // matches; a card from 440 to 839 does not.
    for (const auto& [title, frame] : app.windows())
        if (frame.height() > 200 && frame.top() < 40 && frame.right() >= kTrayIcon.x() - 40)
            return frame;
    return std::nullopt;
}

std::optional<QRect> openTrayMenu(RunningApp& app) {
    xdotool({"mousemove", QString::number(kTrayIcon.x()), QString::number(kTrayIcon.y()), "click",
             "1"});
    std::optional<QRect> menu;
    waitUntil([&] { return (menu = trayMenu(app)).has_value(); }, 5000);
    return menu;
}

namespace {
// Sends all keys in one xdotool call: two steps down become "key Down Down Return", and zero steps
// send only Return. The menu has to be open already, as the keys go to whatever has the keyboard.
void chooseWith(const QString& key, int steps) {
    QStringList keys{QStringLiteral("key")};
    for (int i = 0; i < steps; ++i) keys << key;
    keys << QStringLiteral("Return");
    xdotool(keys);
}
}  // namespace

void chooseFromTheTop(int steps) {
    chooseWith(QStringLiteral("Down"), steps);
}

void chooseFromTheEnd(int steps) {
    chooseWith(QStringLiteral("Up"), steps);
}

std::optional<QRect> waitForWindow(RunningApp& app, const QString& text, int timeoutMs) {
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

// The script takes the process id and the name by position, so the options have to come after
// them.
QStringList accessibleArguments(RunningApp& app, const QString& name, const QStringList& options) {
    return QStringList{QStringLiteral(ZETO_SOURCE_DIR "/tests/app/desktop/press_accessible.py"),
                       QString::number(app.pid()), name} +
           options;
}

bool pressAccessible(RunningApp& app, const QString& name, const QStringList& options) {
    const QStringList arguments = accessibleArguments(app, name, options);
    // The script is repeated until it exits with 0, so an element that appears late is still
    // pressed, and the first success ends the repeats.
    return waitUntil([&] { return run(QStringLiteral("/usr/bin/python3"), arguments).has_value(); },
                     10000);
}

bool clickAccessible(RunningApp& app, const QString& name, const QStringList& options,
                     const QString& button) {
    const QStringList arguments = accessibleArguments(app, name, options)
                                  << QStringLiteral("--where");
    QStringList centre;
    if (!waitUntil(
            [&] {
                // A failed run becomes an empty list and is tried again; only an answer of exactly
                // two fields is taken as a position.
                centre =
                    QString::fromLatin1(
                        run(QStringLiteral("/usr/bin/python3"), arguments).value_or(QByteArray()))
                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
                return centre.size() == 2;
            },
            10000))
        return false;
    // The second field still carries the line's newline, because the split is at spaces only. The
    // true returned below means the click was sent, not that the application reacted, so callers
    // wait for its effect themselves.
    xdotool({"mousemove", centre[0].trimmed(), centre[1].trimmed()});
    xdotool({"click", button});
    return true;
}

}  // namespace zeto::test
