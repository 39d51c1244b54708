/*
 * Builds the finishing page once and lets `refresh()` change what depends on the model: the
 * warning, the closing line and the marked word in the sentence. It runs at the end of
 * construction and again whenever the model or the appearance changes. Edits to the shortcuts take
 * another path: each recorder writes straight to the settings store.
 */
#include "setup/SetupDoneView.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRControl.h"
#include "designkit/ZRKeycap.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "foundation/TextDirection.h"
#include "highlight/HighlightPolicy.h"
#include "player/HotkeyRecording.h"
#include "setup/SetupDoneModel.h"
#include "setup/SetupHeadline.h"
#include "setup/SetupNote.h"

namespace zeto {
namespace {

QString ui(const QString& english) {
    return localizedString(english);
}

// Marked as a heading for assistive technology, since the text style alone tells a screen reader
// nothing.
ZRText* heading(const QString& text) {
    auto* label = new ZRText(withDirectionMark(text), ZRTextStyle::headline, ZRColor::ink);
    markAccessibleHeading(label);
    return label;
}

// Pairs an English label with the settings member it edits, so one loop can build every row. The
// label is translated only when its row is built.
struct ShortcutRow {
    const char* label;
    Hotkey AppSettings::*field;
};

}  // namespace

SetupDoneView::SetupDoneView(SetupDoneModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // With the warning shown the page must still fit the wizard's 720 pt without scrolling.
    column->setSpacing(16);
    column->addWidget(
        new SetupHeadline(ui(QStringLiteral("You're ready")),
                          ui(QStringLiteral("ZetoReader lives in your desktop's tray."))));
    // Built even when the permission is granted, because `refresh()` only shows or hides it.
    warning_ = new SetupNote(QStringLiteral("exclamationmark.triangle.fill"),
                             ui(QStringLiteral("Screen Recording is still off, so ZetoReader can't "
                                               "read the screen yet. It will ask again when you "
                                               "try.")));
    column->addWidget(warning_);

    // The shortcuts, each with its recorder.
    auto* shortcuts = new QWidget;
    auto* shortcutColumn = new QVBoxLayout(shortcuts);
    shortcutColumn->setContentsMargins(0, 0, 0, 0);
    shortcutColumn->setSpacing(10);
    shortcutColumn->addWidget(heading(ui(QStringLiteral("Your shortcuts"))));
    auto* hint = new ZRText(
        withDirectionMark(ui(QStringLiteral("They work in any app. Click one to change it."))),
        ZRTextStyle::callout, ZRColor::inkSecondary);
    hint->setWraps(true);
    shortcutColumn->addWidget(hint);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    // The order here is the order on the page and in `shortcuts_`: index 0 is the
    // read-selected-text recorder.
    const ShortcutRow rows[] = {
        {"Read selected text", &AppSettings::readTextHotkey},
        {"Read full screen", &AppSettings::fullScreenHotkey},
        {"Read a region", &AppSettings::regionHotkey},
        {"Translate region", &AppSettings::translateHotkey},
        {"Pause / resume", &AppSettings::pauseHotkey},
    };
    SettingsStore* store = model->environment().settings;
    const AppSettings& settings = store->settings();
    int line = 0;
    for (const ShortcutRow& row : rows) {
        const QString label = ui(QString::fromLatin1(row.label));
        auto* text = new ZRText(withDirectionMark(label), ZRTextStyle::body, ZRColor::ink);
        grid->addWidget(text, line, 0, Qt::AlignVCenter | Qt::AlignLeading);
        // Copied so that the callback below can hold it by value: `row` refers to a local array
        // that is gone by the time the user records a key. The store is held as a plain pointer
        // and must outlive the recorder.
        Hotkey AppSettings::*field = row.field;
        auto* recorder =
            new HotkeyRecorderField(settings.*field, label, [store, field](const Hotkey& hotkey) {
                // Changes this one member inside the store's update, so the other settings keep
                // the values they have at that moment.
                store->update([&](AppSettings& s) { s.*field = hotkey; });
            });
        recorder->setToolTip(ui(QStringLiteral("Click to record a different combination.")));
        grid->addWidget(recorder, line, 1, Qt::AlignVCenter | Qt::AlignTrailing);
        shortcuts_.append(recorder);
        ++line;
    }
    // The labels take the spare width, which keeps the recorders at the trailing edge.
    grid->setColumnStretch(0, 1);
    shortcutColumn->addLayout(grid);
    column->addWidget(new ZRCard(16, shortcuts));

    // Try it.
    auto* tryIt = new QWidget;
    auto* tryColumn = new QVBoxLayout(tryIt);
    tryColumn->setContentsMargins(0, 0, 0, 0);
    tryColumn->setSpacing(8);
    tryColumn->addWidget(heading(ui(QStringLiteral("Try it now"))));
    sentence_ = new QLabel;
    // Rich text lets `refresh()` mark one word with a span; anything put in this label must
    // therefore be escaped.
    sentence_->setTextFormat(Qt::RichText);
    // The user has to be able to select the sentence, by mouse or keyboard, for the read-text
    // shortcut to have something to read.
    sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    sentence_->setFont(textstyle::font(ZRTextStyle::title, QFont::Normal));
    sentence_->setWordWrap(true);
    tryColumn->addWidget(sentence_);
    pressLine_ = new QWidget;
    auto* press = new QHBoxLayout(pressLine_);
    press->setContentsMargins(0, 0, 0, 0);
    press->setSpacing(8);
    press->addWidget(
        new ZRText(withDirectionMark(ui(QStringLiteral("Select the sentence, then press"))),
                   ZRTextStyle::callout, ZRColor::inkSecondary));
    press->addWidget(new ZRShortcutView(settings.readTextHotkey.displayString(), false));
    press->addStretch(1);
    tryColumn->addWidget(pressLine_);
    doneLine_ = new ZRText(
        withDirectionMark(ui(QStringLiteral("That's it. It works the same in any app."))),
        ZRTextStyle::callout, ZRColor::success);
    tryColumn->addWidget(doneLine_);
    column->addWidget(new ZRCard(16, tryIt));

    auto* footnote = new SetupNote(
        QStringLiteral("gearshape"),
        ui(QStringLiteral("Everything is in Settings, from the tray icon. To walk through this "
                          "again, choose “Run setup again” in Settings ▸ General.")));
    column->addWidget(footnote);
    // Takes up the leftover height, so the cards stay together at the top.
    column->addStretch(1);

    connect(model, &SetupStepModel::changed, this, &SetupDoneView::refresh);
    // The colours are written into the sentence's HTML, so a change of appearance needs the text
    // built again.
    connect(&ZRAppearance::shared(), &ZRAppearance::changed, this, &SetupDoneView::refresh);
    // The sentence label is empty until this first call, which also settles which lines show.
    refresh();
}

void SetupDoneView::refresh() {
    if (!model_)
        return;
    const bool warned = !model_->screenRecordingGranted();
    warning_->setVisible(warned);
    // The line's room is kept while it is hidden, so the window does not grow under the pointer
    // when it shows after the demonstration; beside the warning the page has no room to spare.
    QSizePolicy keepRoom = doneLine_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(!warned);
    doneLine_->setSizePolicy(keepRoom);
    // Shows only after a demonstration has ended, and goes away again while another one runs.
    doneLine_->setVisible(model_->hasDemonstrated() && !model_->isDemonstrating());
    const QString text = SetupDoneModel::tryItSentence();
    // `name()` gives the colour as #rrggbb, a form the style attribute accepts.
    const QString ink = zrcolor::color(ZRColor::ink).name();
    QString html;
    // A range that does not fit the sentence is ignored and the text is shown unmarked. In the
    // English sentence, 43 characters long, "reads" has location 11 and length 5: the text before
    // it is 11 characters, and the rest starts at 16.
    if (const std::optional<TextRange> word = model_->spokenWord();
        word && word->location >= 0 && word->end() <= text.size()) {
        // The word is marked in the colour the user chose on the reading page.
        const SettingsStore* store = model_->environment().settings;
        // Without a store the policy is given no colour and picks its own. The fill is made opaque
        // first, as the ink is chosen to be readable on it.
        const QColor fill = HighlightPolicy::opaqueSRGB(
            HighlightPolicy::color(
                store ? std::optional<QString>(store->settings().highlightColorHex) : std::nullopt)
                .current());
        // The three pieces are cut from the plain text and escaped one by one. Escaping the whole
        // sentence first could lengthen it, and the word's offsets would no longer match.
        html = text.left(word->location).toHtmlEscaped() +
               QStringLiteral("<span style=\"background-color:%1;color:%2\">")
                   .arg(fill.name(), HighlightPolicy::readableInk(fill).name()) +
               text.mid(word->location, word->length).toHtmlEscaped() + QStringLiteral("</span>") +
               text.mid(word->end()).toHtmlEscaped();
    } else {
        html = text.toHtmlEscaped();
    }
    // Both values go into one `arg` call, which fills the places in a single pass, so a percent
    // sign and digit inside the sentence are left as they are.
    sentence_->setText(QStringLiteral("<span style=\"color:%1\">%2</span>").arg(ink, html));
}

}  // namespace zeto
