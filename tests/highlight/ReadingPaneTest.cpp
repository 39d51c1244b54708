#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QWheelEvent>

#include "designkit/ZRColor.h"
#include "foundation/Localization.h"
#include "highlight/ReadingPaneController.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

QString longText() {
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Sentence number %1 is here to be read. ").arg(i);
    return text;
}

struct PaneRig {
    std::shared_ptr<MemoryDefaults> prefs = std::make_shared<MemoryDefaults>();
    ReadingPaneController pane{prefs};
    qint64 now = 100000;
    AppSettings settings = AppSettings::defaults();
    PaneRig() {
        pane.clock = [this] { return now; };
        settings.readingPaneFontSize = 22;
    }
    ReadingPaneConfiguration configuration() const {
        return makeReadingPaneConfiguration(settings);
    }
    void show(const QString& text) {
        pane.show(text, configuration());
        pane.present();
        QApplication::processEvents();
    }
    int scroll() const { return pane.textView()->verticalScrollBar()->value(); }
    // How far a word's middle stands from the middle of the visible text (0: centred).
    double offCentre(const TextRange& word) {
        const QRectF box = pane.textView()->rectsForRange(word).value(0);
        return box.center().y() - scroll() - pane.textView()->viewport()->height() / 2.0;
    }
};

// A turn of the mouse wheel over the text, as the user scrolls.
void wheelUp(QAbstractScrollArea* area, int angle) {
    QWidget* viewport = area->viewport();
    const QPointF at = viewport->rect().center();
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

}  // namespace

TEST(ReadingPane, ConfigurationClampsTheDyslexiaSpacings) {
    AppSettings s = AppSettings::defaults();
    s.dyslexiaModeEnabled = true;
    s.dyslexiaLetterSpacing = 7;
    s.dyslexiaWordSpacing = -1;
    s.dyslexiaLineSpacing = 3;
    const ReadingPaneConfiguration c = makeReadingPaneConfiguration(s);
    ASSERT_TRUE(c.dyslexia);
    EXPECT_EQ(c.dyslexia->letterSpacing, 5);
    EXPECT_EQ(c.dyslexia->wordSpacing, 0);
    EXPECT_EQ(c.dyslexia->lineSpacing, 2.5);
    EXPECT_EQ(c.fonts.size(), 5);
    s.dyslexiaModeEnabled = false;
    EXPECT_FALSE(makeReadingPaneConfiguration(s).dyslexia);
}

TEST(ReadingPane, HighlightIgnoresWordsPastTheTextAndDropsSuchSentences) {
    PaneRig rig;
    rig.show("one two three");
    rig.pane.highlight({10, 4}, TextRange{0, 13});
    EXPECT_FALSE(rig.pane.wordRange());
    rig.pane.highlight({8, 5}, TextRange{0, 14});
    EXPECT_EQ(rig.pane.wordRange(), (TextRange{8, 5}));
    EXPECT_FALSE(rig.pane.sentenceRange());
    EXPECT_EQ(rig.pane.textView()->layoutManager().wordRange, (TextRange{8, 5}));
    ASSERT_TRUE(rig.pane.textView()->layoutManager().palette);
    EXPECT_TRUE(rig.pane.textView()->layoutManager().palette->wordInk);
}

TEST(ReadingPane, TheSameTextKeepsItsHighlightAnotherClearsIt) {
    PaneRig rig;
    rig.show("one two three");
    rig.pane.highlight({4, 3}, TextRange{0, 13});
    rig.settings.readingPaneFontName = QStringLiteral("mono");
    rig.show("one two three");
    EXPECT_EQ(rig.pane.textView()->layoutManager().wordRange, (TextRange{4, 3}));
    rig.show("four five");
    EXPECT_FALSE(rig.pane.wordRange());
    EXPECT_FALSE(rig.pane.textView()->layoutManager().wordRange);
}

TEST(ReadingPane, FollowsTheSpokenWordUnlessTheUserScrolledLately) {
    PaneRig rig;
    const QString text = longText();
    rig.show(text);
    const int late = int(text.indexOf("number 30"));
    rig.pane.highlight({late, 6}, std::nullopt);
    const int followed = rig.scroll();
    EXPECT_GT(followed, 0);
    EXPECT_NEAR(rig.offCentre({late, 6}), 0, 2);
    EXPECT_TRUE(rig.pane.isSeparatorVisible());
    // The pane's own scroll is not the user's: a word far below is followed at once.
    rig.pane.highlight({int(text.indexOf("number 58")), 6}, std::nullopt);
    EXPECT_GT(rig.scroll(), followed);

    // By hand, back to the top: each turn of the wheel goes at most a page.
    for (int turn = 0; turn < 20 && rig.scroll() > 0; ++turn) wheelUp(rig.pane.textView(), 1200);
    ASSERT_EQ(rig.scroll(), 0);
    EXPECT_FALSE(rig.pane.isSeparatorVisible());
    rig.now += 5000;
    rig.pane.highlight({late + 7, 2}, std::nullopt);
    EXPECT_EQ(rig.scroll(), 0);
    rig.now += 1500;
    rig.pane.highlight({late + 7, 2}, std::nullopt);
    EXPECT_GT(rig.scroll(), 0);
}

// Replacing the text moves the scroll bar, which is not the user scrolling: a style change during
// a read and a text that starts being read mid-way both keep following the spoken word.
TEST(ReadingPane, ReplacingTheTextDoesNotPauseTheFollow) {
    PaneRig rig;
    const QString text = longText();
    const TextRange spoken{int(text.indexOf("number 33")), 6};
    rig.show(text);
    rig.pane.highlight(spoken, std::nullopt);
    ASSERT_GT(rig.scroll(), 0);

    rig.settings.readingPaneFontSize = 26;
    rig.show(text);
    EXPECT_EQ(rig.pane.textView()->layoutManager().wordRange, spoken);
    EXPECT_GT(rig.scroll(), 0) << "a style change threw the pane back to the top";
    rig.now += 1000;
    const TextRange next{spoken.end() + 1, 2};
    rig.pane.highlight(next, std::nullopt);
    EXPECT_NEAR(rig.offCentre(next), 0, 2) << "the word after a style change was not followed";

    const QString resumed = text.mid(text.indexOf("Sentence number 20"));
    rig.show(resumed);
    rig.now += 1000;
    const TextRange word{int(resumed.indexOf("number 40")), 6};
    rig.pane.highlight(word, std::nullopt);
    EXPECT_NEAR(rig.offCentre(word), 0, 2) << "a new text read from its middle was not followed";
}

// The pane floats above other applications, never over a window of ours: it opens beside our
// window on screen, and stands back while one of ours is in use.
TEST(ReadingPane, NeverOverTheApplicationsOwnWindows) {
    PaneRig rig;
    QWidget mainWindow;
    mainWindow.setWindowTitle("ZetoReader");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Where the pane would first open (its right part), leaving room on the left.
    mainWindow.setGeometry(screen.right() - 260, screen.top() + 20, 240, screen.height() - 40);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    rig.pane.ownWindowFrames = [&] { return QList<QRect>{mainWindow.frameGeometry()}; };
    rig.show("one two three");
    EXPECT_FALSE(rig.pane.window()->frameGeometry().intersects(mainWindow.frameGeometry()))
        << "the pane opened over our main window";
    EXPECT_TRUE(screen.contains(rig.pane.window()->frameGeometry()));
    EXPECT_TRUE(rig.pane.isFloating()) << "above the other applications";

    // Our own window in use: the pane no longer stays on top of it.
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    EXPECT_FALSE(rig.pane.isFloating());
    EXPECT_FALSE(rig.pane.window()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(rig.pane.window()->isVisible()) << "standing back is not closing";
    rig.pane.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.pane.window()));
    EXPECT_TRUE(rig.pane.isFloating());
}

// Without room beside our window the pane opens over it, but never over the part of it the user
// reaches for (the sidebar), and it comes back where the user left it.
TEST(ReadingPane, OpensClearOfOurWindowsControlsAndWhereTheUserLeftIt) {
    PaneRig rig;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget mainWindow;
    mainWindow.setGeometry(screen.adjusted(20, 20, -20, -20));
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    // A sidebar along the right, as in a right-to-left interface, where the pane first opens.
    const QRect sidebar(mainWindow.geometry().right() - 220, mainWindow.geometry().top(), 220,
                        mainWindow.height());
    rig.pane.ownWindowFrames = [&] { return QList<QRect>{mainWindow.frameGeometry()}; };
    rig.pane.ownWindowControls = [&] { return QList<QRect>{sidebar}; };
    rig.show("one two three");
    const QRect opened = rig.pane.window()->frameGeometry();
    EXPECT_FALSE(opened.intersects(sidebar)) << "the pane opened over the sidebar";
    EXPECT_TRUE(screen.contains(opened));
    EXPECT_TRUE(rig.pane.isFloating()) << "a read asked for it: in front";

    // Put elsewhere by the user, closed, and opened again by the next read: where it was put.
    const QPoint put(screen.left() + 4, screen.top() + 40);
    rig.pane.window()->move(put);
    QApplication::processEvents();
    rig.pane.orderOut();
    rig.pane.window()->move(screen.left() + 90, screen.top() + 90);  // as if the system moved it
    rig.show("four five");
    EXPECT_EQ(rig.pane.window()->pos(), put);
}

// A dialog of ours stands above the pane, also when it comes up without the focus (opened from
// the tray); a popup or menu of our window in use leaves the pane where it stood.
TEST(ReadingPane, NeverOverOurDialogsAndUnmovedByOurPopups) {
    PaneRig rig;
    rig.show("one two three");
    ASSERT_TRUE(rig.pane.isFloating());
    QDialog dialog;
    dialog.setAttribute(Qt::WA_ShowWithoutActivating);
    dialog.show();
    EXPECT_TRUE(test::waitUntil([&] { return !rig.pane.isFloating(); }, 2000))
        << "the pane stayed over the dialog";
    rig.show("a read meanwhile");
    EXPECT_FALSE(rig.pane.isFloating()) << "a read came forward over the dialog";
    dialog.hide();

    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 300, 200);
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    ASSERT_FALSE(rig.pane.isFloating());
    QMenu menu(&mainWindow);
    menu.addAction(QStringLiteral("Open"));
    menu.popup(QPoint(150, 150));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QApplication::processEvents();
    EXPECT_FALSE(rig.pane.isFloating()) << "the menu brought the pane over the main window";
    menu.close();
}

TEST(ReadingPane, LineFocusOnlyInDyslexiaModeAroundTheSpokenLine) {
    PaneRig rig;
    rig.settings.lineFocusEnabled = true;
    rig.show("one two three");
    rig.pane.highlight({4, 3}, std::nullopt);
    EXPECT_FALSE(rig.pane.lineFocusEnabled());
    EXPECT_TRUE(rig.pane.lineFocusOverlay()->isHidden());

    rig.settings.dyslexiaModeEnabled = true;
    rig.show("one two three");
    rig.pane.highlight({4, 3}, std::nullopt);
    ASSERT_TRUE(rig.pane.lineFocusOverlay()->band());
    const QRectF box = rig.pane.textView()->rectsForRange({4, 3}).value(0);
    const QRectF band = *rig.pane.lineFocusOverlay()->band();
    EXPECT_DOUBLE_EQ(band.top(), box.top() - 4);
    EXPECT_DOUBLE_EQ(band.height(), box.height() + 8);
    EXPECT_EQ(band.width(), rig.pane.textView()->viewport()->width());
}

TEST(ReadingPane, PaperSwitchIsStoredAndChangesPageAndInk) {
    PaneRig rig;
    EXPECT_TRUE(rig.pane.paperEnabled());
    EXPECT_EQ(rig.pane.currentPageColor(), zrcolor::color(ZRColor::paper));
    rig.prefs->setValue(kReadingPanePaperKey, QStringLiteral("not a boolean"));
    EXPECT_TRUE(rig.pane.paperEnabled());
    rig.show("one two");
    rig.pane.setPaper(false);
    EXPECT_EQ(rig.prefs->value(kReadingPanePaperKey), QVariant(false));
    EXPECT_FALSE(rig.pane.toolbarModel()->paperOn());
    EXPECT_EQ(rig.pane.currentPageColor(), systemColor(SystemColor::textBackground).current());
    EXPECT_EQ(rig.pane.root()->pageColor(), rig.pane.currentPageColor());
    QTextCursor first(rig.pane.textView()->document());
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().foreground().color(), systemColor(SystemColor::label).current());
}

TEST(ReadingPane, AClosedPaneStaysClosedUntilItsOwnerClearsTheFlag) {
    PaneRig rig;
    rig.show("one two");
    ASSERT_TRUE(rig.pane.window()->isVisible());
    rig.pane.window()->close();
    EXPECT_TRUE(rig.pane.userDismissed);
    rig.pane.present();
    EXPECT_FALSE(rig.pane.window()->isVisible());
    rig.pane.userDismissed = false;
    rig.pane.present();
    EXPECT_TRUE(rig.pane.window()->isVisible());
}

TEST(ReadingPane, ClicksAndToolbarActionsReachTheOwner) {
    PaneRig rig;
    std::optional<int> clicked;
    QList<ReadingPaneAction> actions;
    rig.pane.onWordClicked = [&](int o) { clicked = o; };
    rig.pane.onAction = [&](const ReadingPaneAction& a) { actions.append(a); };
    rig.show("the quick brown fox");
    const QRectF brown = rig.pane.textView()->rectsForRange({10, 5}).value(0);
    QTest::mouseClick(rig.pane.textView()->viewport(), Qt::LeftButton, {},
                      (brown.center() - rig.pane.textView()->scrollOffset()).toPoint());
    EXPECT_EQ(clicked, 10);

    ReadingPaneToolbar* bar = rig.pane.toolbar();
    bar->largerButton()->click();
    bar->dyslexiaButton()->click();
    bar->chooseFont(4);
    EXPECT_EQ(actions, (QList<ReadingPaneAction>{ReadingPaneAction::larger(),
                                                 ReadingPaneAction::dyslexia(true),
                                                 ReadingPaneAction::font("dyslexic")}));
    // The pane does not change its own style in answer.
    EXPECT_FALSE(rig.pane.toolbarModel()->dyslexiaOn());
    bar->paperButton()->click();
    EXPECT_FALSE(rig.pane.paperEnabled());
}

TEST(ReadingPaneToolbar, ControlsFollowTheModel) {
    const AppLanguage saved = Localization::shared().language;
    Localization::shared().language = AppLanguage::english;
    ReadingPaneToolbarModel model;
    ReadingPaneToolbar bar(&model);
    model.setFonts({{"system", "System"}, {"mono", "Monospaced"}});
    struct Row {
        double size;
        bool smaller, larger;
        QString label;
    };
    for (const Row& row : {Row{18, false, true, "18 pt"}, Row{18.6, true, true, "19 pt"},
                           Row{44, true, false, "44 pt"}, Row{43.4, true, true, "43 pt"},
                           Row{22.5, true, true, "23 pt"}, Row{26.4, true, true, "26 pt"}}) {
        model.setFontSize(row.size);
        EXPECT_EQ(bar.smallerButton()->isEnabled(), row.smaller) << row.size;
        EXPECT_EQ(bar.largerButton()->isEnabled(), row.larger) << row.size;
        EXPECT_EQ(bar.sizeText()->text(), row.label) << row.size;
    }

    // A screen reader hears the size once, from the buttons around it, not again from its text.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QAccessible::Name), "Reading pane controls");
    int sizeMentions = 0;
    for (int i = 0; i < row->childCount(); ++i) {
        QAccessibleInterface* item = row->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(row->indexOfChild(item), i);
        sizeMentions += int(item->text(QAccessible::Name).contains("26 pt"));
        EXPECT_NE(item->object(), bar.sizeText());
    }
    EXPECT_EQ(sizeMentions, 0);
    EXPECT_EQ(row->childCount(), 8) << "every control but the size text";
    EXPECT_EQ(bar.smallerButton()->accessibleDescription(), "26 pt");

    model.setFontName("serif");
    EXPECT_EQ(model.currentFontLabel(), "serif");
    for (const auto& item : bar.fontMenuItems()) EXPECT_FALSE(item.second);
    model.setFontName("mono");
    EXPECT_EQ(bar.fontMenuItems().value(1), std::make_pair(QString("Monospaced"), true));

    model.setLineFocusOn(true);
    EXPECT_FALSE(bar.lineFocusButton()->isEnabled());
    EXPECT_FALSE(bar.lineFocusButton()->isOn().value());
    EXPECT_EQ(bar.lineFocusButton()->toolTip(), "Line focus works in dyslexia mode.");
    model.setDyslexiaOn(true);
    EXPECT_TRUE(bar.lineFocusButton()->isEnabled());
    EXPECT_TRUE(bar.lineFocusButton()->isOn().value());
    EXPECT_EQ(bar.lineFocusButton()->toolTip(), "Line focus");
    EXPECT_EQ(bar.lineFocusButton()->fillColor(), zrcolor::color(ZRColor::accentSoft));

    EXPECT_EQ(bar.paperButton()->symbol(), "doc.text.fill");
    std::optional<bool> paper;
    model.onPaperToggled = [&](bool on) { paper = on; };
    bar.paperButton()->click();
    EXPECT_EQ(paper, false);
    model.setPaperOn(false);
    EXPECT_EQ(bar.paperButton()->symbol(), "doc.text");

    // Without an installed action nothing happens, and a switch keeps the model's state.
    model.setDyslexiaOn(false);
    bar.dyslexiaButton()->click();
    EXPECT_FALSE(bar.dyslexiaButton()->isOn().value());
    Localization::shared().language = saved;
}

namespace {

// The columns of a render that carry ink, as runs from the leading edge: each run with the rows
// its ink spans.
struct InkRun {
    int first = 0, last = 0, top = 0, bottom = 0;
};

QList<InkRun> inkRunsFromLeadingEdge(const QImage& image, bool rightToLeft) {
    const QColor ground = image.pixelColor(image.width() / 2, 0);
    const auto inked = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                   std::abs(c.blue() - ground.blue()) >
               90;
    };
    QList<InkRun> runs;
    bool inRun = false;
    for (int step = 0; step < image.width(); ++step) {
        const int x = rightToLeft ? image.width() - 1 - step : step;
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (inked(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        if (top < 0) {
            inRun = false;
            continue;
        }
        if (!inRun)
            runs.append({step, step, top, bottom});
        InkRun& run = runs.last();
        run.last = step;
        run.top = std::min(run.top, top);
        run.bottom = std::max(run.bottom, bottom);
        inRun = true;
    }
    return runs;
}

}  // namespace

// The font menu's chevron stands on its own at the button's trailing edge, across the text's
// middle, with clear space between it and the font name's last letter; the button otherwise
// stays the style's menu button. Hebrew and English are one button mirrored: the same space
// between the icon and the name, the name and the chevron, the chevron and the edge.
TEST(ReadingPaneToolbar, TheFontMenusChevronHasRoomOfItsOwnAtTheTrailingEdge) {
    const AppLanguage saved = Localization::shared().language;
    struct Gaps {
        int iconToName, nameToChevron, chevronToEdge;
    };
    QList<Gaps> gaps;
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        Localization::shared().language = language;
        const bool rtl = language == AppLanguage::hebrew;
        const QString fontLabel = rtl ? QStringLiteral(u"מערכת") : QStringLiteral("System");
        ReadingPaneToolbarModel model;
        model.setFonts({{"system", fontLabel}, {"mono", "Monospaced"}});
        model.setFontName("system");
        ReadingPaneToolbar bar(&model);
        bar.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        bar.resize(bar.sizeHint());
        bar.layout()->activate();
        auto* button = bar.fontMenuButton();
        SCOPED_TRACE(fontLabel.toStdString());
        EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
        ASSERT_NE(button->menu(), nullptr);
        EXPECT_EQ(button->accessibleName(), localizedString(QStringLiteral("Pane font")));

        const QImage image = button->grab().toImage();
        const QList<InkRun> runs = inkRunsFromLeadingEdge(image, rtl);
        ASSERT_GE(runs.size(), 3) << "icon, name, chevron";
        const InkRun& chevron = runs.last();
        const InkRun& lastLetter = runs[runs.size() - 2];
        int textTop = image.height(), textBottom = 0;
        for (int i = 1; i + 1 < runs.size(); ++i) {
            textTop = std::min(textTop, runs[i].top);
            textBottom = std::max(textBottom, runs[i].bottom);
        }
        const int textHeight = textBottom - textTop + 1;
        EXPECT_LE(chevron.bottom - chevron.top + 1, textHeight * 0.6)
            << "the trailing ink is the chevron alone, not a letter with it";
        EXPECT_GE(chevron.first - lastLetter.last - 1, 3) << "clear columns before the chevron";
        const int middle = (chevron.top + chevron.bottom) / 2;
        EXPECT_GT(middle, textTop);
        EXPECT_LT(middle, textBottom) << "the chevron stands across the name, not under it";
        EXPECT_GE(image.width() - 1 - chevron.last, 2) << "and inside the button";
        gaps.append({runs[1].first - runs[0].last - 1, chevron.first - lastLetter.last - 1,
                     image.width() - 1 - chevron.last});
    }
    Localization::shared().language = saved;
    ASSERT_EQ(gaps.size(), 2);
    const Gaps &hebrew = gaps[0], &english = gaps[1];
    EXPECT_NEAR(hebrew.iconToName, english.iconToName, 1);
    EXPECT_NEAR(hebrew.nameToChevron, english.nameToChevron, 1)
        << "the name stands as far from the chevron in both directions";
    EXPECT_NEAR(hebrew.chevronToEdge, english.chevronToEdge, 1);
}
