// Floating panels, status toasts, the tray menu and its icons.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWindow>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "platform/announce/fake/RecordingAnnouncer.h"
#include "player/PanelBackgroundView.h"
#include "player/StatusHUD.h"
#include "player/TrayController.h"
#include "support/ScopedLogSink.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// The shared language is saved at construction and restored in TearDown, and use() can switch it
// in the middle of a test. Toasts and Menu override SetUp and call this one first, so that what
// they construct starts out in English.
struct Language : ::testing::Test {
    AppLanguage saved = Localization::shared().language;
    void use(AppLanguage language) { Localization::shared().language = language; }
    void SetUp() override { use(AppLanguage::english); }
    void TearDown() override { use(saved); }
};

// Content whose preferred size the test controls. grow() needs updateGeometry(), because changing
// the hint alone tells the parent nothing and the panel would keep its old size.
struct Sized : QWidget {
    QSize hint;
    explicit Sized(QSize s) : hint(s) {}
    QSize sizeHint() const override { return hint; }
    void grow(QSize s) {
        hint = s;
        updateGeometry();
    }
};

}  // namespace

TEST(FloatingPanelHost, FitsToItsContentOnlyWhenThatHasASize) {
    FloatingPanelHost empty(new Sized({0, 40}), false);
    const QSize before = empty.panel()->size();
    // A width of 0 makes the hint unusable even though the height is 40, so fit() refuses and the
    // panel keeps the size it had.
    EXPECT_FALSE(empty.fit());
    EXPECT_EQ(empty.panel()->size(), before);

    auto* content = new Sized({120, 40});
    FloatingPanelHost host(content, false);
    EXPECT_EQ(host.panel()->size(), QSize(120, 40)) << "sized at creation";
    // fit() returns true only when it changed the size. False therefore means either that the
    // content has no usable size, as above, or that the panel already fits.
    EXPECT_FALSE(host.fit()) << "nothing changed since";
    int resizes = 0;
    host.onResize() = [&] { ++resizes; };
    content->grow({200, 50});
    // The new hint reaches the host through the event loop, so the resize comes on a later turn
    // without a call to fit().
    ASSERT_TRUE(test::waitUntil([&] { return resizes == 1; }));
    EXPECT_EQ(host.panel()->size(), QSize(200, 50));
}

TEST(FloatingPanelHost, FadesByGenerationAndNeverTakesFocus) {
    FloatingPanelHost host(new Sized({100, 30}), false);
    FloatingPanel* panel = host.panel();
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));

    host.hide();
    // The generation marks which show or hide is the current one. A hide that has nothing to do
    // must not advance it.
    EXPECT_EQ(host.generation(), 0) << "hiding a hidden panel does nothing";
    host.show();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->ignoresMouseEvents()) << "made to take clicks while shown";
    host.hide();
    EXPECT_TRUE(panel->ignoresMouseEvents()) << "a fading panel never takes clicks";
    // Showing again takes over from the fade that is running. When that fade ends it has to notice
    // that it is no longer current, or it would hide a panel that was just asked for.
    host.show();  // during the fade
    QElapsedTimer clock;
    clock.start();
    // The condition looks only at the clock, so this simply keeps the event loop running for 400
    // ms. The check means something only as long as a fade takes less time than that.
    test::waitUntil([&] { return clock.elapsed() > 400; });
    EXPECT_TRUE(panel->isVisible()) << "the overtaken fade left the panel up";
    EXPECT_DOUBLE_EQ(panel->windowOpacity(), 1.0);

    // The second argument decides whether clicks pass through the panel while it is shown. The
    // host above was made with false and takes them.
    FloatingPanelHost toast(new Sized({100, 30}), true);
    toast.show();
    EXPECT_TRUE(toast.panel()->ignoresMouseEvents()) << "clicks pass through a toast";
}

TEST(FloatingPanelHost, AReleasedHostStillOrdersItsPanelOut) {
    auto host = std::make_unique<FloatingPanelHost>(new Sized({100, 30}), false);
    host->show();
    // A QPointer becomes null when the panel is deleted, so the wait below can accept either
    // ending, hidden or gone, without touching freed memory.
    QPointer<FloatingPanel> panel = host->panel();
    host->hide();
    host.reset();
    ASSERT_FALSE(panel.isNull()) << "the fade keeps the panel";
    ASSERT_TRUE(test::waitUntil([&] { return panel.isNull() || !panel->isVisible(); }, 1500));
}

TEST(PanelBackgroundView, ReducedTransparencyGivesAnOpaqueSurfaceAndKeepsTheContent) {
    appearance::AppearanceState state = ZRAppearance::shared().state();
    state.reduceTransparency = true;
    ScopedAppearance opaque(state);
    PanelBackgroundView background(18);
    auto* content = new QLabel(QStringLiteral("x"), background.contentHost());
    EXPECT_TRUE(qobject_cast<OpaquePanelSurface*>(background.surface()));
    state.reduceTransparency = false;
    // Changing the shared state replaces the surface at once, with no turn of the event loop in
    // between. The content host moves to the new surface, so widgets placed in it keep their
    // parent and survive the change.
    ZRAppearance::shared().setState(state);
    EXPECT_TRUE(qobject_cast<MaterialPanelSurface*>(background.surface()));
    EXPECT_EQ(content->parentWidget(), background.contentHost());
    EXPECT_EQ(background.contentHost()->parentWidget(), background.surface());
    // Two radii are kept: the applied one follows this call to 36, while the one given at
    // construction stays 18.
    background.applyCornerRadius(36);
    EXPECT_EQ(background.appliedCornerRadius(), 36);
    EXPECT_EQ(background.cornerRadius(), 18) << "a rebuild re-applies the radius it was made with";
}

namespace {

// The HUD owns the announcer and the raw pointer borrows it to read what was announced, so it must
// not be used once `hud` is gone.
struct Toasts : Language {
    announce::RecordingAnnouncer* announcer = nullptr;
    std::unique_ptr<StatusHUD> hud;
    void SetUp() override {
        Language::SetUp();
        auto recording = std::make_unique<announce::RecordingAnnouncer>();
        announcer = recording.get();
        hud = std::make_unique<StatusHUD>(std::move(recording));
    }
    // Reads the text from the widget on show, not from the model, so it includes a direction mark
    // put in front of the message. An empty result can also mean that the panel's root is no toast
    // view.
    QString shownText() {
        auto* view = qobject_cast<StatusToastView*>(hud->host().host()->root());
        return view ? view->toast()->messageText()->text() : QString();
    }
};

}  // namespace

TEST_F(Toasts, AToastStaysForItsDurationUnlessANewerOneReplacedIt) {
    hud->show(QStringLiteral("A"), ZRStatusKind::working, 3);
    // Each new toast raises the generation by one: A has `a`, B has a + 1 and C has a + 2. A
    // toast's time running out is played by calling hideIfCurrent() with its number, which hides
    // the panel only if no newer toast has come since.
    const auto a = hud->generation();
    hud->show(QStringLiteral("B"), ZRStatusKind::success, 3);
    EXPECT_TRUE(shownText().startsWith(QStringLiteral("B")));
    hud->hideIfCurrent(a);  // A's time runs out
    EXPECT_TRUE(hud->host().panel()->isVisible()) << "B owns the panel";
    hud->present(QStringLiteral("C"), ZRStatusKind::warning);
    // B's number is out of date once C is up. C came through present(), which sets no duration, so
    // it has no time of its own to run out.
    hud->hideIfCurrent(a + 1);  // B's time runs out
    EXPECT_TRUE(hud->host().panel()->isVisible()) << "a lasting toast stays until replaced";

    QElapsedTimer clock;
    // The clock starts before show(), so the measured time covers the whole 0.3 seconds of the
    // toast.
    clock.start();
    hud->show(QStringLiteral("D"), ZRStatusKind::idle, 0.3);
    ASSERT_TRUE(test::waitUntil([&] { return !hud->host().panel()->isVisible(); }, 3000));
    EXPECT_GE(clock.elapsed(), 300) << "shown for its duration";
}

TEST_F(Toasts, AnnouncementsAndTheHebrewMark) {
    hud->present(QString(), ZRStatusKind::idle);
    EXPECT_TRUE(announcer->announcements.isEmpty());
    EXPECT_TRUE(hud->host().panel()->isVisible()) << "an empty message still shows";
    use(AppLanguage::hebrew);
    hud->present(QStringLiteral("שלום"), ZRStatusKind::success);
    // U+200F is the right-to-left mark. It goes in front of the displayed text only; the
    // announcement below carries the message without it.
    EXPECT_TRUE(shownText().startsWith(QChar(0x200F)));
    // The count is one and not two because the empty message before it was shown without being
    // announced.
    ASSERT_EQ(announcer->announcements.size(), 1);
    EXPECT_EQ(announcer->announcements[0].text, QStringLiteral("שלום"));
    EXPECT_EQ(announcer->announcements[0].priority, announce::Priority::high);
}

TEST_F(Toasts, CentredTwentyPointsBelowTheTopAndReCentredWhenItGrows) {
    hud->present(QStringLiteral("short"), ZRStatusKind::idle);
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // The available geometry leaves out the desktop's own bars, so the 20 points are measured from
    // below a top bar. QRect::center() rounds to whole pixels, hence the tolerance of one.
    const auto check = [&] {
        const QRect frame = hud->host().panel()->geometry();
        EXPECT_EQ(frame.top(), visible.top() + 20);
        EXPECT_LE(std::abs(frame.center().x() - visible.center().x()), 1);
    };
    check();
    const int width = hud->host().panel()->width();
    hud->present(QStringLiteral("a much longer message that makes the toast grow wider"),
                 ZRStatusKind::idle);
    // The panel grows on a later turn. The second check would pass on the old frame if it ran
    // before then.
    ASSERT_TRUE(test::waitUntil([&] { return hud->host().panel()->width() > width; }));
    check();
    EXPECT_LE(hud->host().panel()->width(), 460);
}

// A toast is as wide as its message on one line, up to 460 points, and wraps only beyond that.
TEST_F(Toasts, AMessageKeepsItsOneLineUpToTheWidestToast) {
    QWidget* panel = hud->host().panel();
    // The panel takes its content's size on a later turn.
    const auto presented = [&](const QString& message) {
        const QSize before = panel->size();
        hud->present(message, ZRStatusKind::idle);
        // A change of size is the sign that the new message has been laid out. Two messages in a
        // row must therefore differ in size, or this runs into its time limit and returns false.
        return test::waitUntil([&] { return panel->size() != before; });
    };
    ASSERT_TRUE(presented(QStringLiteral("Saved")));
    // The height of a message that surely fits on one line is the measure for the others: a taller
    // panel means that the text wrapped.
    const int oneLine = panel->height();
    struct Case {
        AppLanguage language;
        QString message;
    };
    for (const Case& c :
         {Case{AppLanguage::english, QStringLiteral(u"Saved audio to “heard.mp3”")},
          Case{AppLanguage::english,
               QStringLiteral("Nothing selected. Select text with the mouse first.")},
          Case{AppLanguage::hebrew, QStringLiteral(u"ספר השמע „sample.mp3” נשמר")},
          Case{AppLanguage::hebrew, QStringLiteral(u"לא סומן דבר. יש לסמן קודם טקסט בעכבר.")}}) {
        use(c.language);
        ASSERT_TRUE(presented(c.message)) << c.message.toStdString();
        // The width of the text is measured in the toast's own font, so the bounds hold whatever
        // font the system supplies. The panel may be up to 80 points wider than the text: a
        // message of 200 points allows a panel of 200 to 280.
        const qreal text =
            QFontMetricsF(panel->findChild<ZRText*>()->font()).horizontalAdvance(c.message);
        EXPECT_EQ(panel->height(), oneLine) << c.message.toStdString() << " wrapped";
        EXPECT_GE(panel->width(), text) << c.message.toStdString();
        EXPECT_LE(panel->width(), text + 80) << c.message.toStdString();
    }
    use(AppLanguage::english);
    ASSERT_TRUE(
        presented(QStringLiteral("The “Read a region” shortcut (Shift+Super+E) clashes "
                                 "with “Translate region”. Change one in Settings.")));
    // Beyond the limit the width stops at exactly 460 and the height grows instead.
    EXPECT_EQ(panel->width(), 460);
    EXPECT_GT(panel->height(), oneLine);
}

namespace {

struct Menu : Language {
    std::unique_ptr<TrayController> menu;
    void SetUp() override {
        Language::SetUp();
        // False builds the controller without a status item, so the menu can be tested on a
        // platform that has no tray.
        menu = std::make_unique<TrayController>(false);
    }
    // Only a separator without text becomes "-". A separator with text is a section heading, such
    // as "Read" or "Documents", and keeps its title. Hidden items are listed too.
    QStringList titles(QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            out << (a->isSeparator() && a->text().isEmpty() ? QStringLiteral("-") : a->text());
        return out;
    }
};

}  // namespace

TEST_F(Menu, BuildsTheWholeMenuWithoutATray) {
    EXPECT_EQ(titles(menu->menu()), (QStringList{"Open ZetoReader",
                                                 "-",
                                                 "Read",
                                                 "Read Full Screen",
                                                 "Read Region…",
                                                 "Translate Region…",
                                                 "Read Selected Text",
                                                 "-",
                                                 "Documents",
                                                 "Open Document…",
                                                 "Recent Documents",
                                                 "Save Reading as Audio…",
                                                 "Library…",
                                                 "-",
                                                 "Playback",
                                                 "Pause",
                                                 "Stop Reading",
                                                 "-",
                                                 "Settings…",
                                                 "Check for Updates…",
                                                 "-",
                                                 "Quit ZetoReader"}));
    EXPECT_FALSE(menu->pauseItem->isEnabled());
    EXPECT_FALSE(menu->stopItem->isEnabled());
    EXPECT_TRUE(menu->exportAudioItem->isEnabled());
    // The item is in the list of titles above and yet hidden, because titles() does not look at
    // visibility.
    EXPECT_FALSE(menu->updatesItem->isVisible());
    menu->setStatusIcon(StatusIcon::reading, QStringLiteral("ZetoReader: reading"));
    EXPECT_TRUE(menu->statusToolTip().isEmpty()) << "no status item, nothing to set";

    QStringList called;
    menu->onReadRegion = [&] { called << "region"; };
    menu->onQuit = [&] { called << "quit"; };
    menu->regionItem->trigger();
    // Quit is reached by its place as the last action, so an item added after it would break this
    // line.
    menu->menu()->actions().last()->trigger();
    menu->onStop = nullptr;
    menu->stopItem->trigger();
    EXPECT_EQ(called, (QStringList{"region", "quit"}));

    // setPaused() takes no argument and reads this flag, so the flag has to be set first for the
    // title to change.
    menu->isPaused = true;
    menu->setPaused();
    EXPECT_EQ(menu->pauseItem->text(), QStringLiteral("Resume"));
}

TEST_F(Menu, ShowsBoundChordsAndKeyPadBadges) {
    // The chord goes to three places: a key property, a modifier property and the title. QMenu
    // draws whatever follows a tab in its shortcut column, so the suffix shows the chord beside
    // the item.
    applyHotkeyEquivalent(Hotkey{14, Hotkey::cmdKey | Hotkey::shiftKey}, menu->regionItem);
    EXPECT_EQ(menu->regionItem->property("keyEquivalent").toString(), QStringLiteral("e"));
    EXPECT_EQ(menu->regionItem->property("keyEquivalentModifierMask").toUInt(), 0x120000u);
    EXPECT_EQ(menu->regionItem->text(), QStringLiteral("Read Region…\tShift+Super+E"));
    // Code 10 has no character to show; the model displays it as "Key10". Both properties are
    // reset and the suffix is removed, so nothing of the earlier Shift+Super+E remains.
    applyHotkeyEquivalent(Hotkey{10, Hotkey::cmdKey}, menu->regionItem);
    EXPECT_EQ(menu->regionItem->property("keyEquivalent").toString(), QString());
    EXPECT_EQ(menu->regionItem->property("keyEquivalentModifierMask").toUInt(), 0u);
    EXPECT_EQ(menu->regionItem->text(), QStringLiteral("Read Region…"));
    // Function keys have no printable character, so they are given as one from Unicode's private
    // use area.
    EXPECT_EQ(hotkeyKeyEquivalent(111), QChar(0xF70F)) << "F12";

    QTemporaryDir sysfs;
    // Imitates an entry of the kernel's USB device folder: a directory per device, with each id in
    // a file of its own that ends in a newline. The ASSERT inside returns from this lambda only,
    // not from the test.
    const auto device = [&](const char* name, const char* vendor, const char* product) {
        QDir(sysfs.path()).mkpath(QString::fromLatin1(name));
        for (const auto& [file, value] : {std::pair{"idVendor", vendor}, {"idProduct", product}}) {
            QFile f(sysfs.path() + "/" + name + "/" + file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(value) + "\n");
        }
    };
    device("1-1", "046d", "c52b");
    // The root is static and so shared by every controller, which is why the last line of the test
    // sets the system path again.
    TrayController::setUsbDeviceRoot(sysfs.path());
    int opened = 0;
    menu->onMenuWillOpen = [&] { ++opened; };
    // Called by hand in place of opening the menu. Each call reads the device folder afresh and
    // runs onMenuWillOpen once, so the three calls in this test give a count of 3.
    menu->menuNeedsUpdate();
    EXPECT_EQ(menu->fullScreenItem->text(), QStringLiteral("Read Full Screen"));
    device("1-2", "0816", "246e");
    menu->menuNeedsUpdate();
    // The badge takes the place of a chord after the tab and is also kept as a property, as the
    // next check shows for the translate item.
    EXPECT_EQ(menu->readSelectionItem->text(), QStringLiteral("Read Selected Text\t4"));
    EXPECT_EQ(menu->translateItem->property("badge").toString(), QStringLiteral("3"));
    QDir(sysfs.path() + "/1-2").removeRecursively();
    menu->menuNeedsUpdate();
    EXPECT_EQ(menu->readSelectionItem->text(), QStringLiteral("Read Selected Text"))
        << "a later opening without the pad removes the badges";
    EXPECT_EQ(opened, 3);
    TrayController::setUsbDeviceRoot(QStringLiteral("/sys/bus/usb/devices"));
}

TEST_F(Menu, RecentDocumentsShowUserTitlesLiterallyWithTheirAlternates) {
    AlternatesMenu* recent = menu->recentDocumentsMenu();
    // With no documents the menu holds one disabled line of explanation, so it does not open
    // empty.
    EXPECT_EQ(titles(recent), QStringList{"No recent documents"});
    EXPECT_FALSE(recent->actions()[0]->isEnabled());

    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    // The first flag says whether the document can be reached and the second whether it is on the
    // shelf. The first title holds an ampersand, a tab and two format markers, each of which could
    // be misread on its way into a menu.
    menu->setRecentDocuments({{a, QStringLiteral("R&D\tnotes %1 %@"), false, false},
                              {b, QStringLiteral("Book"), true, true}});
    QList<QAction*> rows = recent->actions();
    // Two documents take two rows each, the title at 0 and 2 and its alternate at 1 and 3. Three
    // closing rows follow, with the star submenu at 5 and "Clear List" at 6.
    ASSERT_EQ(rows.size(), 7);
    // A single ampersand would mark the next letter as a mnemonic, so it is doubled. A tab would
    // push the rest of the title into the shortcut column, so it becomes a space. The markers %1
    // and %@ have to come through unreplaced.
    EXPECT_EQ(rows[0]->text(), QStringLiteral("R&&D notes %1 %@"));
    EXPECT_EQ(rows[0]->iconText(), QStringLiteral("R&D notes %1 %@")) << "shown as written";
    EXPECT_FALSE(rows[0]->isEnabled()) << "unreachable";
    EXPECT_EQ(rows[1]->text(), QStringLiteral("Add “R&&D notes %1 %@” to Library"));
    EXPECT_EQ(rows[3]->text(), QStringLiteral("Remove “Book” from Library"));
    EXPECT_EQ(rows[5], menu->starInLibraryItem());
    EXPECT_EQ(rows[6]->text(), QStringLiteral("Clear List"));

    // Every tray shows the stars without Alt: one checkable item a document, checked while it is
    // on the shelf.
    ASSERT_TRUE(rows[5]->menu());
    const QList<QAction*> stars = rows[5]->menu()->actions();
    ASSERT_EQ(stars.size(), 2);
    EXPECT_EQ(rows[5]->text(), QStringLiteral("Star in Library"));
    EXPECT_EQ(stars[0]->iconText(), QStringLiteral("R&D notes %1 %@"));
    EXPECT_TRUE(stars[0]->isCheckable());
    EXPECT_FALSE(stars[0]->isChecked());
    EXPECT_TRUE(stars[1]->isChecked());
    EXPECT_TRUE(stars[0]->isEnabled()) << "an unreachable document can still be starred";

    // Starts from the plain state explicitly, so the result does not depend on whether Alt is held
    // while the test runs.
    recent->setShowsAlternates(false);
    EXPECT_TRUE(rows[0]->isVisible());
    EXPECT_FALSE(rows[1]->isVisible());
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    // Pressing Alt swaps each title for its alternate in the same place, by visibility alone; the
    // actions in `rows` stay the same objects.
    QCoreApplication::sendEvent(recent, &alt);
    EXPECT_FALSE(rows[0]->isVisible());
    EXPECT_TRUE(rows[1]->isVisible());
    EXPECT_TRUE(rows[3]->isVisible());
    EXPECT_TRUE(rows[1]->isEnabled()) << "the alternate of an unreachable document works";

    QList<QUuid> opened, starred;
    menu->onOpenRecentDocument = [&](const QUuid& id) { opened << id; };
    menu->onToggleStarRecentDocument = [&](const QUuid& id) { starred << id; };
    // The title of the second document opens it. Starring goes through one closure from both
    // places: rows[1] is the alternate of the first document and stars[1] the submenu item of the
    // second.
    rows[2]->trigger();
    rows[1]->trigger();
    stars[1]->trigger();
    EXPECT_EQ(opened, QList<QUuid>{b});
    EXPECT_EQ(starred, (QList<QUuid>{a, b}));

    // A list rebuilt from inside one of its own items keeps that item until it has returned.
    QPointer<QAction> pressed = stars[0];
    // The handler rebuilds the list while the clicked action is still emitting its signal.
    // Deleting that action on the spot would leave QAction running in freed memory.
    menu->onToggleStarRecentDocument = [&](const QUuid&) {
        menu->setRecentDocuments({{b, QStringLiteral("Book"), true, true}});
    };
    pressed->trigger();
    EXPECT_TRUE(pressed) << "freed inside its own signal";
    // Deferred deletions are delivered by asking for that event type, which shows that the old
    // item was only postponed and does not leak.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pressed);
    // One document takes two rows and the closing rows take three.
    EXPECT_EQ(recent->actions().size(), 5);
}

namespace {

// A development tree whose working directory holds Resources/MenuBar with `files` copied from
// the project's images; the working directory is put back at the end.
class TrayImagesTree {
public:
    // The image lookup goes by the working directory, so the tree becomes the current directory
    // once it is filled. Leaving a name out of `files` is how a test makes an image missing.
    explicit TrayImagesTree(const QStringList& files) : saved_(QDir::currentPath()) {
        const QString folder = root_.path() + QStringLiteral("/Resources/MenuBar");
        QDir().mkpath(folder);
        for (const QString& name : files)
            QFile::copy(QStringLiteral(ZETO_SOURCE_DIR "/resources/menubar/") + name,
                        folder + QLatin1Char('/') + name);
        QDir::setCurrent(root_.path());
    }
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time it is removed.
    ~TrayImagesTree() { QDir::setCurrent(saved_); }
    QString folder() const { return root_.path() + QStringLiteral("/Resources/MenuBar"); }

private:
    QTemporaryDir root_;
    QString saved_;
};

QStringList allTrayImages() {
    QStringList files;
    for (const char* state : {"idle", "preparing", "reading", "paused"})
        files << QStringLiteral("status-%1.png").arg(QLatin1String(state))
              << QStringLiteral("status-%1@2x.png").arg(QLatin1String(state));
    return files;
}

}  // namespace

TEST(StatusIcon, EveryStateHasAnEighteenPointMaskWithTwoScales) {
    TrayImagesTree tree(allTrayImages());
    // The canonical path is compared because the temporary directory may be reached through a
    // symbolic link, which would make two spellings of the same folder differ.
    ASSERT_EQ(trayImagesDirectory().value_or(QString()),
              QFileInfo(tree.folder()).canonicalFilePath())
        << "a working directory with Resources/MenuBar is found without an installed copy";
    for (const StatusIcon state :
         {StatusIcon::idle, StatusIcon::preparing, StatusIcon::reading, StatusIcon::paused}) {
        const auto image = StatusIcons::loadImage(state);
        ASSERT_TRUE(image) << rawValue(state).toStdString();
        EXPECT_TRUE(image->isMask());
        // One picture of 18 points at single and at double scale: 18 and 36 pixels.
        EXPECT_EQ(image->availableSizes(), (QList<QSize>{{18, 18}, {36, 36}}));
    }
}

// A tray that draws the picture as it is (no tint) shows the glyph on a dark panel as well as on
// a light one: a light rim goes round the dark glyph.
TEST(StatusIcon, TheGlyphHasALightRimForDarkPanels) {
    TrayImagesTree tree(allTrayImages());
    const auto icon = StatusIcons::loadImage(StatusIcon::reading);
    ASSERT_TRUE(icon);
    for (const int side : {18, 36}) {
        const QImage picture =
            icon->pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        int dark = 0, light = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Pixels with an alpha below 200 are skipped, so soft edges count neither as glyph
                // nor as rim. Of the rest, lightness under 60 is dark and over 200 is light, and
                // the tones between are left out.
                if (c.alpha() < 200)
                    continue;
                if (c.lightness() < 60)
                    ++dark;
                else if (c.lightness() > 200)
                    ++light;
            }
        EXPECT_GT(dark, 0) << side;
        // More light pixels are asked for than the picture has rows, over 18 or over 36, so a few
        // stray bright pixels do not pass for a rim.
        EXPECT_GT(light, side) << side << ": no light rim round the glyph";
    }
}

TEST(StatusIcon, AMissingDoubleSizeFileLeavesTheStateWithoutAnImage) {
    QStringList files = allTrayImages();
    // The single-size file is still there, but a state needs both scales to have an image at all.
    // The log names the absent file once, and the reading state, whose files are complete, still
    // loads.
    files.removeAll(QStringLiteral("status-paused@2x.png"));
    TrayImagesTree tree(files);
    test::ScopedLogSink log;
    EXPECT_FALSE(StatusIcons::loadImage(StatusIcon::paused));
    EXPECT_EQ(log.count(QStringLiteral("StatusIcon: missing status-paused@2x.png")), 1);
    EXPECT_TRUE(StatusIcons::loadImage(StatusIcon::reading));
}

// Where the folder itself is not installed, the tray would show its text stand-in unannounced.
TEST(StatusIcon, AMissingFolderIsToldAsAMissingImage) {
    QTemporaryDir elsewhere;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    // The test depends on there being no folder to find at all. If one were found, the message
    // about a missing folder could not appear.
    ASSERT_FALSE(trayImagesDirectory()) << "a folder beside the test program";
    test::ScopedLogSink log;
    EXPECT_FALSE(StatusIcons::loadImage(StatusIcon::idle));
    QDir::setCurrent(saved);
    EXPECT_EQ(log.count(QStringLiteral("StatusIcon: missing the MenuBar folder of the resources")),
              1);
}

// In a process of its own: the cache lives for the run.
TEST(StatusIconDeathTest, AMissingImageIsNotLookedForAgain) {
    // In this style the child process runs the test program anew up to the statement below, so it
    // begins with an empty image cache whatever earlier tests have loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, 0 only if three things hold. image() finds nothing
    // at first, it still finds nothing after the file has been added, and loadImage(), which reads
    // the files without the cache, does find it. The last one shows that the added file is good
    // and that the remembered miss is what keeps image() empty.
    EXPECT_EXIT(
        {
            QStringList files = allTrayImages();
            files.removeAll(QStringLiteral("status-idle.png"));
            TrayImagesTree tree(files);
            const bool firstMissing = !StatusIcons::image(StatusIcon::idle);
            QFile::copy(QStringLiteral(ZETO_SOURCE_DIR "/resources/menubar/status-idle.png"),
                        tree.folder() + QStringLiteral("/status-idle.png"));
            const bool stillMissing = !StatusIcons::image(StatusIcon::idle);
            const bool freshLoadFinds = StatusIcons::loadImage(StatusIcon::idle).has_value();
            std::exit(firstMissing && stillMissing && freshLoadFinds ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Menu, WithoutATrayTheUserIsToldOnceHowToReachTheSettings) {
    ASSERT_FALSE(TrayController::hasTrayHost()) << "the test platform has no tray";
    StatusHUD hud(std::make_unique<announce::RecordingAnnouncer>());
    menu->tellIfNoTray(hud);
    EXPECT_TRUE(hud.model().message().startsWith(QStringLiteral("This desktop has no tray")));
    // The generation rises with each toast, so an unchanged number after the second call shows
    // that no further toast was put up, not even one with the same text.
    const auto generation = hud.generation();
    menu->tellIfNoTray(hud);
    EXPECT_EQ(hud.generation(), generation);
}
