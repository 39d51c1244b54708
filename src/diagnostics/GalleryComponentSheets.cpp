// The design kit's components laid out on four fixed sheets, in their kinds, states and sizes.
// Every specimen is inert: actions do nothing and values are constants.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/Localization.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRKeycap.h"
#include "designkit/ZRSettings.h"
#include "designkit/ZRSpeedControl.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "designkit/ZRToggle.h"
#include "designkit/ZRVoiceRow.h"
#include "diagnostics/UIGallery.h"

namespace zeto::UIGallery {
namespace {

// The toasts' backdrop: a rounded rectangle of the sunk surface colour.
class SunkPanel : public QWidget {
protected:
    // Paints only inside the rounded outline, so the corners show whatever lies behind the panel.
    // The pen is off because a stroke would straddle the edge and be clipped by the widget.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(zrcolor::color(ZRColor::surfaceSunk));
        painter.drawRoundedRect(QRectF(rect()), 11, 11);
    }
};

// The literals contain characters outside ASCII, such as the ellipsis in "Recognizing…", so the
// bytes are read as UTF-8. The English wording itself is what is handed to localizedString(), so
// rewording a literal here changes what is looked up.
QString tr(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

// Captions name kinds and states for whoever reads the sheet; callers pass them as plain English,
// without tr().
QWidget* note(const QString& text) {
    return new ZRText(text, ZRTextStyle::caption, ZRColor::inkTertiary);
}

// Rows, columns and grids keep room round their controls for a focus ring, which lies 3.5 pt
// outside its control.
constexpr int kRingRoom = 4;

// Lays the items side by side. They are created without a parent and become children of the holder
// through its layout, so deleting the holder deletes them. The braced list lives only for the
// call, which is enough because only the widget pointers are kept.
QWidget* row(std::initializer_list<QWidget*> items, int spacing, Qt::Alignment align) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(kRingRoom, kRingRoom, kRingRoom, kRingRoom);
    layout->setSpacing(spacing);
    for (QWidget* w : items) layout->addWidget(w, 0, align);
    // The trailing stretch takes the spare width, so the items stay packed at the leading edge
    // instead of spreading out.
    layout->addStretch(1);
    return holder;
}

QWidget* column(std::initializer_list<QWidget*> items, int spacing, int width = 0) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(kRingRoom, kRingRoom, kRingRoom, kRingRoom);
    layout->setSpacing(spacing);
    // Texts keep their own width at the leading edge; controls take the column's.
    for (QWidget* w : items)
        layout->addWidget(w, 0, qobject_cast<ZRText*>(w) ? Qt::AlignLeading : Qt::Alignment());
    // The fixed width includes the ring margins: at 460 the controls get 460 - 2 * 4 = 452. A
    // width of 0 leaves the column to its contents.
    if (width > 0)
        holder->setFixedWidth(width);
    return holder;
}

// A titled group: its rows 12 apart.
QWidget* group(const QString& title, std::initializer_list<QWidget*> content) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    // No margins here, since row(), column() and the button grid bring their own. Group titles
    // therefore start 4 further out than the controls under them.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new ZRText(title, ZRTextStyle::headline, ZRColor::inkSecondary), 0,
                      Qt::AlignLeading);
    // The alignment keeps each piece at its preferred width rather than stretching it across the
    // sheet.
    for (QWidget* w : content) layout->addWidget(w, 0, Qt::AlignLeading);
    return holder;
}

// A sheet: 780 wide (wider only where a translation needs it), padded 32, its groups 24 apart.
QWidget* sheet(const QString& title, std::initializer_list<QWidget*> content) {
    auto* holder = new QWidget;
    // At this minimum the groups have 780 - 2 * 32 = 716 to share.
    holder->setMinimumWidth(780);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(24);
    layout->addWidget(new ZRText(title, ZRTextStyle::title, ZRColor::ink), 0, Qt::AlignLeading);
    for (QWidget* w : content) layout->addWidget(w);
    // Spare height collects at the bottom, so the groups keep their 24 spacing when the sheet is
    // taller than its contents.
    layout->addStretch(1);
    return holder;
}

// Makes a button pinned to one state, so hover, press and focus can be pictured without a pointer
// or keyboard.
ZRButton* chrome(const QString& title, ZRButtonKind kind, ZRButtonSize size,
                 const ZRControlState& state) {
    auto* button = new ZRButton(title, kind, size);
    // Keeps real keyboard focus away from the specimens; otherwise one button could take it and
    // show a ring that its caption does not mention.
    button->setFocusPolicy(Qt::NoFocus);
    button->setForcedState(state);
    // The forced state is matched by the widget's own enabled flag, so a disabled specimen also
    // refuses input.
    if (!state.isEnabled)
        button->setEnabled(false);
    return button;
}

// Unlike chrome(), forces no state: the button shows whatever state it is really in.
ZRButton* live(const QString& title, ZRButtonKind kind, ZRButtonSize size = ZRButtonSize::regular) {
    auto* button = new ZRButton(title, kind, size);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* buttonsSheet() {
    // The flags read hover, pressed, focused, enabled, in that order. Pressed sets hover as well,
    // since a pointer that presses a button is also over it.
    const QList<std::pair<QString, ZRControlState>> states = {
        {"normal", {false, false, false, true}},
        {"hover", {true, false, false, true}},
        {"pressed", {true, true, false, true}},
        {"focused", {false, false, true, true}},
        {"disabled", {false, false, false, false}}};
    const QList<std::pair<QString, ZRButtonKind>> kinds = {
        {"primary", ZRButtonKind::primary},
        {"secondary", ZRButtonKind::secondary},
        {"plain", ZRButtonKind::plain},
        {"destructive", ZRButtonKind::destructive}};
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(kRingRoom, kRingRoom, kRingRoom, kRingRoom);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(16);
    // An empty caption fills the corner where the heading row meets the heading column. Both
    // headings push the specimens on by one, so the destructive button (r 3) in the focused state
    // (c 3) sits at row 4, column 4.
    layout->addWidget(note(QString()), 0, 0);
    for (int c = 0; c < states.size(); ++c) layout->addWidget(note(states[c].first), 0, c + 1);
    for (int r = 0; r < kinds.size(); ++r) {
        layout->addWidget(note(kinds[r].first), r + 1, 0);
        // The destructive row gets a label that suits its kind; the other kinds share one label,
        // so their differences come from the style alone.
        const QString label =
            kinds[r].second == ZRButtonKind::destructive ? tr("Sign out") : tr("Continue");
        for (int c = 0; c < states.size(); ++c)
            layout->addWidget(
                chrome(label, kinds[r].second, ZRButtonSize::regular, states[c].second), r + 1,
                c + 1, Qt::AlignLeading);
    }
    const ZRControlState enabled{false, false, false, true};
    // Capturing by reference is fine because the lambda is used only inside this function, while
    // enabled still exists.
    auto sizes = [&](ZRButtonKind kind) {
        return row({chrome(tr("Continue"), kind, ZRButtonSize::small, enabled),
                    chrome(tr("Continue"), kind, ZRButtonSize::regular, enabled),
                    chrome(tr("Continue"), kind, ZRButtonSize::large, enabled)},
                   16, Qt::AlignVCenter);
    };
    // Styles a stock QPushButton through applyZRStyle(). The sheet puts these under the ZRButton
    // row with the same labels, kinds and order, so the two routes to one look can be compared
    // column by column.
    auto pushButton = [](const QString& title, ZRButtonKind kind) {
        auto* button = new QPushButton(title);
        button->setFocusPolicy(Qt::NoFocus);
        applyZRStyle(button, kind, ZRButtonSize::regular);
        return button;
    };
    return sheet("ZRButtonStyle",
                 {group("Kinds \u00D7 states (regular)", {grid}),
                  group("Sizes: small, regular, large",
                        {sizes(ZRButtonKind::primary), sizes(ZRButtonKind::secondary)}),
                  group("Live Button + zrButtonStyle, and the AppKit helper",
                        {row({live(tr("Continue"), ZRButtonKind::primary),
                              live(tr("Cancel"), ZRButtonKind::secondary),
                              live(tr("Continue"), ZRButtonKind::plain),
                              live(tr("Sign out"), ZRButtonKind::destructive)},
                             12, Qt::AlignVCenter),
                         row({pushButton(tr("Continue"), ZRButtonKind::primary),
                              pushButton(tr("Cancel"), ZRButtonKind::secondary),
                              pushButton(tr("Continue"), ZRButtonKind::plain),
                              pushButton(tr("Sign out"), ZRButtonKind::destructive)},
                             12, Qt::AlignVCenter)})});
}

// Builds a toggle in a given position. A state pins its look as chrome() does for buttons, while
// nullopt leaves the toggle to its real state, which is how the live specimen is made.
QWidget* toggle(const QString& title, bool on, std::optional<ZRControlState> state) {
    auto* t = new ZRToggle(title);
    t->setFocusPolicy(Qt::NoFocus);
    t->setChecked(on);
    t->setForcedState(state);
    // The optional is tested first: reading isEnabled from an empty one would be undefined.
    if (state && !state->isEnabled)
        t->setEnabled(false);
    return t;
}

QWidget* controlsSheet() {
    const ZRControlState enabled{false, false, false, true};
    const ZRControlState focused{false, false, true, true};
    const ZRControlState disabled{false, false, false, false};
    // Makes a binding that reads back one number and drops every write, so using the control
    // cannot move its value. The number is captured by copy because the binding outlives this
    // call.
    auto constant = [](double value) {
        return ZRBinding<double>{[value] { return value; }, [](double) {}};
    };
    // Neighbouring toggles share a title where only the state should differ: the first two are off
    // and on, the next two focused and disabled. The second speed control sits at 0.5, the lower
    // end of its range, and passes nullopt where the first passes a number, so the form without
    // time left is covered too.
    return sheet("Toggle, speed, progress, keycaps",
                 {group("ZRToggleStyle: off, on, focused, disabled, live",
                        {column({toggle(tr("Show a reading pane while reading"), false, enabled),
                                 toggle(tr("Show a reading pane while reading"), true, enabled),
                                 toggle(tr("Read documents continuously"), true, focused),
                                 toggle(tr("Read documents continuously"), true, disabled),
                                 toggle(tr("Speak Hebrew and English with separate voices"), true,
                                        std::nullopt)},
                                12, 460)}),
                  group("ZRSpeedControl: 1.2\u00D7 with time left, and at the minimum",
                        {row({new ZRSpeedControl(constant(1.2), {0.5, 3.0}, 0.1,
                                                 {0.8, 1.0, 1.2, 1.5, 2.0, 2.5}, 754),
                              new ZRSpeedControl(constant(0.5), {0.5, 3.0}, 0.1,
                                                 {0.8, 1.0, 1.5, 2.0}, std::nullopt)},
                             24, Qt::AlignTop)}),
                  group("ZRStepProgress: 1, 3 and 4 of 4",
                        {row({new ZRStepProgress(1, 4, true), new ZRStepProgress(3, 4, true),
                              new ZRStepProgress(4, 4, true)},
                             24, Qt::AlignVCenter)}),
                  group("ZRKeycap / ZRShortcutView: chords, a lit chord, and in a sentence",
                        {row({new ZRShortcutView(QStringLiteral(u"⇧⌘R"), false),
                              new ZRShortcutView(QStringLiteral(u"⇧⌘Space"), false),
                              new ZRShortcutView(QStringLiteral("F13"), false),
                              new ZRShortcutView(QStringLiteral(u"Shift+Super+E"), true)},
                             24, Qt::AlignVCenter),
                         row({new ZRText(tr("Read a region"), ZRTextStyle::body, ZRColor::ink),
                              new ZRShortcutView(QStringLiteral(u"Shift+Super+E"), false)},
                             12, Qt::AlignVCenter)})});
}

QWidget* contentSheet() {
    auto* section = new ZRSettingsSection(
        tr("Reading"), tr("Adds vowel points so Hebrew is pronounced right. The text is sent to "
                          "Dicta (nakdan.dicta.org.il), so it needs internet."));
    // A fixed width keeps the long explanatory text, in any language, from deciding how wide the
    // section gets.
    section->setFixedWidth(340);
    // The getter returns true and the setter ignores its argument, so this row's bound value stays
    // on.
    section->addRow(new ZRSettingsToggleRow(tr("Show a reading pane while reading"), std::nullopt,
                                            {[] { return true; }, [](bool) {}}));
    section->addRow(
        new ZRSettingsRow(tr("Pane text size"), std::nullopt,
                          live(tr("Continue"), ZRButtonKind::secondary, ZRButtonSize::small)));
    // Passes a second text where the row above passes nullopt, so both forms of the row appear,
    // one with a button and one with a badge.
    section->addRow(new ZRSettingsRow(tr("Highlight color"), tr("Not signed in."),
                                      new ZRBadge(tr("Yellow"), ZRBadgeTone::accent)));
    // The column gets no width of its own, so the two texts decide its size; they sit 4 apart,
    // closer than the separate cards beside the section.
    auto* library =
        new ZRCard(16, column({new ZRText(tr("Library"), ZRTextStyle::headline, ZRColor::ink),
                               new ZRText(tr("No readable text was found."), ZRTextStyle::callout,
                                          ZRColor::inkSecondary)},
                              4));
    auto* empty =
        new ZRCard(16, new ZREmptyState(QStringLiteral("books.vertical"), tr("No recent documents"),
                                        tr("No readable text was found."), tr("Library"), [] {}));
    // Fills in one voice row. All fields are set before the row is built because its constructor
    // takes them as a whole.
    auto voice = [](const QString& name, const QString& descriptor, QList<ZRVoiceBadge> badges,
                    bool selected, bool previewing, bool preview) {
        ZRVoiceRow::Fields f;
        f.name = name;
        f.descriptor = descriptor;
        f.badges = badges;
        f.isSelected = selected;
        f.isPreviewing = previewing;
        // A no-op rather than an empty std::function, which would throw when called.
        f.onSelect = [] {};
        // Left unset, onPreview stays empty, and that is how a row is told to have no preview
        // button.
        if (preview)
            f.onPreview = [] {};
        return new ZRVoiceRow(f);
    };
    // The settings section and the two cards stand side by side, aligned at the top. The voices
    // column goes straight into the sheet without a group, so it takes the full width: at the
    // minimum sheet width its rows get 716 - 2 * 4 = 708.
    return sheet(
        "Settings, voices, card, empty state",
        {row({section, column({library, empty}, 16)}, 24, Qt::AlignTop),
         column({note("ZRVoiceRow: selected + previewing, plain, no preview"),
                 voice("Hila", tr("Hebrew voice"), {ZRVoiceBadge::cloud, ZRVoiceBadge::premium},
                       true, true, true),
                 voice("Carmit", tr("Hebrew voice"), {ZRVoiceBadge::onDevice}, false, false, true),
                 voice("Samantha", tr("English voice"), {ZRVoiceBadge::onDevice}, false, false,
                       false)},
                8)});
}

QWidget* feedbackSheet() {
    // Stacked by hand rather than with column(), which makes a plain QWidget as its holder and has
    // no place for the painted backdrop.
    auto* toasts = new SunkPanel;
    auto* stack = new QVBoxLayout(toasts);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    stack->addWidget(new ZRToast(tr("Recognizing…"), ZRStatusKind::working));
    // Three forms of toast: the first has text and kind only, this one adds just the final
    // callback, leaving the label and action places empty, and the next fills them all.
    stack->addWidget(
        new ZRToast(tr("Thanks, sent."), ZRStatusKind::success, std::nullopt, {}, [] {}));
    stack->addWidget(new ZRToast(
        tr("No readable text was found."), ZRStatusKind::error, tr("Open Settings…"), [] {},
        [] {}));
    // The second and third badges share the accent tone and differ only in text and symbol, while
    // the last three carry no symbol. The status lines sit in a column of fixed width, so the
    // length of a message does not change the layout.
    return sheet(
        "Badges, status lines, toasts",
        {group("ZRBadge: neutral, brand, mark, success, warning, danger",
               {row({new ZRBadge(tr("On device"), ZRBadgeTone::neutral,
                                 QStringLiteral("laptopcomputer")),
                     new ZRBadge(tr("Cloud"), ZRBadgeTone::accent, QStringLiteral("cloud")),
                     new ZRBadge(tr("Premium"), ZRBadgeTone::accent, QStringLiteral("sparkles")),
                     new ZRBadge(tr("Signed in"), ZRBadgeTone::success),
                     new ZRBadge(tr("Not allowed"), ZRBadgeTone::warning),
                     new ZRBadge(tr("Not signed in."), ZRBadgeTone::danger)},
                    8, Qt::AlignVCenter)}),
         group("ZRStatusLine: idle, working, success, warning, error",
               {column(
                   {new ZRStatusLine(ZRStatusKind::idle, tr("Not signed in."), true),
                    new ZRStatusLine(ZRStatusKind::working, tr("Recognizing…"), true),
                    new ZRStatusLine(ZRStatusKind::success, tr("Thanks, sent."), true),
                    new ZRStatusLine(ZRStatusKind::warning,
                                     tr("Offline, using the on-device voice"), true),
                    new ZRStatusLine(ZRStatusKind::error, tr("No readable text was found."), true)},
                   8, 460)}),
         group("ZRToast on the floating surface (opaque in renders)", {toasts})});
}

}  // namespace

// Renders the sheets in table order and returns their reports in that same order. It builds
// widgets, so it needs a running QApplication and belongs on the main thread.
QList<Report> renderComponentSheets(const QString& folder, const QString& label) {
    // Holds builder functions, not finished widgets, so each sheet is made only when its turn
    // comes. A new sheet needs just a builder and an entry here.
    const QList<std::pair<const char*, QWidget* (*)()>> sheets = {{"buttons", buttonsSheet},
                                                                  {"controls", controlsSheet},
                                                                  {"content", contentSheet},
                                                                  {"feedback", feedbackSheet}};
    QList<Report> rows;
    // The table name becomes part of the rendered name, so "buttons" gives "components-buttons";
    // two entries with one name would share it. Passing nullopt leaves the optional second
    // argument unset for every sheet.
    for (const auto& [name, make] : sheets)
        rows.append(renderWindow(make(), std::nullopt,
                                 QStringLiteral("components-") + QString::fromLatin1(name), folder,
                                 label));
    return rows;
}

}  // namespace zeto::UIGallery
