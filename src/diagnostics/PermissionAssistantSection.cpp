/*
 * Tests the logic behind the permission assistant on made-up windows, rectangles and times,
 * without showing the assistant itself. The groups follow its work: which settings program to
 * open, how its window is found in the window list, where the panel docks beside it, what can be
 * dragged from the panel, and when the assistant moves on or closes. Each group prints one line
 * per check and folds the results into one flag, so a failed check does not stop the later ones.
 * Two groups reach outside the process's own data: one looks up installed programs, the other
 * writes to a named pasteboard and releases it at the end.
 */
#include "diagnostics/PermissionAssistantSection.h"

#include <QStandardPaths>
#include <cmath>

#include "diagnostics/ConsoleOutput.h"
#include "permissions/DesktopSettings.h"
#include "permissions/OnScreenWindow.h"
#include "permissions/PermissionAssistantDocking.h"
#include "permissions/PermissionAssistantMachine.h"
#include "permissions/PermissionDragSourceView.h"
#include "permissions/PermissionKind.h"
#include "platform/pasteboard/NamedPasteboard.h"
#include "platform/x11/WindowList.h"

namespace zeto {
namespace {

using namespace PermissionAssistantDocking;
using Machine = PermissionAssistantMachine;

// The defaults describe an ordinary window: layer 0, opaque, without a title. A check then changes
// only the property it is about.
OnScreenWindow window(std::int32_t pid, const QString& owner, QRectF bounds, int layer = 0,
                      double alpha = 1.0, bool titled = false) {
    OnScreenWindow w;
    w.ownerPID = pid;
    w.ownerName = owner;
    w.bounds = bounds;
    w.layer = layer;
    w.alpha = alpha;
    w.hasTitle = titled;
    return w;
}

bool is(const Machine::Phase& phase, Machine::Stage stage) {
    return phase.stage == stage;
}

// The outcome counts only together with the finished stage, so a phase that is still running never
// matches.
bool finishedAs(const Machine::Phase& phase, Machine::Outcome outcome) {
    return phase.stage == Machine::Stage::finished && phase.outcome == outcome;
}

}  // namespace

// Hands the result back unchanged so that callers can print and accumulate in one statement. Both
// prefixes are equally wide, which keeps the labels aligned.
bool permissionCheckLine(const QString& label, bool passed) {
    printLine((passed ? QStringLiteral("  ok   ") : QStringLiteral("  FAIL ")) + label);
    return passed;
}

// What the assistant and the setup open: the desktop's settings program at the kind's page.
bool checkPermissionSettingsURLs() {
    using DesktopSettings::Command;
    bool ok = permissionCheckLine(
        QStringLiteral("Screen Recording has no settings page on X11: nothing is opened"),
        DesktopSettings::pages(PermissionKind::screenRecording).isEmpty() &&
            !DesktopSettings::command(PermissionKind::screenRecording));
    // value(0) and value(1) give a default Command when the list is shorter, so a missing page
    // fails the comparison instead of reading past the end.
    const QList<Command> pages = DesktopSettings::pages(PermissionKind::accessibility);
    ok &= permissionCheckLine(
        QStringLiteral("Accessibility opens its own page in GNOME's and Plasma's settings"),
        pages.value(0) == Command{QStringLiteral("gnome-control-center"),
                                  {QStringLiteral("universal-access")}} &&
            pages.value(1) ==
                Command{QStringLiteral("systemsettings"), {QStringLiteral("kcm_access")}});
    // The installed program that opens, if any: the first of those pages found, by its path.
    std::optional<Command> first;
    // The expected command is worked out from the programs on this machine. Where neither is
    // installed, first stays empty and the check passes only if command is empty too.
    for (const Command& page : pages) {
        const QString path = QStandardPaths::findExecutable(page.program);
        if (!path.isEmpty()) {
            first = Command{path, page.arguments};
            break;
        }
    }
    ok &= permissionCheckLine(QStringLiteral("the page opened is the first installed program's"),
                              DesktopSettings::command(PermissionKind::accessibility) == first);
    return ok;
}

bool checkSettingsWindowFinder() {
    const QString localizedName = QStringLiteral(u"הגדרות המערכת");
    const OnScreenWindow finder = window(100, QStringLiteral("Finder"), {0, 0, 900, 600});
    const OnScreenWindow localized = window(501, localizedName, {300, 120, 715, 640});
    const OnScreenWindow english =
        window(777, QStringLiteral("System Settings"), {10, 10, 700, 500});
    // This window and the two after it have the settings program's PID, and each is unfit for one
    // reason: a layer of 101, a size of 260 by 180, or an alpha of 0. They are listed ahead of the
    // main window below, so accepting one of them would return the wrong bounds.
    const OnScreenWindow menu = window(501, localizedName, {0, 0, 800, 400}, 101);
    const OnScreenWindow small = window(501, localizedName, {400, 200, 260, 180});
    const OnScreenWindow invisible =
        window(501, QStringLiteral("System Settings"), {0, 0, 800, 600}, 0, 0.0);
    const QSet<std::int32_t> pids{501};

    bool ok = permissionCheckLine(
        QStringLiteral("finds the desktop's settings by PID, under a localized owner name"),
        OnScreenWindow::settingsWindow({finder, localized}, pids) == localized.bounds);
    ok &= permissionCheckLine(
        QStringLiteral("skips its sheets, menus and invisible windows for the main window"),
        OnScreenWindow::settingsWindow({menu, small, invisible, localized}, pids) ==
            localized.bounds);
    // With an empty PID set, only the owner name can identify the window.
    ok &= permissionCheckLine(
        QStringLiteral("falls back to the owner name when the PID is not known"),
        OnScreenWindow::settingsWindow({finder, english}, {}) == english.bounds);
    ok &=
        permissionCheckLine(QStringLiteral("nothing when the desktop's settings are not on screen"),
                            !OnScreenWindow::settingsWindow({finder}, pids));
    // The English window matches by name alone, as 777 is not in the set, and the localized one by
    // PID. The first in the list still wins, so a PID match is not preferred over a name match
    // further forward.
    ok &= permissionCheckLine(
        QStringLiteral("the frontmost of two is chosen"),
        OnScreenWindow::settingsWindow({english, localized}, pids) == english.bounds);
    // The flip takes the rectangle's y and height from the screen height: 1000 - 50 - 300 = 650.
    // Applied again, 1000 - 650 - 300 = 50 gives back the start.
    const QRectF flipped = dockPanel({100, 50, 400, 300}, 1000);
    ok &= permissionCheckLine(QStringLiteral(u"window list → screen coordinates flip"),
                              flipped == QRectF(100, 650, 400, 300));
    ok &= permissionCheckLine(QStringLiteral("the flip is self-inverse"),
                              dockPanel(flipped, 1000) == QRectF(100, 50, 400, 300));

    using namespace x11::WindowListKeys;
    // The entry has no key for a title; parsing must still succeed and leave hasTitle false.
    const QVariantMap entry{
        {QString::fromLatin1(ownerPID), 42},
        {QString::fromLatin1(ownerName), QStringLiteral("System Settings")},
        {QString::fromLatin1(layer), 0},
        {QString::fromLatin1(alpha), 1.0},
        {QString::fromLatin1(bounds), QVariantMap{{QStringLiteral("X"), 1},
                                                  {QStringLiteral("Y"), 2},
                                                  {QStringLiteral("Width"), 3},
                                                  {QStringLiteral("Height"), 4}}}};
    const std::optional<OnScreenWindow> parsed = OnScreenWindow::parse(entry);
    ok &= permissionCheckLine(QStringLiteral("parses a window-list entry without a title"),
                              parsed && parsed->ownerPID == 42 &&
                                  parsed->bounds == QRectF(1, 2, 3, 4) && !parsed->hasTitle);
    return ok;
}

// These rectangles have y counting upwards, so QRectF::bottom(), which is y plus height, is the
// edge that appears at the top of the screen.
bool checkAssistantDocking() {
    const QSizeF size(288, 220);
    const QRectF visible(0, 0, 1440, 875);
    bool ok = true;

    // The window ends at x 1075, so the panel spans 1087 to 1375 and fits within 1440. Its upper
    // edge is at 760 - 96 = 664.
    const QRectF roomy(360, 120, 715, 640);
    const QRectF right = dockFrame(roomy, size, visible);
    ok &= permissionCheckLine(QStringLiteral("docks to the right of the window, with a gap"),
                              right.left() == roomy.right() + 12);
    ok &=
        permissionCheckLine(QStringLiteral("its top sits level with the list, below the title bar"),
                            right.bottom() == roomy.bottom() - 96);
    // The side is derived from the two rectangles alone, so it has to agree with where dockFrame
    // put the panel. The half pixel absorbs rounding.
    ok &= permissionCheckLine(QStringLiteral("right dock reports its side"),
                              right.left() >= roomy.right() - 0.5 &&
                                  dockSide(right, roomy) == PermissionAssistantDock::rightOfWindow);

    // The window ends at 1415, and a gap of 12 plus a panel of 288 would reach 1715. On the left
    // the panel spans 400 to 688 instead.
    const QRectF atRight(700, 120, 715, 640);
    const QRectF left = dockFrame(atRight, size, visible);
    ok &= permissionCheckLine(QStringLiteral("docks to the left when the right has no room"),
                              left.right() == atRight.left() - 12);
    ok &= permissionCheckLine(QStringLiteral("left dock reports its side"),
                              left.left() < atRight.right() - 0.5 &&
                                  left.right() <= atRight.left() + 0.5 &&
                                  dockSide(left, atRight) == PermissionAssistantDock::leftOfWindow);

    // The window fills the whole visible frame, so there is no room on either side and the panel
    // goes inside, ending at 1440 - 16 = 1424.
    const QRectF over = dockFrame(visible, size, visible);
    ok &= permissionCheckLine(
        QStringLiteral("overlays the window's corner when neither side has room"),
        visible.contains(over) && over.right() == visible.right() - 16);
    ok &= permissionCheckLine(QStringLiteral("overlay reports its side"),
                              !(over.left() >= visible.right() - 0.5) &&
                                  !(over.right() <= visible.left() + 0.5) &&
                                  dockSide(over, visible) == PermissionAssistantDock::overWindow);

    // This window's upper edge is at 1200, so the usual offset would put the panel's edge at 1104,
    // above the frame's 875. The result has to be pulled back inside.
    ok &=
        permissionCheckLine(QStringLiteral("never leaves the visible frame"),
                            visible.contains(dockFrame(QRectF(100, 800, 715, 400), size, visible)));
    // Without a window the panel ends 40 short of the right edge, at 1400, and is centred
    // vertically to within half a pixel.
    const QRectF fallback = dockFrame(std::nullopt, size, visible);
    ok &= permissionCheckLine(QStringLiteral("falls back to centre-right of the screen"),
                              fallback.right() == visible.right() - 40 &&
                                  std::abs(fallback.center().y() - visible.center().y()) < 0.5);
    // Each pair is a screen's full frame followed by its visible one. The window lies wholly on
    // the second screen, at negative x, and the answer must be that screen's visible frame, 1050
    // high rather than 1080.
    const QList<ScreenFrames> screens{{{0, 0, 1440, 875}, {0, 0, 1440, 850}},
                                      {{-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1050}}};
    ok &= permissionCheckLine(QStringLiteral("uses the screen the window is on"),
                              visibleFrameForWindow(QRectF(-1500, 200, 715, 640), screens) ==
                                  QRectF(-1920, 0, 1920, 1050));
    return ok;
}

bool checkAppDragSource() {
    // The path does not end in an app bundle, so no URL may be offered.
    bool ok = permissionCheckLine(QStringLiteral("no drag from the unbundled executable"),
                                  !PermissionDragSourceView::offeredBundleURL(
                                      QUrl::fromLocalFile(QStringLiteral("/tmp/x/.build/debug"))));
    const QUrl bundle = QUrl::fromLocalFile(QStringLiteral("/Applications/ZetoReader.app/"));
    ok &= permissionCheckLine(QStringLiteral("drags the app bundle when running from one"),
                              PermissionDragSourceView::offeredBundleURL(bundle) == bundle);
    ok &= permissionCheckLine(
        QStringLiteral("offers copy, link and generic, never move or delete"),
        PermissionDragSourceView::sourceOperations(true) ==
            (DragOperation::copy | DragOperation::link | DragOperation::generic));

    const QString name = QStringLiteral("app.zetoreader.selftest.permission-drag");
    // The board has the test's own name and is emptied first, so what an earlier run left there
    // cannot satisfy the checks.
    NamedPasteboard& board = NamedPasteboard::withName(name);
    board.clearContents();
    const bool wrote = board.writeObjects(*PermissionDragSourceView::dragData(bundle));
    ok &=
        permissionCheckLine(QStringLiteral("the drag writes a file URL, as a file manager's does"),
                            wrote && board.types().contains(NamedPasteboard::fileURLType));
    // Both sides are normalized, so spelling differences in the path segments do not count.
    const QList<QUrl> read = board.readURLs(true);
    ok &= permissionCheckLine(
        QStringLiteral("a file drop reads back exactly the app bundle"),
        read.size() == 1 && read.first().adjusted(QUrl::NormalizePathSegments) ==
                                bundle.adjusted(QUrl::NormalizePathSegments));
    // A missing text becomes an empty QUrl and a malformed one is refused by strict parsing. Both
    // are invalid, so both fail the same check.
    const std::optional<QString> text = board.string(NamedPasteboard::fileURLType);
    const QUrl parsed = text ? QUrl(*text, QUrl::StrictMode) : QUrl();
    ok &= permissionCheckLine(QStringLiteral("the file-URL representation is the bundle's URL"),
                              parsed.isValid() && parsed.path() == bundle.path());
    NamedPasteboard::releaseGlobally(name);
    return ok;
}

bool checkAssistantMachine() {
    using Stage = Machine::Stage;
    using Outcome = Machine::Outcome;
    bool ok = true;

    // The machine takes its start time and whether the live signal was already on. Each step then
    // takes the grant, the live signal, whether the settings window is on screen, and the current
    // time. Time is an argument, so no check has to wait.
    Machine grant(0, false);
    ok &= permissionCheckLine(QStringLiteral("waits while nothing has changed"),
                              is(grant.step(false, false, true, 1), Stage::waiting));
    ok &= permissionCheckLine(QStringLiteral("a grant shows success first"),
                              is(grant.step(true, false, true, 2), Stage::granted));
    // Granted at 2, success still shows at 3.5 and has ended at 3.6, which puts the hold between
    // 1.5 and 1.6.
    ok &= permissionCheckLine(QStringLiteral("success holds"),
                              is(grant.step(true, false, true, 3.5), Stage::granted));
    ok &= permissionCheckLine(QStringLiteral("then closes as granted"),
                              finishedAs(grant.step(true, false, true, 3.6), Outcome::granted));
    // Every input is reversed and the time is past the timeout, yet the first outcome must remain.
    ok &= permissionCheckLine(QStringLiteral("a finished machine stays finished"),
                              finishedAs(grant.step(false, true, false, 400), Outcome::granted));

    // The live signal comes on while the grant still reads false, and that combination calls for a
    // restart. The following steps turn the signal off again to show that the offer does not go
    // away with it.
    Machine restart(0, false);
    ok &= permissionCheckLine(QStringLiteral(u"Screen Recording switched on but cached → restart"),
                              is(restart.step(false, true, true, 1), Stage::needsRestart));
    restart.step(false, false, true, 2);
    ok &= permissionCheckLine(QStringLiteral("restart is sticky"),
                              is(restart.step(false, false, true, 3), Stage::needsRestart));
    ok &= permissionCheckLine(QStringLiteral("a real grant after the restart offer still succeeds"),
                              is(restart.step(true, false, true, 4), Stage::granted));

    // Only a signal that comes on after the start says something has changed; here it was on from
    // the beginning, so the machine keeps waiting.
    Machine alreadyLive(0, true);
    ok &= permissionCheckLine(QStringLiteral("a live signal already on at the start is ignored"),
                              is(alreadyLive.step(false, true, true, 1), Stage::waiting));

    // Seen at 1 and gone from 2, the window has been missing for 1.9 at the last step, which is
    // still within the grace.
    Machine brief(0, false);
    brief.step(false, false, true, 1);
    brief.step(false, false, false, 2);
    ok &= permissionCheckLine(QStringLiteral("the desktop's settings briefly gone: keeps waiting"),
                              is(brief.step(false, false, false, 3.9), Stage::waiting));

    // The state is set directly instead of being reached by steps, which places the check exactly
    // on the boundary: gone since 2.0 and asked at 4.0, a full 2.0 later, the machine closes.
    Machine gone;
    gone.startedAt = 0;
    gone.liveSignalAtStart = false;
    gone.settingsSeen = true;
    gone.settingsGoneSince = 2.0;
    ok &= permissionCheckLine(
        QStringLiteral("the desktop's settings gone past the grace: closes"),
        finishedAs(gone.step(false, false, false, 4.0), Outcome::settingsClosed));

    // The settings window was never seen, so its absence does not start the grace, and the machine
    // still waits at 299. The timeout includes its limit: it ends at exactly 300 after the start.
    Machine neverSeen(0, false);
    neverSeen.step(false, false, false, 10);
    ok &= permissionCheckLine(
        QStringLiteral("never found the desktop's settings: stays up at the fallback"),
        is(neverSeen.step(false, false, false, 299), Stage::waiting));
    ok &= permissionCheckLine(
        QStringLiteral("times out"),
        finishedAs(neverSeen.step(false, false, false, 300), Outcome::timedOut));

    // Cancelling finishes the machine at once, without a step, and a later grant does not replace
    // the outcome.
    Machine cancelled(0, false);
    cancelled.cancel();
    ok &= permissionCheckLine(QStringLiteral("cancel closes it"),
                              finishedAs(cancelled.phase, Outcome::cancelled));
    ok &= permissionCheckLine(QStringLiteral("a grant after cancel changes nothing"),
                              finishedAs(cancelled.step(true, false, true, 1), Outcome::cancelled));
    return ok;
}

bool checkLiveSignal() {
    const QRectF b(0, 0, 400, 300);
    // The first four windows are each excluded for one reason: the process's own PID, a system
    // owner name, a layer of 24, or no title. The last differs from the untitled one in its title
    // alone, so the title is what makes the second check come out the other way.
    const OnScreenWindow own = window(10, QStringLiteral("ZetoReader"), b, 0, 1, true);
    const OnScreenWindow dock = window(20, QStringLiteral("Dock"), b, 0, 1, true);
    const OnScreenWindow above = window(30, QStringLiteral("Safari"), b, 24, 1, true);
    const OnScreenWindow untitled = window(40, QStringLiteral("Safari"), b, 0, 1, false);
    const OnScreenWindow titled = window(40, QStringLiteral("Safari"), b, 0, 1, true);
    bool ok = permissionCheckLine(QStringLiteral("own, system and untitled windows say nothing"),
                                  !hasForeignWindowOnScreen({own, dock, above, untitled}, 10));
    // The own window stands first in the list and must not end the search before the foreign one
    // is reached.
    ok &= permissionCheckLine(QStringLiteral("another app's titled window is the live signal"),
                              hasForeignWindowOnScreen({own, titled}, 10));
    return ok;
}

bool runPermissionAssistantSection() {
    printLine(QString());
    printLine(QStringLiteral(u"── Permission assistant ") + QString(31, QChar(0x2500)));
    // Every group runs, whatever the earlier ones found.
    bool ok = checkPermissionSettingsURLs();
    // &= evaluates the call on its right even when ok is already false, which && would not do.
    ok &= checkSettingsWindowFinder();
    ok &= checkAssistantDocking();
    ok &= checkAppDragSource();
    ok &= checkAssistantMachine();
    ok &= checkLiveSignal();
    return ok;
}

}  // namespace zeto
