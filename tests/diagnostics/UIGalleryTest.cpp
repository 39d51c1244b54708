// The UI gallery: its report rules, its failures, a run of the real executable under a throwaway
// HOME that must come out untouched, and the voice-sample renderer against the stand-in proxy.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "audiobooks/AudioFixtures.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRText.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/GalleryCuts.h"
#include "diagnostics/GallerySnapshot.h"
#include "diagnostics/UIGallery.h"
#include "diagnostics/VoiceSampleRenderer.h"
#include "foundation/Localization.h"
#include "support/StandInProxy.h"

using namespace zeto;
using UIGallery::Report;

namespace {

// Makes a row with no failure and no cuts. A scrolling row may want more height than it is given;
// a budget is the height above which the wanted size counts as needing to scroll.
Report row(const QString& name, QSizeF given, QSizeF wanted, bool scrolls = false,
           std::optional<double> budget = std::nullopt) {
    Report r;
    r.name = name;
    r.given = given;
    r.wanted = wanted;
    r.scrolling = scrolls;
    r.heightBudget = budget;
    return r;
}

// A surface whose content needs more room than the window it is drawn in.
class TooBig : public QWidget {
public:
    // Drawn at 200×100 below, so it wants twice the width and three times the height it gets.
    TooBig() { setMinimumSize(400, 300); }
};

}  // namespace

TEST(GalleryReport, StatusWordFollowsTheClippingRule) {
    struct Case {
        Report r;
        const char* status;
    };
    // The cases sit on either side of each limit. One point over (401 against 400) passes, while
    // 1.5 and 2 fail. A scrolling surface passes at 5000 against 100. With a budget of 720, 720.5
    // passes and 721 does not. The last row breaks both rules and reads SCROLLS, so that word wins
    // over CLIPPED.
    const QList<Case> cases = {
        {row("w", {400, 100}, {401, 100}), "ok     "},
        {row("w", {400, 100}, {401.5, 100}), "CLIPPED"},
        {row("h", {400, 100}, {400, 102}), "CLIPPED"},
        {row("s", {400, 100}, {400, 5000}, true), "ok     "},
        {row("b", {640, 720.5}, {640, 720.5}, false, 720), "ok     "},
        {row("b", {640, 721}, {640, 721}, false, 720), "SCROLLS"},
        {row("both", {300, 100}, {500, 900}, false, 720), "SCROLLS"},
    };
    for (const Case& c : cases) {
        // Two spaces lead the line, so the status fills columns 2 to 8; "ok" is padded to the
        // seven characters of CLIPPED and SCROLLS.
        EXPECT_EQ(c.r.line().mid(2, 7), QString::fromLatin1(c.status)) << c.r.line().toStdString();
        // SCROLLS counts as clipped too.
        EXPECT_EQ(c.r.isClipped(), QString::fromLatin1(c.status) != "ok     ");
    }
    // Given and wanted sizes agree here, so the failure text alone makes the row FAILED and turns
    // the exit status to 1, even beside a good row.
    Report failed = row("gone", {0, 0}, {0, 0});
    failed.failure = QStringLiteral("nothing was drawn");
    EXPECT_TRUE(failed.line().startsWith("  FAILED "));
    EXPECT_EQ(UIGallery::exitStatus({row("fine", {10, 10}, {10, 10}), failed}), 1);
    EXPECT_EQ(UIGallery::exitStatus({row("fine", {10, 10}, {10, 10})}), 0);
}

TEST(GalleryReport, LinesPadNamesAndSummariseBothPasses) {
    const QString longName = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234");
    // The name column starts at 11, after two spaces, the seven of the status and two more. The
    // 30-character name is cut to 28, which keeps a gap of two spaces before the sizes.
    EXPECT_EQ(row(longName, {1, 1}, {1, 1}).line().mid(11, 30),
              longName.left(28) + QStringLiteral("  "));
    EXPECT_EQ(row("short", {1000, 700}, {980, 500}).line(),
              QStringLiteral(u"  ok       short                         given 1000×700   content "
                             u"980×500"));
    // The repeated name still counts, giving three surfaces; only "b", which wants 9 where it is
    // given 1, is clipped.
    const QStringList lines = UIGallery::reportLines(
        "/tmp/x", {row("a", {1, 1}, {1, 1}), row("b", {1, 1}, {9, 1}), row("a", {1, 1}, {1, 1})});
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral(u"ZetoReader UI gallery → /tmp/x  (")));
    EXPECT_EQ(lines.last(), QStringLiteral("3 surfaces rendered, 1 clipped."));
}

TEST(GalleryRun, AClippedSurfaceOrAFailedWriteFailsTheRun) {
    QTemporaryDir folder;
    // A group takes the output folder and an appearance label and returns its rows. runGroups
    // calls it once for light and once for dark, so one surface gives two files and two rows.
    auto fits = [](const QString& f, const QString& l) {
        auto* label = new QWidget;
        label->setMinimumSize(120, 40);
        return QList<Report>{UIGallery::renderWindow(label, std::nullopt, "fits", f, l)};
    };
    auto clipped = [](const QString& f, const QString& l) {
        return QList<Report>{UIGallery::renderWindow(new TooBig, QSize(200, 100), "too-big", f, l)};
    };
    ScopedOutputCapture output;
    EXPECT_EQ(UIGallery::runGroups(folder.path(), [&] { return QList<UIGallery::Group>{fits}; }),
              0);
    EXPECT_FALSE(QImage(folder.filePath("fits-light.png")).isNull());
    const QImage dark(folder.filePath("fits-dark.png"));
    ASSERT_FALSE(dark.isNull());
    EXPECT_EQ(dark.size(), QSize(240, 80));  // twice the point size

    // Two groups in two passes give four rows, and too-big is clipped in both, hence "4 surfaces
    // rendered, 2 clipped."
    EXPECT_EQ(UIGallery::runGroups(folder.path(),
                                   [&] {
                                       return QList<UIGallery::Group>{fits, clipped};
                                   }),
              1);
    EXPECT_TRUE(output.text().contains("CLIPPED  too-big")) << output.text().toStdString();
    EXPECT_TRUE(output.text().contains("4 surfaces rendered, 2 clipped."));

    // A PNG that cannot be written is a failure, never "ok".
    ASSERT_TRUE(QFile::remove(folder.filePath("fits-light.png")));
    // A folder now stands where the PNG should go, which blocks the write even for a user whom
    // file permissions would not stop.
    ASSERT_TRUE(QDir(folder.path()).mkpath("fits-light.png"));
    EXPECT_EQ(UIGallery::runGroups(folder.path(), [&] { return QList<UIGallery::Group>{fits}; }),
              1);
    EXPECT_TRUE(output.text().contains("FAILED   fits"));

    // An output folder that cannot be made.
    QFile plain(folder.filePath("plain"));
    // A plain file in the place of a parent folder makes it impossible to create plain/out.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(UIGallery::runGroups(folder.filePath("plain/out"),
                                   [&] { return QList<UIGallery::Group>{fits}; }),
              1);
}

TEST(GalleryRun, ScrollViewIsFoundDepthFirst) {
    QWidget root;
    // The root's children are this widget and then a scroll area, while the nested scroll area
    // sits two levels further down inside this widget. A breadth-first search would meet the
    // direct child first; depth-first reaches the nested one.
    auto* first = new QWidget(&root);
    auto* nested = new QScrollArea(new QWidget(first));
    new QScrollArea(&root);
    EXPECT_EQ(UIGallery::firstScrollView(&root), nested);
    QWidget bare;
    EXPECT_EQ(UIGallery::firstScrollView(&bare), nullptr);
    QWidget empty;
    // One side of zero is enough to make the snapshot empty.
    empty.resize(0, 20);
    EXPECT_TRUE(UIGallery::snapshotView(&empty).isEmpty());
}

namespace {

// A laid-out, unshown view of the given size.
QWidget* laidOut(QWidget* root, QSize size) {
    // The attribute has to be set before show(): the widget then gets its show and layout events
    // and counts as visible, yet no window appears on the screen.
    root->setAttribute(Qt::WA_DontShowOnScreen);
    root->resize(size);
    root->show();
    UIGallery::prepareViewForSnapshot(root);
    return root;
}

// With wrapping on, the height the text needs depends on its width, which the cases below use by
// fixing the width and varying the height. The label belongs to the parent.
ZRText* wrapped(const QString& text, QWidget* parent) {
    auto* label = new ZRText(text, ZRTextStyle::body, ZRColor::ink, parent);
    label->setWraps(true);
    return label;
}

const QString kParagraph = QStringLiteral(
    "The on-device voices work on this computer only. Cloud voices go through our servers.");

// A frame around a page that, once told its size, asks for a taller one, as a preview does whose
// text wraps at the width it is given.
class GrowsWhenTold : public QWidget {
public:
    // Adding the page to the layout makes this frame its parent. The margin of 1 on each side is
    // why a page that is laid out whole is 2 shorter than its frame.
    GrowsWhenTold() : page(new QWidget) {
        auto* frame = new QVBoxLayout(this);
        frame->setContentsMargins(1, 1, 1, 1);
        frame->addWidget(page);
    }
    QWidget* page;

protected:
    // Raises the minimum height while a resize is still being handled, so a second size is asked
    // for from inside the first. At 120 or more nothing happens, so the growth settles after one
    // step.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (height() < 120)
            setMinimumHeight(120);
    }
};

// A shown window, with the frame added before it was shown or after.
QWidget* windowWithFrame(bool addedOnceShown, GrowsWhenTold** frame) {
    // The window has no side margins and ends in a stretch, so the frame takes the full width of
    // 200 but only the height it asks for. The frame belongs to the window once the layout takes
    // it, so the caller frees only the window.
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    *frame = new GrowsWhenTold;
    if (!addedOnceShown)
        column->addWidget(*frame);
    column->addStretch(1);
    window->resize(200, 300);
    window->show();
    // Inserted at index 0 so that it lands above the stretch, the same place it has when added
    // before the window is shown.
    if (addedOnceShown)
        column->insertWidget(0, *frame);
    return window;
}

}  // namespace

// The gallery lays a shown window out as Qt does on screen, so a view grown from inside its own
// resize event before it was shown, whose page Qt leaves at the size it had, is cut there too.
TEST(GalleryCuts, AViewGrownBeforeItWasShownIsCutAsOnScreen) {
    for (const bool addedOnceShown : {false, true}) {
        GrowsWhenTold* frame = nullptr;
        std::unique_ptr<QWidget> window(windowWithFrame(addedOnceShown, &frame));
        UIGallery::prepareViewForSnapshot(window.get());
        ASSERT_TRUE(frame->isVisible());
        ASSERT_EQ(frame->height(), 120) << addedOnceShown;
        // The frame itself did reach 120, so what is cut is its page, which stays below the 118
        // that the two margins leave for it.
        EXPECT_LT(frame->page->height(), frame->height() - 2) << addedOnceShown;
        const QString cuts = UIGallery::findCuts(window.get()).join(" | ");
        EXPECT_TRUE(cuts.contains("its content was laid out at 200×")) << cuts.toStdString();
    }
    // Laid out again at the size it took, it is whole.
    GrowsWhenTold* frame = nullptr;
    std::unique_ptr<QWidget> window(windowWithFrame(true, &frame));
    UIGallery::prepareViewForSnapshot(window.get());
    // Setting the layout's geometry again places the page for the frame's present size, 120 - 2 =
    // 118, and the cut is gone.
    frame->layout()->setGeometry(frame->rect());
    EXPECT_EQ(frame->page->height(), frame->height() - 2);
    EXPECT_EQ(UIGallery::findCuts(window.get()), QStringList());
}

// Each way a user sees a text cut, which a view's size as a whole does not show.
TEST(GalleryCuts, FindsWhatAUserWouldSeeCut) {
    // make returns a new widget that the loop below takes over and deletes. says is a fragment
    // looked for in the joined messages, so the wording around it may change.
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        const char* says;  // empty: nothing is cut
    };
    const QList<Case> cases = {
        {"a wrapped text shorter than its lines",
         [] {
             auto* root = new QWidget;
             // At a width of 200 the paragraph wraps to several lines, which a height of 20 cannot
             // show.
             wrapped(kParagraph, root)->setGeometry(0, 0, 200, 20);
             return laidOut(root, {200, 200});
         },
         "cut: needs"},
        {"a wrapped text as tall as its lines",
         [] {
             auto* root = new QWidget;
             ZRText* text = wrapped(kParagraph, root);
             // The height comes from the text itself, so the case holds for whatever font is in
             // use.
             text->setGeometry(0, 0, 200, text->heightForWidth(200));
             return laidOut(root, {200, 200});
         },
         ""},
        {"an elided button",
         [] {
             auto* root = new QWidget;
             auto* button = new ZRButton(QStringLiteral("Restart ZetoReader"),
                                         ZRButtonKind::primary, ZRButtonSize::small, root);
             // One less than the width the button asks for is already enough to shorten its label.
             button->setGeometry(0, 0, button->sizeHint().width() - 1, 24);
             return laidOut(root, {300, 40});
         },
         "elided"},
        {"a text that runs out of its container",
         [] {
             auto* root = new QWidget;
             auto* text =
                 new ZRText(QStringLiteral("Settings"), ZRTextStyle::body, ZRColor::ink, root);
             // The text has its full size but starts at 150 in a container 160 wide, so only the
             // first 10 of its width lie inside.
             text->setGeometry(150, 0, text->sizeHint().width(), text->sizeHint().height());
             return laidOut(root, {160, 40});
         },
         "runs out of"},
        {"texts drawn over one another",
         [] {
             auto* root = new QWidget;
             // The second copy starts 20 to the right of the first, less than the width of the
             // word, so the two overlap.
             for (int x : {0, 20}) {
                 auto* text =
                     new ZRText(QStringLiteral("Settings"), ZRTextStyle::body, ZRColor::ink, root);
                 text->setGeometry(x, 0, text->sizeHint().width(), text->sizeHint().height());
             }
             return laidOut(root, {300, 40});
         },
         "drawn over one another"},
        {"a scroll area's document cut short",
         [] {
             auto* scroll = new QScrollArea;
             auto* document = new QWidget;
             (new QVBoxLayout(document))->addWidget(wrapped(kParagraph, document));
             scroll->setWidget(document);
             // Must come after setWidget, which may size a widget to its own hint. A QScrollArea
             // does not resize its widget by default, so the document stays 20 high and scrolling
             // cannot bring out the missing lines.
             document->resize(180, 20);
             return laidOut(scroll, {200, 300});
         },
         "its document is cut"},
        {"a text view with no scroll bar and more lines than it shows",
         [] {
             auto* view = new QTextEdit;
             // Three paragraphs are far more than a window 60 high can show at this width.
             view->setPlainText(kParagraph + kParagraph + kParagraph);
             view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto* root = new QWidget;
             (new QVBoxLayout(root))->addWidget(view);
             return laidOut(root, {200, 60});
         },
         "with no scroll bar"},
    };
    for (const Case& c : cases) {
        // Takes ownership, so each case's widgets are gone before the next case is built.
        std::unique_ptr<QWidget> root(c.make());
        const QStringList cuts = UIGallery::findCuts(root.get());
        if (QByteArray(c.says).isEmpty())
            EXPECT_TRUE(cuts.isEmpty()) << c.name << ": " << cuts.join(" | ").toStdString();
        else
            EXPECT_TRUE(cuts.join(" | ").contains(QString::fromLatin1(c.says)))
                << c.name << ": " << cuts.join(" | ").toStdString();
    }
    // A cut fails its row, and the row says what was cut.
    Report cut = row("cut", {200, 200}, {200, 200});
    // Given and wanted sizes are equal, so only the list of cuts can make this row CLIPPED.
    cut.cuts = {QStringLiteral("zeto::ZRText \u201CSettings\u201D: runs out of QWidget")};
    EXPECT_TRUE(cut.line().startsWith("  CLIPPED"));
    EXPECT_TRUE(cut.line().contains("runs out of"));
}

namespace {

// Every file under the folder with its digest.
QMap<QString, QByteArray> digests(const QString& folder) {
    // Keyed by path, so comparing keys finds added or removed files and comparing values finds
    // changed ones. A file that cannot be opened gets no entry, and neither do folders.
    QMap<QString, QByteArray> out;
    // Hidden is needed because the user's files lie below .config and .local, which would
    // otherwise be passed over.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            out.insert(path, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return out;
}

struct GalleryProcess {
    int status = -1;
    QString output;
};

// Runs the real executable with HOME pointing to a throwaway folder. The XDG variables are removed
// because they take precedence over HOME and could lead back to the real user's folders. With an
// empty filter, ZR_GALLERY_ONLY stays as the environment has it.
GalleryProcess runGallery(const QString& home, const QString& out, const QByteArray& only = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(name));
    if (!only.isEmpty())
        env.insert("ZR_GALLERY_ONLY", QString::fromLatin1(only));
    process.setProcessEnvironment(env);
    // ZETO_BINARY_DIR must be a macro that expands to a string literal, since it is joined to the
    // program's name at compile time.
    process.start(QStringLiteral(ZETO_BINARY_DIR "/zetoreader"), {"--ui-gallery", out});
    // The limit is in milliseconds: 220 s, which has to cover every surface in both appearances.
    process.waitForFinished(220000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// Whether the surface was drawn: a loaded image of which at least 0.5 % of the pixels differ from
// the bare canvas (the corner's colour); an empty state is mostly canvas.
::testing::AssertionResult isDrawn(const QString& file) {
    // In RGB32 each pixel is one QRgb, which lets the loop below read a row as a plain array.
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return ::testing::AssertionFailure() << file.toStdString() << " does not load";
    const QRgb canvas = image.pixel(0, 0);
    qint64 drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) drawn += line[x] != canvas;
    }
    // This is drawn / total < 1 / 200 without division: a 240×80 image has 19200 pixels and needs
    // at least 96 drawn. Widening to qint64 first keeps the product of the sides from overflowing
    // an int.
    if (drawn * 200 < qint64(image.width()) * image.height())
        return ::testing::AssertionFailure()
               << file.toStdString() << " is bare canvas: " << drawn << " pixels drawn";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(GalleryProcess, DrawsEverySurfaceAndLeavesTheUsersFilesAlone) {
    QTemporaryDir home, out;
    // A user with settings in English, a library and a history of their own.
    QDir(home.path()).mkpath(".config/ZetoReader");
    QDir(home.path()).mkpath(".local/share/ZetoReader");
    {
        // Leaving this block closes both files, so their contents are on disk before the first
        // digests are taken.
        QFile settings(home.filePath(".config/ZetoReader/ZetoReader.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nuiLanguage=en\nttsEngine=cloudBest\n");
        QFile library(home.filePath(".local/share/ZetoReader/library.json"));
        ASSERT_TRUE(library.open(QIODevice::WriteOnly));
        library.write("{\"entries\":[]}");
    }
    const auto before = digests(home.path());

    const GalleryProcess run = runGallery(home.path(), out.path());
    EXPECT_EQ(run.status, 0) << run.output.toStdString();
    const auto after = digests(home.path());
    // QMap returns its keys sorted, so equal lists mean the same set of files.
    EXPECT_EQ(after.keys(), before.keys()) << "the gallery made files in the user's folders";
    for (const QString& path : before.keys())
        EXPECT_EQ(after.value(path), before.value(path)) << path.toStdString() << " changed";
    EXPECT_FALSE(run.output.contains("CLIPPED")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("FAILED")) << run.output.toStdString();
    // Each name stands for two images, for example main-home-light.png and main-home-dark.png, and
    // both must load and show more than bare canvas.
    auto expectBoth = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
            for (const char* label : {"light", "dark"}) {
                EXPECT_TRUE(isDrawn(out.filePath(QString("%1-%2.png").arg(name, label))));
            }
    };
    expectBoth({"settings-local-0-general", "settings-cloud-7-account", "settings-guest-9-about",
                "status-hud", "playback-small-reading", "playback-speed-popover-note",
                "region-selecting", "reading-pane-nikud", "screen-highlight", "components-buttons",
                "components-feedback", "library-books", "library-empty",
                "audiobook-player-chapters", "menu-bar-menu", "main-home", "main-settings-about",
                "main-help"});
    expectBoth({"ready-hud", "ready-hud-notice", "onboarding", "setup-signIn-error",
                "setup-returning", "setup-permissions-restart", "setup-voices-nocloud",
                "setup-engine", "setup-reading-44pt", "setup-done-tried", "assistant-unbundled",
                "assistant-granted"});

    // The report's order, in the light pass: the settings panes, the setup screens, the HUDs,
    // and the main window last.
    const QStringList lines = run.output.split(QLatin1Char('\n'));
    // Finds the first line whose whole name column equals the name, or returns -1. Comparing the
    // trimmed column of 28 characters keeps "ready-hud" from matching "ready-hud-notice". The
    // light pass is reported first, so the first match belongs to it.
    const auto firstRow = [&](const QString& name) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].mid(11, 28).trimmed() == name)
                return i;
        return qsizetype(-1);
    };
    const qsizetype settings = firstRow(QStringLiteral("settings-guest-9-about"));
    const qsizetype setup = firstRow(QStringLiteral("onboarding"));
    const qsizetype hud = firstRow(QStringLiteral("ready-hud"));
    const qsizetype main = firstRow(QStringLiteral("main-home"));
    // Only this index needs a check against -1: the chain of comparisons below puts each later one
    // above it, so a missing row fails there.
    ASSERT_GE(settings, 0);
    EXPECT_LT(settings, setup);
    EXPECT_LT(setup, hud);
    EXPECT_LT(hud, main);
}

TEST(GalleryProcess, OnlyTheSetupScreensWhenAsked) {
    QTemporaryDir home, out;
    // The home folder is empty here, so this run also starts without any settings or library.
    const GalleryProcess run = runGallery(home.path(), out.path(), "setup");
    EXPECT_EQ(run.status, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("FAILED")) << run.output.toStdString();
    // The onboarding window, every wizard page and every assistant panel, in both appearances.
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    // 26 surfaces in two appearances; adding or removing a setup screen changes this number.
    EXPECT_EQ(files.size(), 2 * 26) << files.join(' ').toStdString();
    for (const QString& file : files) {
        // A file with any other prefix means that the filter let a surface from another group
        // through.
        EXPECT_TRUE(file.startsWith("setup-") || file.startsWith("assistant-") ||
                    file.startsWith("onboarding-"))
            << file.toStdString();
        EXPECT_TRUE(isDrawn(out.filePath(file)));
    }
    // Each wizard page's row carries the height budget: a page that needs scrolling fails.
    EXPECT_FALSE(run.output.contains("SCROLLS")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("setup-permissions-skipped"));
}

TEST(GalleryProcess, OnlyTheMainWindowWhenAsked) {
    QTemporaryDir home, out;
    const GalleryProcess run = runGallery(home.path(), out.path(), "main");
    EXPECT_EQ(run.status, 0) << run.output.toStdString();
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    // Without this, an empty folder would pass the loop below with nothing checked.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        EXPECT_TRUE(file.startsWith("main-")) << file.toStdString();
        EXPECT_TRUE(isDrawn(out.filePath(file)));
    }
    EXPECT_TRUE(files.contains("main-home-light.png"));
    EXPECT_TRUE(files.contains("main-home-dark.png"));
}

namespace {

// The session and the transport handed to the client come from the same object, and the token
// callback answers with a fixed string.
ProxyTTSClient clientFor(const QUrl& base) {
    auto transport = std::make_shared<ProxyStreamingTransport>();
    return ProxyTTSClient{base, [] { return QStringLiteral("token"); }, transport->session(),
                          transport};
}

}  // namespace

TEST(VoiceSamples, OneMP3PerVoiceAndAnAnswerThatIsNotAudioFails) {
    QTemporaryDir scratch;
    const QByteArray tone = test::lameTone(scratch.path(), 24000, 0.5, 440);
    ASSERT_FALSE(tone.isEmpty());
    const VoiceSampleList voices = voiceSampleVoices();
    // The second half of the test makes the second voice fail and expects the first to be written,
    // so two voices are the least it can work with.
    ASSERT_GE(voices.size(), 2);
    EXPECT_EQ(voices.first().first, ProxyTTSTier::medium);
    EXPECT_EQ(voices.last().first, ProxyTTSTier::best);

    test::StandInProxy proxy;
    // The handler refers to the tone by reference, so the tone must outlive the proxy.
    proxy.setSpeech([&](const test::StandInProxy::Request&, int) {
        return test::StandInProxy::Reply::mp3(tone);
    });
    const QString out = scratch.filePath("samples");
    {
        // The block ends this capture before the next one starts, so the later text belongs to the
        // failing run alone.
        ScopedOutputCapture output;
        EXPECT_EQ(renderVoiceSamplesWith(out, voices, clientFor(proxy.baseURL())), 0);
        // arg() replaces both %1 marks with the same number, so five voices would read 5/5.
        EXPECT_TRUE(output.text().contains(QStringLiteral(u"✓ %1/%1 rendered").arg(voices.size())));
    }
    for (const auto& [tier, voice] : voices) {
        const QString file = out + "/" + voice.id + ".mp3";
        // Asking for a length above 0.3 s shows that the file holds playable audio and does not
        // merely exist.
        EXPECT_GT(test::ffprobeSeconds(file), 0.3) << file.toStdString();
    }
    // One request for each voice: a good answer is not fetched twice.
    EXPECT_EQ(proxy.speechRequests().size(), voices.size());

    // The second voice gets an answer that is no audio: it fails, the others are written.
    test::StandInProxy broken;
    // The index counts requests from 0, so 1 is the second voice. The HTML is sent as an MP3
    // reply, so the bytes themselves have to give it away.
    broken.setSpeech([&](const test::StandInProxy::Request&, int index) {
        return index == 1 ? test::StandInProxy::Reply::mp3("<html>busy</html>")
                          : test::StandInProxy::Reply::mp3(tone);
    });
    ScopedOutputCapture output;
    // A fresh folder, so files from the first run cannot satisfy the checks below.
    EXPECT_EQ(
        renderVoiceSamplesWith(scratch.filePath("again"), voices, clientFor(broken.baseURL())), 1);
    EXPECT_TRUE(output.text().contains(
        QStringLiteral(u"✗ %1/%2 rendered").arg(voices.size() - 1).arg(voices.size())))
        << output.text().toStdString();
    // The rejected answer must leave no file under the voice's name, while the voice before it
    // keeps its own.
    EXPECT_FALSE(QFile::exists(scratch.filePath("again/" + voices[1].second.id + ".mp3")));
    EXPECT_TRUE(QFile::exists(scratch.filePath("again/" + voices[0].second.id + ".mp3")));
}
