/*
 * Checks the design kit's components by what they report and paint: fills, labels, accessibility
 * names and actions, geometry and a few sampled pixels. The tests build widgets directly, some
 * under a host that is laid out but kept off the screen, and drive them with synthetic mouse
 * events, button clicks, forced states or plain method calls. The interface language, the colour
 * appearance and the gallery flag are shared by the whole process. A test that changes one puts it
 * back, by fixture, by scope or by hand, since later tests in the same run would otherwise see the
 * change.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRBrandMark.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRKeycap.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRSidebar.h"
#include "designkit/ZRSpeedControl.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"
#include "designkit/ZRToggle.h"
#include "designkit/ZRVoiceRow.h"
#include "foundation/Localization.h"
#include "platform/announce/fake/RecordingAnnouncer.h"

namespace zeto {
namespace {

// Runs with the English interface so spoken labels are the English literals.
class English : public ::testing::Test {
protected:
    void SetUp() override {
        // The old language is read before it is overwritten; TearDown runs even when an assertion
        // ends the test body early, so the change cannot leak into the next test.
        saved_ = Localization::shared().language;
        Localization::shared().language = AppLanguage::english;
    }
    void TearDown() override { Localization::shared().language = saved_; }
    // The initial value is a placeholder: SetUp replaces it before TearDown reads it.
    AppLanguage saved_ = AppLanguage::hebrew;
};

// Sends a left press and release straight to the widget, synchronously and without an event loop.
// There is no hit testing, so the widget itself must handle the point, which is in its own
// coordinates. A QAbstractButton fires on the release, hence both events are needed.
void click(QWidget* w, QPoint at) {
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &press);
    // The buttons argument holds what is still down after the event, so a release of the one
    // pressed button passes NoButton while the press passes LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        {});
    QCoreApplication::sendEvent(w, &release);
}

// Joins the colour's hex form and its alpha to two decimals, so an opaque white gives
// "#FFFFFF1.00". Comparing text hides the tiny rounding of a stored alpha, where 0.9 may read back
// as 0.90000x, and gives readable failures.
QString hexA(const QColor& c) {
    return hexString(c) + QString::number(c.alphaF(), 'f', 2);
}

TEST(ZRButtonChrome, fillsFollowTheStateTable) {
    // Expected and actual colours are both resolved from tokens during the test, so the appearance
    // is pinned for its whole length.
    ScopedAppearance light(ZRColorVariant::light);
    using K = ZRButtonKind;
    // The flags are hovered, pressed, focused and enabled, in that order. A pressed state keeps
    // hovered set, as with a real pointer, so the press expectations also show that pressed wins
    // over hovered.
    const ZRControlState rest{false, false, false, true}, hover{true, false, false, true},
        press{true, true, false, true}, disabledHover{true, false, false, false};
    auto c = [](ZRColor t, double o) { return hexA(zrcolor::color(t, o)); };
    EXPECT_EQ(hexA(ZRButtonChrome::fill(K::primary, rest)), c(ZRColor::accent, 1));
    EXPECT_EQ(hexA(ZRButtonChrome::fill(K::primary, hover)), c(ZRColor::accent, 0.9));
    EXPECT_EQ(hexA(ZRButtonChrome::fill(K::primary, press)), c(ZRColor::accent, 0.8));
    // A disabled button ignores the pointer: hovered is set here, yet the fill is the rest fill at
    // 1 and not the hover fill at 0.9.
    EXPECT_EQ(hexA(ZRButtonChrome::fill(K::primary, disabledHover)), c(ZRColor::accent, 1));
    // Only the alpha matters for a fill that is not seen; the colour underneath is left free.
    EXPECT_EQ(ZRButtonChrome::fill(K::plain, rest).alpha(), 0);
    EXPECT_EQ(hexA(ZRButtonChrome::fill(K::plain, hover)), c(ZRColor::surfaceSunk, 0.6));
    EXPECT_EQ(hexA(ZRButtonChrome::fill(K::plain, press)), c(ZRColor::surfaceSunk, 1));
    // Secondary and destructive buttons share their fills and border rule; the label colour,
    // checked for destructive below, is what sets the two apart.
    for (K kind : {K::secondary, K::destructive}) {
        EXPECT_EQ(hexA(ZRButtonChrome::fill(kind, rest)), c(ZRColor::surfaceSunk, 1));
        EXPECT_EQ(hexA(ZRButtonChrome::fill(kind, hover)), c(ZRColor::ink, 0.11));
        EXPECT_EQ(hexA(ZRButtonChrome::fill(kind, press)), c(ZRColor::ink, 0.18));
        EXPECT_TRUE(ZRButtonChrome::hasContrastBorder(kind));
    }
    EXPECT_FALSE(ZRButtonChrome::hasContrastBorder(K::primary));
    EXPECT_EQ(hexA(ZRButtonChrome::labelColor(K::destructive)), c(ZRColor::danger, 1));
}

TEST(ZRToggle, aClickAnywhereFlipsOnceAndTheSwitchMirrors) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* toggle = new ZRToggle(QStringLiteral("Reading pane"));
    layout->addWidget(toggle);
    host.resize(300, 60);
    // Must be set before show(): the host then gets real layout and geometry without a window
    // appearing, and the toggle has its final size when the click points are computed.
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    // Counts signals as well as checking the end state. Three clicks go on, off, on; a click that
    // toggled twice would give 6 flips and leave the toggle unchecked.
    int flips = 0;
    QObject::connect(toggle, &QAbstractButton::toggled, [&] { ++flips; });
    click(toggle, QPoint(5, toggle->height() / 2));                         // the label
    click(toggle, QPoint(toggle->width() / 2 + 40, toggle->height() / 2));  // the gap
    click(toggle, toggle->switchRect().center());                           // the switch
    EXPECT_EQ(flips, 3);
    EXPECT_TRUE(toggle->isChecked());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Reading pane"));
    // QRect::right() is the last column inside the rectangle, so a switch flush with the edge of a
    // toggle 280 wide ends at 279.
    EXPECT_EQ(toggle->switchRect().right(), toggle->width() - 1);
    // The switch is asked for its place again straight after the direction changes, with no layout
    // pass in between, so switchRect() has to follow the current direction.
    toggle->setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(toggle->switchRect().left(), 0);
}

TEST(ZRToggle, itsTextStandsTwelvePointsClearOfTheSwitchInBothDirections) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget host;
        host.setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(&host);
        auto* toggle = new ZRToggle(QStringLiteral("Save reading history"));
        // The long subtitle makes the text column as wide as it may get, which is when it would
        // come closest to the switch.
        toggle->setSubtitle(QStringLiteral("A subtitle long enough to fill its whole column"));
        layout->addWidget(toggle);
        host.resize(320, 80);
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.show();
        const QRect track = toggle->switchRect();
        for (ZRText* text : toggle->findChildren<ZRText*>()) {
            SCOPED_TRACE(text->text().toStdString());
            // The columns strictly between the two. QRect edges are inclusive, hence the extra 1:
            // text ending at column 99 and a track starting at 112 leave columns 100 to 111, and
            // 112 - 99 - 1 = 12.
            const int gap = direction == Qt::LeftToRight
                                ? track.left() - text->geometry().right() - 1
                                : text->geometry().left() - track.right() - 1;
            EXPECT_GE(gap, 12) << (direction == Qt::LeftToRight ? "left to right"
                                                                : "right to left");
        }
    }
}

TEST_F(English, statusLineAnnouncesChangedTextsOnly) {
    announce::RecordingAnnouncer recorder;
    ZRStatusLine line(ZRStatusKind::success, QStringLiteral("First"), true);
    // The announcer is attached after construction, so the initial text "First" is not in the
    // expected list.
    line.setAnnouncer(&recorder);
    line.setText(QStringLiteral("Second"));
    line.setStatus(ZRStatusKind::warning, QStringLiteral("Slow network"));
    // An emptied line has nothing to say and adds no announcement. The kind change that follows
    // keeps that empty text, so it is silent as well.
    line.setText(QString());
    line.setKind(ZRStatusKind::error);  // a change of kind alone
    using A = announce::RecordingAnnouncer::Announcement;
    // The whole list is compared, so an extra announcement fails as surely as a missing one. A
    // warning is spoken with its kind in front and at high priority, while a plain success text
    // goes out at medium.
    EXPECT_EQ(recorder.announcements,
              (QList<A>{{QStringLiteral("Second"), announce::Priority::medium},
                        {QStringLiteral("Warning: Slow network"), announce::Priority::high}}));
    line.setStatus(ZRStatusKind::error, QStringLiteral("Failed"));
    EXPECT_EQ(line.accessibleName(), QStringLiteral("Error: Failed"));
    // The last argument is false here, which turns announcing off even though a recorder is
    // attached.
    ZRStatusLine quiet(ZRStatusKind::idle, QStringLiteral("a"), false);
    quiet.setAnnouncer(&recorder);
    quiet.setText(QStringLiteral("b"));
    // Two announcements from before plus "Error: Failed" make three; the quiet line's change to
    // "b" added none.
    EXPECT_EQ(recorder.announcements.size(), 3);
    EXPECT_EQ(ZRStatus::symbol(ZRStatusKind::idle), QString());
    EXPECT_EQ(ZRStatus::symbol(ZRStatusKind::success), QStringLiteral("checkmark.circle.fill"));
}

TEST_F(English, stepProgressAndSpinner) {
    ZRStepProgress steps(3, 4, false);
    EXPECT_EQ(steps.accessibleName(), QStringLiteral("Step 3 of 4"));
    // Steps count from 1 and the current one is filled: at step 3 of 4, the third is filled and
    // the fourth is not.
    EXPECT_TRUE(steps.isFilled(3));
    EXPECT_FALSE(steps.isFilled(4));
    // A total of zero is accepted, and the first step still reads as filled.
    ZRStepProgress none(1, 0, true);
    EXPECT_TRUE(none.isFilled(1));
    // A time of 250 is a quarter turn from the starting angle of -90, so the result is 0. With the
    // second argument true the angle stays at -90 whatever this time says.
    EXPECT_EQ(ZRSpinner::rotation(250, false), 0.25 * 360 - 90);
    EXPECT_EQ(ZRSpinner::rotation(250, true), -90);
}

TEST_F(English, shortcutKeysAndSpokenLabels) {
    // Each row gives a combination, the keycaps it splits into and its spoken label. Without
    // separators, modifier symbols are peeled off the front, so "A⌘" stays whole. A space splits
    // instead and the pieces are kept as they are, so "⌘ ⇧K" gives "⇧K" as one key. With "+" as
    // separator, a plus that ends the key's name, as in "Keypad +", must survive. "Ctrl" is shown
    // short but spoken "Control".
    const struct {
        const char* combination;
        QStringList keys;
        const char* spoken;
    } cases[] = {
        {"", {}, ""},
        {"⌘", {QStringLiteral("⌘")}, "Command"},
        {"K", {QStringLiteral("K")}, "K"},
        {"⌃⌥⇧⌘K",
         {QStringLiteral("⌃"), QStringLiteral("⌥"), QStringLiteral("⇧"), QStringLiteral("⌘"),
          QStringLiteral("K")},
         "Control Option Shift Command K"},
        {"⌘Space", {QStringLiteral("⌘"), QStringLiteral("Space")}, "Command Space"},
        {"⌘ K", {QStringLiteral("⌘"), QStringLiteral("K")}, "Command K"},
        {"⌘ ⇧K", {QStringLiteral("⌘"), QStringLiteral("⇧K")}, "Command ⇧K"},
        {"A⌘", {QStringLiteral("A⌘")}, "A⌘"},
        // This desktop's display strings: names joined by "+", the key last.
        {"Shift+Super+S",
         {QStringLiteral("Shift"), QStringLiteral("Super"), QStringLiteral("S")},
         "Shift Super S"},
        {"Ctrl+Alt+Keypad +",
         {QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Keypad +")},
         "Control Alt Keypad +"},
        {"F13", {QStringLiteral("F13")}, "F13"},
        {"Shift", {QStringLiteral("Shift")}, "Shift"},
    };
    for (const auto& c : cases) {
        // The literals hold multi-byte symbols, so they are decoded as UTF-8 before being split
        // into characters.
        const QString combination = QString::fromUtf8(c.combination);
        EXPECT_EQ(ZRShortcutView::keys(combination), c.keys) << c.combination;
        EXPECT_EQ(ZRShortcutView::accessibilityLabel(combination), QString::fromUtf8(c.spoken));
    }
    ZRShortcutView view(QStringLiteral("⌘⇧K"), false);
    EXPECT_EQ(view.findChildren<ZRKeycap*>().size(), 3);
    EXPECT_EQ(view.layoutDirection(), Qt::LeftToRight);
}

TEST_F(English, speedControlAdjustsOnTheGridAndClamps) {
    // The control reads and writes this variable through the two lambdas, by reference, so it is
    // declared first and outlives the control. Assigning to it directly tells the control nothing;
    // the tests call refresh() where a button's enabled state must catch up.
    double value = 1.1;
    ZRSpeedControl control({[&] { return value; }, [&](double v) { value = v; }}, {0.5, 2.0}, 0.25,
                           {0.25, 1.0, 1.1, 1.25}, std::nullopt);
    EXPECT_EQ(control.chips().size(), 3);  // 0.25 lies outside the range
    EXPECT_FALSE(control.timeText());
    // Stepping first rounds to the nearest multiple of the 0.25 step, then moves one step. 1.1 /
    // 0.25 = 4.4 rounds to 4, and one up is 5 * 0.25 = 1.25.
    control.increment();
    EXPECT_DOUBLE_EQ(value, 1.25);
    value = 1.1;
    // Down from 1.1 also starts from the rounded 4, so it lands on 3 * 0.25 = 0.75 and not on the
    // nearer 1.0. The new value is read at the call, without a refresh().
    control.decrement();
    EXPECT_DOUBLE_EQ(value, 0.75);
    // 0.6 / 0.25 = 2.4 rounds to 2, which is 0.5, the lower bound. The slower button is therefore
    // disabled although the raw value is still above the bound.
    value = 0.6;
    control.refresh();
    EXPECT_FALSE(control.slowerButton()->isEnabled());
    // 0.65 / 0.25 = 2.6 rounds to 3, or 0.75, so there is a step left below it: the button is
    // enabled and a decrement gives 0.5.
    value = 0.65;
    control.refresh();
    EXPECT_TRUE(control.slowerButton()->isEnabled());
    control.decrement();
    EXPECT_DOUBLE_EQ(value, 0.5);
    control.decrement();  // at the lower bound it writes the bound again
    EXPECT_DOUBLE_EQ(value, 0.5);
    QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(control.readoutText());
    // An assertion, not an expectation, because the lines below dereference both pointers.
    ASSERT_TRUE(readout && readout->actionInterface());
    EXPECT_EQ(readout->text(QAccessible::Name), QStringLiteral("Speed"));
    // Assistive technology adjusts the readout through these actions; they take the same grid
    // steps as the buttons, here 0.5 to 0.75 and back.
    readout->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(value, 0.75);
    // The spoken value is already the new one directly after the action, with no refresh() by the
    // caller.
    EXPECT_EQ(readout->text(QAccessible::Value), QStringLiteral("0.75 times"));
    readout->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ(value, 0.5);
    // The chip list has lost 0.25, so index 0 is 1.0 and index 1 is 1.1. A chip writes its own
    // value without rounding to the grid, unlike the stepping methods.
    control.chips()[1]->click();  // 1.1 is set exactly
    EXPECT_DOUBLE_EQ(value, 1.1);
    EXPECT_TRUE(control.chips()[1]->isSelected());
    EXPECT_TRUE(control.chips()[0]->isSelected());  // 1.0 is within half a step of 1.1

    EXPECT_EQ(ZRSpeedControl::multiplierText(1.0), QStringLiteral("1"));
    EXPECT_EQ(ZRSpeedControl::multiplierText(1.5), QStringLiteral("1.5"));
    // Guards the trimming of trailing zeros: those after the decimal point go, but the zero of a
    // whole number such as 10 must stay.
    EXPECT_EQ(ZRSpeedControl::multiplierText(10), QStringLiteral("10"));
    // U+2066 and U+2069 isolate the text as left to right, so the digits and the sign keep their
    // order inside a right-to-left sentence.
    EXPECT_EQ(ZRSpeedControl::readout(2.0), QStringLiteral("\u20662×\u2069"));
    EXPECT_EQ(ZRSpeedControl::spokenLabel(1.0), QStringLiteral("Normal speed"));
    EXPECT_EQ(ZRSpeedControl::spokenLabel(1.25), QStringLiteral("1.25 times"));
    // 3599 seconds is 59 * 60 + 59, the last value in the minutes form; at 3600 an hours field
    // appears. A negative time is shown as zero.
    EXPECT_EQ(ZRSpeedControl::timeLine(3599),
              QStringLiteral("\u206659:59\u2069 left at this speed"));
    EXPECT_EQ(ZRSpeedControl::timeLine(3600),
              QStringLiteral("\u206601:00:00\u2069 left at this speed"));
    EXPECT_EQ(ZRSpeedControl::timeLine(-5), QStringLiteral("\u206600:00\u2069 left at this speed"));
}

TEST_F(English, voiceRowReportsTapsAndSpeaksItsParts) {
    int selected = 0, previewed = 0;
    // The two flags are selected and previewing. The row starts out selected, and the taps below
    // still count: it reports each one and leaves it to the caller to decide whether anything
    // changes.
    ZRVoiceRow row({QStringLiteral("Noa"),
                    QStringLiteral("Hebrew"),
                    {ZRVoiceBadge::onDevice, ZRVoiceBadge::enhanced},
                    true,
                    false,
                    [&] { ++selected; },
                    [&] { ++previewed; }});
    EXPECT_EQ(row.accessibilityLabel(), QStringLiteral("Noa, Hebrew, On device, Enhanced"));
    row.mainButton()->click();
    row.mainButton()->click();
    row.previewButton()->click();
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(previewed, 1);
    EXPECT_EQ(row.previewButton()->accessibleName(), QStringLiteral("Preview Noa"));
    // The same button starts and stops the preview, so its spoken name has to change with the
    // state.
    row.setPreviewing(true);
    EXPECT_EQ(row.previewButton()->accessibleName(), QStringLiteral("Stop preview"));
    // An absent description and an empty badge list leave no stray commas in the label, and an
    // empty preview callback means that no preview button is made.
    ZRVoiceRow plain({QStringLiteral("Avri"), std::nullopt, {}, false, false, [] {}, {}});
    EXPECT_EQ(plain.accessibilityLabel(), QStringLiteral("Avri"));
    EXPECT_FALSE(plain.previewButton());
}

TEST(ZRSidebarRow, fillsByState) {
    ScopedAppearance light(ZRColorVariant::light);
    // The first argument picks accent over ink. Among the unselected fills, the second argument
    // gives the stronger pressed tint, 0.10, and the third the lighter hover tint, 0.06; with none
    // set the row is clear.
    EXPECT_EQ(hexA(ZRSidebarRow::fill(true, false, true)), hexA(zrcolor::color(ZRColor::accent)));
    EXPECT_EQ(hexA(ZRSidebarRow::fill(true, true, false)),
              hexA(zrcolor::color(ZRColor::accent, 0.85)));
    EXPECT_EQ(hexA(ZRSidebarRow::fill(false, false, true)),
              hexA(zrcolor::color(ZRColor::ink, 0.06)));
    EXPECT_EQ(hexA(ZRSidebarRow::fill(false, true, false)),
              hexA(zrcolor::color(ZRColor::ink, 0.10)));
    EXPECT_EQ(ZRSidebarRow::fill(false, false, false).alpha(), 0);
    // The flag belongs to the process, not to a widget, so it is switched off again right after
    // the one check that needs an opaque sidebar background.
    setRenderingGallery(true);
    EXPECT_EQ(ZRSidebarBackground::fillColor().alphaF(), 1.0f);
    setRenderingGallery(false);
}

TEST(ZRLayoutHelpers, wrappingWidthAndFirstFitting) {
    QWidget host;
    auto* wrapping = new ZRWrappingWidth(300, &host);
    auto* wide = new QLabel();
    wide->setFixedSize(500, 20);
    wrapping->addWidget(wide);
    // The measured width is the smallest of the width offered, the limit and the content's own
    // width: min(400, 300, 500) = 300, then min(200, 300, 500) = 200.
    EXPECT_EQ(wrapping->measuredWidth(400), 300);
    EXPECT_EQ(wrapping->measuredWidth(200), 200);
    wide->setFixedSize(120, 20);
    // Measurements must not survive the label's resize; taken afresh, min(400, 300, 120) = 120.
    wrapping->invalidate();
    EXPECT_EQ(wrapping->measuredWidth(400), 120);

    QWidget lone;
    auto* single = new FirstFittingLayout(false, &lone);
    // The last widget added to this layout is the probe that sets the allowed height, not a
    // candidate. A single widget therefore leaves nothing to choose: the choice is -1 and the size
    // hint is empty.
    single->addWidget(new QLabel(QStringLiteral("only")));
    EXPECT_EQ(single->choice(100), -1);
    EXPECT_EQ(single->sizeHint(), QSize(0, 0));

    WordBoundaryText fits(QStringLiteral("Short text"), textstyle::font(ZRTextStyle::body), 2,
                          true);
    // With a negative width, meaning none is given, the choice is candidate 0, the unshortened
    // text.
    EXPECT_EQ(fits.fitting()->choice(-1), 0);
    EXPECT_EQ(fits.accessibleName(), QStringLiteral("Short text"));
    EXPECT_EQ(fits.toolTip(), QStringLiteral("Short text"));
}

// A candidate of a first-fitting layout that counts how often it is measured.
class CountedCandidate : public QWidget {
public:
    // The size policy and the override of hasHeightForWidth() both tell the layout that the height
    // depends on the width, so it asks heightForWidth(), where the counting happens.
    explicit CountedCandidate(int height) : height_(height) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override {
        ++measured;
        return height_;
    }
    // Counted apart from heightForWidth(), since asking for a size hint also costs a text layout
    // in a real candidate.
    QSize sizeHint() const override {
        ++hinted;
        return {100, height_};
    }
    // Mutable because the Qt methods that count are const; public so that the test can zero them
    // after the first showing.
    mutable int measured = 0, hinted = 0;

private:
    int height_;
};

// Each candidate of a shortened text is a text layout to measure: a text that fits whole is
// measured alone, and the candidates not shown are put aside without being measured at all.
TEST(ZRLayoutHelpers, aTextThatFitsWholeIsMeasuredAloneAndTheOthersAreNotAsked) {
    // The probe allows a height of 20. A whole text of 20 fits and is chosen; one of 60 does not,
    // and the choice falls to candidate 1, the first shortened text, which is 20 high.
    for (const int wholeHeight : {20, 60}) {
        QWidget host;
        auto* layout = new FirstFittingLayout(false, &host);
        QList<CountedCandidate*> candidates;
        candidates.append(new CountedCandidate(wholeHeight));
        for (int i = 1; i < 8; ++i) candidates.append(new CountedCandidate(20));
        candidates.append(new CountedCandidate(20));  // the probe: the lines allowed
        for (CountedCandidate* c : candidates) layout->addWidget(c);
        // Shown, as the hidden are left alone; then measured afresh at a width not seen before.
        host.resize(300, 100);
        host.show();
        QCoreApplication::processEvents();
        layout->invalidate();
        // Showing the host has already measured the candidates, so the counts start again from
        // zero here.
        for (CountedCandidate* c : candidates) c->measured = c->hinted = 0;
        const int chosen = layout->choice(290);
        // Placing the widgets at the width just measured is inside the counted part too, so it may
        // not ask the unused candidates either.
        layout->setGeometry(QRect(0, 0, 290, 100));
        if (wholeHeight == 20) {
            EXPECT_EQ(chosen, 0);
            // The loop stops before index 8: the probe has to be measured to know the allowed
            // height.
            for (int i = 1; i < 8; ++i) EXPECT_EQ(candidates[i]->measured, 0) << i;
        } else {
            EXPECT_EQ(chosen, 1) << "the longest shortened text that fits";
        }
        // Candidate 0 must be measured in the 60-high case to learn that it does not fit, but even
        // then its size hint is not needed.
        for (int i = 0; i < 8; ++i)
            if (i != chosen)
                EXPECT_EQ(candidates[i]->hinted, 0) << i;
        // The chosen candidate gets the full width but its own height of 20, not the 100 on offer.
        EXPECT_EQ(candidates[chosen]->geometry(), QRect(0, 0, 290, 20));
        // Candidates not in use are moved far above the visible area and keep a geometry there, so
        // the check looks at their position and not at isVisible().
        EXPECT_LT(candidates[chosen == 0 ? 1 : 0]->geometry().bottom(), -1000);
    }
}

// A clamped text is measured again after its font changes, and its lines run out across its
// paragraphs: a second paragraph gets only what the first left.
TEST(ZRClampedText, measuresAgainAfterAFontChangeAndSharesItsLinesAcrossParagraphs) {
    const QFont body = textstyle::font(ZRTextStyle::body);
    ZRClampedText text(QStringLiteral("Some words to measure here"), body, 0);
    const int height = text.heightForWidth(400);
    const QSize hint = text.sizeHint();
    // Asking again at the same width must give the same answer, whether measured or remembered.
    EXPECT_EQ(text.heightForWidth(400), height);
    QFont larger = body;
    // A QFont sized in pixels reports a point size of -1, so the doubling has to use whichever
    // unit the font was given in.
    if (larger.pointSizeF() > 0)
        larger.setPointSizeF(larger.pointSizeF() * 2);
    else
        larger.setPixelSize(larger.pixelSize() * 2);
    text.setFont(larger);
    // The width is the same 400 as before, so a height remembered from the old font would make
    // this fail.
    EXPECT_GT(text.heightForWidth(400), height);
    EXPECT_GT(text.sizeHint().width(), hint.width());
    EXPECT_GT(text.sizeHint().height(), hint.height());

    const QString longFirst = QStringLiteral("A first paragraph long enough to need some lines");
    const QString shortFirst = QStringLiteral("Short");
    const QString second = QStringLiteral("and a second one after it, long as well");
    const int width = 120;
    // Measures two paragraphs split by a newline under a shared limit of 2 lines.
    const auto clamped = [&](const QString& first) {
        ZRClampedText two(first + QLatin1Char('\n') + second, body, 2);
        two.setParagraphsInOwnDirection(true);
        return two.heightForWidth(width);
    };
    const ZRParagraph a(longFirst, body, Qt::LeftToRight), b(shortFirst, body, Qt::LeftToRight),
        c(second, body, Qt::LeftToRight);
    // Line counts depend on the installed font, so the premises are checked first: at 120 wide the
    // long paragraph needs at least 2 lines and the short one exactly 1.
    ASSERT_GE(a.lineCount(width), 2);
    ASSERT_EQ(b.lineCount(width), 1);
    // The long paragraph uses both lines and the second adds no height. The short one uses 1 of 2,
    // which leaves 1 for the second, so the heights of one line each are summed.
    EXPECT_EQ(clamped(longFirst), a.height(width, 2));
    EXPECT_EQ(clamped(shortFirst), b.height(width, 2) + c.height(width, 1));
}

TEST(ZRClampedText, aRightToLeftTextStartsAtTheRightEdge) {
    // Every line of the wrapped text, not only an elided last one.
    for (const auto& [direction, inkOnRight] :
         {std::pair{Qt::RightToLeft, true}, std::pair{Qt::LeftToRight, false}}) {
        ZRClampedText text(QString::fromUtf8("שלום"), textstyle::font(ZRTextStyle::body), 2);
        // The words are Hebrew in both rounds and only the layout direction differs, so the test
        // shows that the starting edge follows the widget's direction and not the script.
        text.setLayoutDirection(direction);
        text.resize(400, text.heightForWidth(400));
        QImage image(text.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, so the image stays transparent
        // except where text is drawn and a non-zero alpha means ink.
        text.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int left = 0, right = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    ++(x < image.width() / 2 ? left : right);
        // The short word fits well within half of the 400 wide image, so its ink lies on one side.
        // Both counts are tested because an image without ink must fail too.
        EXPECT_EQ(right > 0 && left == 0, inkOnRight) << left << " " << right;
        EXPECT_EQ(left > 0 && right == 0, !inkOnRight) << left << " " << right;
    }
}

TEST(ZRBrandMark, proportionsAtThirtySixPoints) {
    const auto l = ZRBrandMark::layout(QRectF(0, 0, 36, 36));
    // The tile is 0.8046875 of the side: 36 * 0.8046875 = 28.96875, centred with (36 - 28.96875) /
    // 2 = 3.515625 left over at the side. The other sizes scale with the tile, for example the
    // letter's height at 0.53 and its width at 0.559 of that height.
    EXPECT_DOUBLE_EQ(l.tile.width(), 28.96875);
    EXPECT_NEAR(l.cornerRadius, 6.518, 0.001);
    EXPECT_NEAR(l.letter.width(), 8.583, 0.001);
    EXPECT_NEAR(l.letter.height(), 15.353, 0.001);
    EXPECT_NEAR(l.bar.width(), 12.746, 0.001);
    EXPECT_NEAR(l.bar.height(), 2.375, 0.001);
    EXPECT_NEAR(l.bar.top() - l.letter.bottom(), 0.406, 0.001);
    EXPECT_DOUBLE_EQ(l.tile.left(), 3.515625);
    // The box has the letter's own ratio, 55.9 to 100, so the outline should span its full height
    // without spilling over its width.
    const QRectF letter(0, 0, 55.9, 100);
    const QRectF bounds = ZRLamedShape::path(letter).boundingRect();
    EXPECT_NEAR(bounds.top(), 0, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 100, 1e-9);
    EXPECT_LE(bounds.width(), 55.9 + 1e-9);
    EXPECT_EQ(ZRLamedShape::path(letter).elementCount(), 81);  // one point per element
}

TEST(ZRBadge, tonesAndDirectionMark) {
    EXPECT_EQ(ZRBadge::textColor(ZRBadgeTone::neutral), ZRColor::inkSecondary);
    EXPECT_EQ(ZRBadge::fillColor(ZRBadgeTone::accent), ZRColor::accentSoft);
    EXPECT_EQ(ZRBadge::textColor(ZRBadgeTone::danger), ZRColor::canvas);
    // This test does not use the English fixture, so it saves and restores the language by hand.
    // The checks in between are expectations, which do not end the test, so the restore is reached
    // when one fails.
    const AppLanguage saved = Localization::shared().language;
    Localization::shared().language = AppLanguage::hebrew;
    // U+200F, the right-to-left mark, fixes the direction of a Hebrew badge; an empty badge gets
    // no mark and stays empty.
    EXPECT_TRUE(
        ZRBadge(QStringLiteral("ענן"), ZRBadgeTone::neutral).shownText().contains(QChar(0x200F)));
    EXPECT_EQ(ZRBadge(QString(), ZRBadgeTone::neutral).shownText(), QString());
    Localization::shared().language = saved;
    // A label for the action is not enough: without a callback to run, neither the action button
    // nor the dismiss button is made.
    ZRToast noAction(QStringLiteral("m"), ZRStatusKind::idle, QStringLiteral("Undo"), {}, {});
    EXPECT_FALSE(noAction.actionButton());
    EXPECT_FALSE(noAction.dismissButton());
}

// Paints the widget and its children over opaque white, at one image pixel per widget unit, so
// sample points can be given in widget coordinates and translucent parts blend with a known
// colour.
QImage grabbed(QWidget* w) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    w->render(&image);
    return image;
}

TEST(ZRAppearance, aChangeReResolvesEveryTokenLive) {
    ScopedAppearance light(ZRColorVariant::light);
    ZRText text(QStringLiteral("ink"), ZRTextStyle::body, ZRColor::ink);
    ZRButton button(QStringLiteral("Go"), ZRButtonKind::primary, ZRButtonSize::regular);
    button.resize(button.sizeHint());
    // Three rows below the top edge at mid-width, a point meant to hit the button's fill above its
    // label.
    const QColor before = grabbed(&button).pixelColor(button.width() / 2, 3);
    EXPECT_EQ(text.palette().color(QPalette::WindowText), zrcolor::color(ZRColor::ink));
    {
        // The nested scope changes the appearance under widgets that already exist, and its end
        // brings back light; neither widget is rebuilt or told by the test.
        ScopedAppearance dark(ZRColorVariant::dark);
        EXPECT_EQ(text.palette().color(QPalette::WindowText), zrcolor::color(ZRColor::ink));
        // Pins the dark value itself. The comparison above would also pass if neither the palette
        // nor the token had changed.
        EXPECT_EQ(hexString(zrcolor::color(ZRColor::ink)), QStringLiteral("#FFFFFF"));
        EXPECT_NE(grabbed(&button).pixelColor(button.width() / 2, 3), before);
    }
    EXPECT_EQ(grabbed(&button).pixelColor(button.width() / 2, 3), before);
}

// Qt's own widgets (a scroll bar here) draw from the application palette: in dark it must be
// dark too, for a widget already made as for a new one, and light gives back the desktop's.
TEST(ZRAppearance, qtsOwnWidgetsFollowTheDarkAppearance) {
    ScopedAppearance light(ZRColorVariant::light);
    // Copied before the dark scopes begin, to prove at the end that the palette comes back whole.
    const QPalette desktop = QApplication::palette();
    QWidget window;
    auto& bar = *new QScrollBar(Qt::Vertical, &window);
    bar.resize(16, 200);
    const QImage lightBar = grabbed(&bar);
    for (ZRColorVariant variant : {ZRColorVariant::dark, ZRColorVariant::darkHighContrast}) {
        ScopedAppearance dark(variant);
        // Resolves tokens for a named variant and not for the current appearance, so the expected
        // colours do not depend on the switch under test.
        auto token = [variant](ZRColor c) { return zrcolor::resolvedColor(c, variant); };
        const QPalette palette = QApplication::palette();
        EXPECT_EQ(palette.color(QPalette::Window), token(ZRColor::canvas));
        EXPECT_EQ(palette.color(QPalette::WindowText), token(ZRColor::ink));
        EXPECT_EQ(bar.palette().color(QPalette::Button), token(ZRColor::surface));
        EXPECT_NE(grabbed(&bar), lightBar);
        // Made while dark is in force, to cover new widgets as well as the bar that was created in
        // light.
        QScrollBar fresh(Qt::Vertical);
        EXPECT_EQ(fresh.palette().color(QPalette::Button), token(ZRColor::surface));
    }
    EXPECT_EQ(QApplication::palette(), desktop);
    EXPECT_EQ(grabbed(&bar), lightBar);
}

TEST(ZRButton, increasedContrastBordersSecondaryButtonsOnly) {
    // Samples the top row of the button, where a border would be drawn. The colour is returned by
    // value, so it outlives both the button and the appearance scope.
    auto edge = [](ZRButtonKind kind, ZRColorVariant variant) {
        ScopedAppearance scope(variant);
        ZRButton button(QStringLiteral("Choose"), kind, ZRButtonSize::regular);
        button.resize(button.sizeHint());
        return grabbed(&button).pixelColor(button.width() / 2, 0);
    };
    EXPECT_NE(edge(ZRButtonKind::secondary, ZRColorVariant::light),
              edge(ZRButtonKind::secondary, ZRColorVariant::lightHighContrast));
    EXPECT_EQ(edge(ZRButtonKind::plain, ZRColorVariant::light),
              edge(ZRButtonKind::plain, ZRColorVariant::lightHighContrast));
}

TEST(ZRFocusRing, keyboardFocusDrawsABandOutsideTheControl) {
    ScopedAppearance light(ZRColorVariant::light);
    QWidget host;
    host.resize(200, 80);
    auto* button = new ZRButton(QStringLiteral("Focus"), ZRButtonKind::secondary,
                                ZRButtonSize::regular, &host);
    button->move(40, 20);
    button->resize(button->sizeHint());
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    // Two units left of the button, so the point belongs to the host; the host is grabbed, as an
    // image of the button alone could not show the ring.
    const QPoint outside(button->x() - 2, button->y() + button->height() / 2);
    const QColor background = grabbed(&host).pixelColor(5, 5);
    EXPECT_EQ(grabbed(&host).pixelColor(outside), background);
    // Forces the focused flag, so the test needs neither an active window nor real keyboard focus.
    button->setForcedState(ZRControlState{false, false, true, true});
    const QColor ring = grabbed(&host).pixelColor(outside);
    EXPECT_NE(ring, background);
    EXPECT_GT(ring.blue(), ring.red());  // accent is blue
    // Clearing the forced state returns the button to its real one, which has no focus, and the
    // ring must disappear from the host.
    button->setForcedState(std::nullopt);
    EXPECT_EQ(grabbed(&host).pixelColor(outside), background);
}

}  // namespace
}  // namespace zeto
