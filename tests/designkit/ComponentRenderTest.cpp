// Renders every component offscreen in light and dark (PNGs under the build folder's
// "renders"), checks their sizes, and that a Hebrew right-to-left layout is mirrored.
#include <gtest/gtest.h>

#include <limits>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRBrandMark.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRKeycap.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRSettings.h"
#include "designkit/ZRSidebar.h"
#include "designkit/ZRSpeedControl.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"
#include "designkit/ZRToggle.h"
#include "designkit/ZRVoiceRow.h"
#include "support/OffscreenRender.h"

namespace zeto {
namespace {

// A window-coloured host with room around the component for its focus ring.
class Host : public QWidget {
public:
    // Takes ownership of the content through the layout, so deleting the host deletes the
    // component. The order matters: the width is fixed and the off-screen attribute set before
    // show(), and the height is worked out afterwards, once the layout is active.
    explicit Host(QWidget* content, int width) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(content);
        setFixedWidth(width);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        adjustSize();
        // heightForWidth() is -1 when nothing in the layout wraps, and the size hint's height is
        // used instead. For wrapping text the hint could be wrong, because it is not tied to this
        // width.
        resize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The token is resolved at paint time, so the background follows the appearance in force
        // when the image is made.
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::canvas));
    }
};

using test::render;
using test::save;

// One entry of the render table: the name labels failures and image files, and the width is the
// host's, margins included. make must return a new, unowned widget on each call, since a host
// adopts it and destroys it; check receives that same widget after rendering.
struct Specimen {
    const char* name;
    int width;
    std::function<QWidget*()> make;
    std::function<void(QWidget*)> check;
};

// Stacks the children in a plain widget that becomes their parent. With no margins of its own, the
// width left for the children in a host 360 wide is 360 - 2 * 8 = 344.
QWidget* column(std::initializer_list<QWidget*> children, int spacing = 8) {
    auto* w = new QWidget();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        // An item added with an alignment keeps its hinted width, while one without fills the row.
        // Components whose policy expands therefore get the full width, and the others stay at the
        // leading edge, which is the right in a right-to-left layout.
        if (child->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
            layout->addWidget(child);
        else
            layout->addWidget(child, 0, Qt::AlignLeading);
    }
    return w;
}

const QList<Specimen>& specimens() {
    // Built on the first call and kept. The list holds functions and no widgets, so nothing is
    // constructed until a test calls make.
    static const QList<Specimen> all = {
        {"buttons", 360,
         [] {
             QList<QWidget*> buttons;
             auto* w = new QWidget();
             auto* layout = new QVBoxLayout(w);
             layout->setSpacing(8);
             // Kind is the outer loop and size the inner one, so the buttons come in groups of
             // three, small to large. The check below depends on this order.
             for (auto kind : {ZRButtonKind::primary, ZRButtonKind::secondary, ZRButtonKind::plain,
                               ZRButtonKind::destructive})
                 for (auto size : {ZRButtonSize::small, ZRButtonSize::regular, ZRButtonSize::large})
                     layout->addWidget(new ZRButton(QStringLiteral("Read aloud"), kind, size), 0,
                                       Qt::AlignLeading);
             auto* disabled = new ZRButton(QStringLiteral("Disabled"), ZRButtonKind::primary,
                                           ZRButtonSize::regular);
             disabled->setEnabled(false);
             layout->addWidget(disabled, 0, Qt::AlignLeading);
             auto* focused = new ZRButton(QStringLiteral("Focused"), ZRButtonKind::secondary,
                                          ZRButtonSize::regular);
             // Forced, because the off-screen host does not give real keyboard focus; the host's
             // margin leaves room for the ring.
             focused->setForcedState(ZRControlState{false, false, true, true});
             layout->addWidget(focused, 0, Qt::AlignLeading);
             return w;
         },
         [](QWidget* w) {
             const auto buttons = w->findChildren<ZRButton*>();
             // Four kinds in three sizes make 12, plus the disabled and the focused button. This
             // is an assertion because the loop below indexes into the list.
             ASSERT_EQ(buttons.size(), 14);
             const int heights[] = {24, 30, 44};
             // The children are found in the order they were added, so i % 3 is the size: button 4
             // is the regular secondary one and must be 30 high. The last two buttons are left
             // out, as they do not belong to the pattern.
             for (int i = 0; i < 12; ++i) EXPECT_EQ(buttons[i]->height(), heights[i % 3]) << i;
         }},
        {"toggles", 320,
         [] {
             auto* on = new ZRToggle(QStringLiteral("Reading pane"));
             on->setChecked(true);
             auto* off = new ZRToggle(QStringLiteral("Bilingual voices"));
             auto* disabled = new ZRToggle(QStringLiteral("Disabled"));
             disabled->setEnabled(false);
             return column({on, off, disabled});
         },
         [](QWidget* w) {
             for (ZRToggle* t : w->findChildren<ZRToggle*>()) {
                 // The switch has one size in the three states shown here, on, off and disabled.
                 EXPECT_EQ(t->switchRect().size(), QSize(38, 22));
                 EXPECT_EQ(t->switchRect().right(),
                           t->width() - 1);  // trailing edge, left to right
             }
         }},
        {"status", 360,
         [] {
             // One line for each of five kinds, to show their symbols and colours together;
             // announcing is off, as these lines exist to be painted.
             return column(
                 {new ZRStatusLine(ZRStatusKind::idle, QStringLiteral("Idle line"), false),
                  new ZRStatusLine(ZRStatusKind::working, QStringLiteral("Recognising text"),
                                   false),
                  new ZRStatusLine(ZRStatusKind::success, QStringLiteral("Voices are ready"),
                                   false),
                  new ZRStatusLine(ZRStatusKind::warning, QStringLiteral("The network is slow"),
                                   false),
                  new ZRStatusLine(ZRStatusKind::error, QStringLiteral("Could not read the page"),
                                   false),
                  new ZRStepProgress(3, 4, true)});
         },
         [](QWidget* w) {
             auto* steps = w->findChild<ZRStepProgress*>();
             ASSERT_TRUE(steps);
             EXPECT_GE(steps->height(), 4);
             // The spinner is looked up anywhere below the column, as part of a status line and
             // not a widget made by this specimen.
             EXPECT_EQ(w->findChild<ZRSpinner*>()->size(), QSize(14, 14));
         }},
        {"brandmark", 120,
         [] {
             // The same drawing at two scales; the check takes the first, so the order in the list
             // matters.
             return column({new ZRBrandMark(36), new ZRBrandMark(96)});
         },
         [](QWidget* w) { EXPECT_EQ(w->findChildren<ZRBrandMark*>()[0]->size(), QSize(36, 36)); }},
        {"surfaces", 360,
         [] {
             auto* card = new ZRCard(16, new ZRText(QStringLiteral("A card's content"),
                                                    ZRTextStyle::body, ZRColor::ink));
             auto* well = new ZRSearchFieldWell();
             // The well is empty and has no content to size it, so it gets a fixed size to be
             // visible in the image.
             well->setFixedSize(240, 28);
             // Unlike the card, this surface is given no content or padding through its
             // constructor, so the specimen installs a layout with its own margins.
             auto* floating = new ZRFloatingSurface(18);
             auto* inside = new QVBoxLayout(floating);
             inside->setContentsMargins(16, 12, 16, 12);
             inside->addWidget(
                 new ZRText(QStringLiteral("Floating"), ZRTextStyle::body, ZRColor::ink));
             return column({card, well, floating});
         },
         [](QWidget* w) {
             auto* card = w->findChild<ZRCard*>();
             // Depends on column() too: the card fills the row because its horizontal policy
             // expands; otherwise it would be placed at its hinted width.
             EXPECT_EQ(card->width(), w->width());  // as wide as offered
             EXPECT_EQ(card->content()->x(), 16);   // content at the leading edge
         }},
        {"feedback", 420,
         [] {
             auto* badges = new QWidget();
             auto* row = new QHBoxLayout(badges);
             row->setContentsMargins(0, 0, 0, 0);
             for (auto tone : {ZRBadgeTone::neutral, ZRBadgeTone::accent, ZRBadgeTone::success,
                               ZRBadgeTone::warning, ZRBadgeTone::danger})
                 row->addWidget(new ZRBadge(QStringLiteral("Badge"), tone,
                                            QString::fromLatin1(sym::sparkles)));
             // The stretch takes up spare width at the end of the row, so the badges are not
             // widened beyond the size hints that the check compares them with.
             row->addStretch();
             // Both callbacks are given, though they do nothing, because the toast makes its
             // action and dismiss buttons only when there is something to call.
             auto* toast = new ZRToast(
                 QStringLiteral("Saved the reading as audio in your Music folder"),
                 ZRStatusKind::success, QStringLiteral("Show"), [] {}, [] {});
             auto* empty = new ZREmptyState(QString::fromLatin1(sym::books_vertical),
                                            QStringLiteral("No documents yet"),
                                            QStringLiteral("Open a document to keep it here."),
                                            QStringLiteral("Open document"), [] {});
             return column({badges, static_cast<QWidget*>(toast), empty});
         },
         [](QWidget* w) {
             // A badge that was stretched or squeezed by its row would differ from its own hint.
             for (ZRBadge* b : w->findChildren<ZRBadge*>()) EXPECT_EQ(b->size(), b->sizeHint());
             auto* toast = w->findChild<ZRToast*>();
             EXPECT_TRUE(toast->actionButton() && toast->dismissButton());
         }},
        {"keycaps", 320,
         [] {
             return column({new ZRShortcutView(QStringLiteral("⌘⇧K"), false),
                            new ZRShortcutView(QStringLiteral("⌃⌥Space"), true)});
         },
         [](QWidget* w) {
             for (ZRKeycap* cap : w->findChildren<ZRKeycap*>()) {
                 // Minimum sizes, not exact ones: a cap for a single symbol still has to reach 26
                 // by 24, while "Space" may be wider.
                 EXPECT_GE(cap->capRect().width(), 26);
                 EXPECT_GE(cap->capRect().height(), 24);
             }
         }},
        {"settings", 420,
         [] {
             auto* section = new ZRSettingsSection(QStringLiteral("Reading"),
                                                   QStringLiteral("Applies to every read."));
             section->addRow(
                 new ZRSettingsRow(QStringLiteral("Voice"), QStringLiteral("The voice that reads"),
                                   new ZRButton(QStringLiteral("Choose"), ZRButtonKind::secondary,
                                                ZRButtonSize::small)));
             // The toggle row works on a getter and a setter instead of a value of its own; here
             // it reads as on, and writes are dropped.
             section->addRow(new ZRSettingsToggleRow(
                 QStringLiteral("Reading pane"), QStringLiteral("Show the text while it is read"),
                 {[] { return true; }, [](bool) {}}));
             // The barest row, with neither a subtitle nor a trailing control, which still has to
             // reach the minimum height of 44.
             section->addRow(new ZRSettingsRow(QStringLiteral("Speed"), std::nullopt, nullptr));
             return section;
         },
         [](QWidget* w) {
             // The three rows are found by a type they share, so the plain rows and the toggle row
             // are checked by the same loop.
             const auto rows = w->findChildren<ZRRowSeparatorHost*>();
             ASSERT_EQ(rows.size(), 3);
             int separators = 0;
             for (auto* row : rows) {
                 EXPECT_GE(row->height(), 44);
                 separators += row->separatorShown() ? 1 : 0;
             }
             // Separators stand between rows, so three rows show two and one row goes without.
             EXPECT_EQ(separators, 2);
         }},
        {"sidebar", 220,
         [] {
             auto* background = new ZRSidebarBackground();
             auto* layout = new QVBoxLayout(background);
             layout->setContentsMargins(8, 8, 8, 8);
             layout->setSpacing(2);
             auto* selected = new ZRSidebarRow(QStringLiteral("Home"), true);
             selected->setSymbol(QString::fromLatin1(sym::books_vertical));
             layout->addWidget(selected);
             auto* hovered = new ZRSidebarRow(QStringLiteral("Library"), false);
             // Hovered and enabled, set by force since no pointer takes part in the rendering;
             // together with the selected and the plain row, the image shows three different
             // fills.
             hovered->setForcedState(ZRControlState{true, false, false, true});
             layout->addWidget(hovered);
             layout->addWidget(new ZRSidebarRow(QStringLiteral("History"), false));
             return background;
         },
         [](QWidget* w) {
             // Found through the background, so the row with a symbol and the two without are held
             // to the same height.
             for (ZRSidebarRow* row : w->findChildren<ZRSidebarRow*>())
                 EXPECT_EQ(row->height(), 30);
         }},
        {"chips-speed", 420,
         [] {
             // Static because the control outlives this function and calls the two lambdas later,
             // during layout and painting; a local variable would be gone by then. It also means
             // that the light and dark renderings share one value.
             static double speed = 1.25;
             auto* control =
                 new ZRSpeedControl({[] { return speed; }, [](double v) { speed = v; }}, {0.5, 2.0},
                                    0.25, {0.75, 1.0, 1.25, 1.5, 2.0, 3.0}, 754.0);
             auto* chip = new ZRChip(QStringLiteral("Selected chip"), true);
             // Selected and focused at once, so the image shows the ring around a filled chip.
             chip->setForcedState(ZRControlState{false, false, true, true});
             return column({control, chip, new ZRChip(QStringLiteral("Chip"), false)});
         },
         [](QWidget* w) {
             auto* control = w->findChild<ZRSpeedControl*>();
             // The upper bound itself counts as inside: 2.0 keeps its chip, which leaves 0.75,
             // 1.0, 1.25, 1.5 and 2.0.
             EXPECT_EQ(control->chips().size(), 5);  // 3 is out of range
             EXPECT_GE(control->readoutText()->width(), 96);
         }},
        {"voicerows", 420,
         [] {
             // The rows go from full to bare: selected with a description, previewing without one,
             // and a name alone with no preview callback. The check relies on this order.
             return column(
                 {new ZRVoiceRow({QStringLiteral("Noa"),
                                  QStringLiteral("Hebrew, a calm and clear voice"),
                                  {ZRVoiceBadge::onDevice, ZRVoiceBadge::enhanced},
                                  true,
                                  false,
                                  [] {},
                                  [] {}}),
                  new ZRVoiceRow({QStringLiteral("Daniel"),
                                  std::nullopt,
                                  {ZRVoiceBadge::cloud, ZRVoiceBadge::premium},
                                  false,
                                  true,
                                  [] {},
                                  [] {}}),
                  new ZRVoiceRow(
                      {QStringLiteral("Avri"), std::nullopt, {}, false, false, [] {}, {}})},
                 8);
         },
         [](QWidget* w) {
             const auto rows = w->findChildren<ZRVoiceRow*>();
             ASSERT_EQ(rows.size(), 3);
             EXPECT_TRUE(rows[0]->previewButton());
             // The third row was given an empty preview callback, so it has no button; the first
             // row's callback does nothing but is present.
             EXPECT_FALSE(rows[2]->previewButton());
         }},
        {"layout", 260,
         [] {
             // The host is 260 wide and its margins take 16, so at most 244 is left for a sentence
             // that needs more than the two lines allowed.
             auto* text =
                 new WordBoundaryText(QStringLiteral("A descriptor long enough that it cannot fit "
                                                     "on two lines of this narrow column at all, "
                                                     "however the words happen to wrap"),
                                      textstyle::font(ZRTextStyle::callout), 2, false);
             text->setObjectName(QStringLiteral("long"));
             return column({text});
         },
         [](QWidget* w) {
             auto* text = w->findChild<WordBoundaryText*>(QStringLiteral("long"));
             // U+2026 is the ellipsis. Only the end of the shown text is checked, since where the
             // cut falls depends on the installed font.
             EXPECT_TRUE(text->shownText().endsWith(QChar(0x2026)))
                 << qPrintable(text->shownText()) << text->width();
         }},
    };
    return all;
}

TEST(ComponentRender, everyComponentInLightAndDark) {
    for (const Specimen& specimen : specimens()) {
        for (ZRColorVariant variant : {ZRColorVariant::light, ZRColorVariant::dark}) {
            SCOPED_TRACE(specimen.name);
            // Opened before the widgets are made and, being declared before the host, closed after
            // the host is destroyed. The component is thus built, painted and checked under one
            // appearance.
            ScopedAppearance scope(variant);
            // Not deleted here: the host takes it over on the next line. The raw pointer stays
            // valid for the check because the host lives to the end of the loop body.
            QWidget* content = specimen.make();
            Host host(content, specimen.width);
            const QImage image = render(&host);
            // The variant is part of the name, as in "buttons-dark", so the second rendering does
            // not overwrite the first.
            save(image,
                 QString::fromLatin1(specimen.name) + (isDark(variant) ? "-dark" : "-light"));
            // A fatal assertion inside a check returns from that function alone, so the canvas
            // comparison below still runs.
            specimen.check(content);
            // The host's canvas shows at the corner: the render took the appearance.
            EXPECT_EQ(hexString(image.pixelColor(1, 1)),
                      hexString(zrcolor::color(ZRColor::canvas)));
        }
    }
}

TEST(ComponentRender, hebrewRightToLeftLayoutIsMirrored) {
    const QString title = QStringLiteral("קריאה בקול");
    // Builds a new section per direction, as the host of each round deletes its own. The row with
    // the button is added before the toggle row, and the lookup further down takes the first row
    // it finds.
    auto makeRow = [&] {
        auto* section = new ZRSettingsSection(title, std::nullopt);
        auto* toggleRow =
            new ZRSettingsToggleRow(title, std::nullopt, {[] { return false; }, [](bool) {}});
        section->addRow(new ZRSettingsRow(
            title, std::nullopt,
            new ZRButton(QStringLiteral("בחירה"), ZRButtonKind::secondary, ZRButtonSize::small)));
        section->addRow(toggleRow);
        return section;
    };
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget* section = makeRow();
        // Set before the host shows and lays out the section, so the first layout pass is already
        // in the wanted direction. Being explicit, it does not depend on what the host passes
        // down.
        section->setLayoutDirection(direction);
        Host host(section, 360);
        host.setLayoutDirection(direction);
        const QImage image = render(&host);
        save(image, direction == Qt::RightToLeft ? QStringLiteral("settings-rtl")
                                                 : QStringLiteral("settings-ltr"));
        auto* row = section->findChild<ZRSettingsRow*>();
        auto* toggle = section->findChild<ZRToggle*>();
        // The title's centre is mapped into the row's coordinates, so that it can be compared with
        // the trailing control's geometry.
        const int titleCentre = row->titleText()->mapTo(row, row->titleText()->rect().center()).x();
        const int trailingCentre = row->trailing()->geometry().center().x();
        if (direction == Qt::RightToLeft) {
            EXPECT_GT(titleCentre, trailingCentre);  // title on the right, control on the left
            EXPECT_EQ(toggle->switchRect().left(), 0);
            // The title's ink sits at the right: the first inked column from the right is near the
            // edge.
            const QRect titleRect =
                row->titleText()->geometry().translated(row->mapTo(&host, QPoint()));
            // Starts at the largest int so that the first inked column replaces it. The scan keeps
            // the leftmost ink, a stricter test than looking for ink near the right edge: even the
            // far end of the title must lie in the right half.
            int inkedLeftmost = std::numeric_limits<int>::max();
            int inked = 0;
            // The title's rectangle is in host units and the image has two pixels per unit, hence
            // the doubling when sampling. A lightness below 100 counts as ink, which presumes dark
            // text on a light canvas.
            for (int x = titleRect.left(); x <= titleRect.right(); ++x)
                for (int y = titleRect.top(); y <= titleRect.bottom(); ++y)
                    if (image.pixelColor(x * 2, y * 2).lightness() < 100) {
                        inkedLeftmost = std::min(inkedLeftmost, x);
                        ++inked;
                    }
            // Without this a blank title would pass, because the untouched maximum is greater than
            // any centre.
            ASSERT_GT(inked, 0) << "the title drew nothing";
            EXPECT_GT(inkedLeftmost, titleRect.center().x());
        } else {
            // The left-to-right round is the control case: the same section must come out the
            // other way round, which shows that the positions above come from the direction and
            // not from the Hebrew text.
            EXPECT_LT(titleCentre, trailingCentre);
            EXPECT_EQ(toggle->switchRect().right(), toggle->width() - 1);
        }
    }
}

}  // namespace
}  // namespace zeto
