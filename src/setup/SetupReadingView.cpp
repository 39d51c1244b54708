/*
 * Shows either the reading page or the player page, depending on the model, and replaces the whole
 * body whenever the model changes. Controls write to the model and don't update their neighbours;
 * the changed signal schedules rebuild, which creates every widget again from the current
 * settings. The member pointers to swatches, chips, toggle and previews therefore last only until
 * the next rebuild. Keyboard focus is noted before the old body goes and restored on the new one.
 */
#include "setup/SetupReadingView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "designkit/ZRChip.h"
#include "designkit/ZRControl.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "designkit/ZRToggle.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "highlight/HighlightPolicy.h"
#include "highlight/ReadingSamplePreview.h"
#include "setup/PlayerSizePreview.h"
#include "setup/ReadingSampleHost.h"
#include "setup/SetupFocus.h"
#include "setup/SetupHeadline.h"
#include "setup/SetupReadingModel.h"
#include "setup/SetupSegmentedChoice.h"
#include "setup/SetupSwatch.h"

namespace zeto {
namespace {

QString ui(const QString& english) {
    return localizedString(english);
}

// A card of the reading page: its heading block, then its content, padded on the group
// background, as tall as its row.
QWidget* card(const QString& title, const QString& subtitle, QWidget* content) {
    // Both cards of the row use this. The title serves twice, as a visible heading and as the
    // accessible name of the card.
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    auto* titleText = new ZRText(withDirectionMark(title), ZRTextStyle::headline, ZRColor::ink);
    markAccessibleHeading(titleText);
    auto* subtitleText =
        new ZRText(withDirectionMark(subtitle), ZRTextStyle::callout, ZRColor::inkSecondary);
    subtitleText->setWraps(true);
    heading->addWidget(titleText);
    heading->addWidget(subtitleText);
    column->addLayout(heading);
    column->addWidget(content);
    // The two cards share a row and are stretched to the same height; the spare space goes below
    // the content instead of spreading its parts apart.
    column->addStretch(1);
    auto* background = new ZRCard(16, inner);
    background->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    background->setAccessibleName(title);
    return background;
}

}  // namespace

SetupReadingView::SetupReadingView(SetupReadingModel* model, QWidget* parent)
    : QWidget(parent), model_(model), host_(new QVBoxLayout(this)) {
    host_->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(model, &SetupStepModel::changed, this, [this] {
        // The press that changed the settings may come from a control of the old body.
        if (scheduled_)
            return;
        // Several changes before the timer fires lead to one rebuild. It reads the model when it
        // runs, so it shows the last of them.
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before rebuilding, so a change announced during the rebuild schedules
            // another one.
            scheduled_ = false;
            rebuild();
        });
    });
}

void SetupReadingView::rebuild() {
    if (!model_)
        return;
    // Has to be taken while the old body still holds the focus, before it is retired.
    const SetupFocusMemo focus(body_);
    retireWidget(body_);
    // The lists and pointers refer to widgets of the old body. They are emptied before the new
    // page is made because each page fills only its own: the player page leaves the toggle and
    // sample null, and the reading page leaves the player size and preview null.
    swatches_.clear();
    chips_.clear();
    toggle_ = nullptr;
    sample_ = nullptr;
    sizeBlock_ = nullptr;
    playerSize_ = nullptr;
    preview_ = nullptr;
    body_ =
        model_->page() == SetupReadingModel::Page::player ? makePlayerPage() : makeReadingPage();
    host_->addWidget(body_);
    focus.restore(body_);
}

QWidget* SetupReadingView::makeReadingPage() {
    SetupReadingModel* model = model_;
    // A reference into the model, used only while the page is being built. The handlers below
    // capture the guarded pointer instead, as they run later.
    const AppSettings& s = model->settings();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(new SetupHeadline(
        ui(QStringLiteral("Make reading comfortable")),
        ui(QStringLiteral("Try it here. You can change it any time in Settings."))));

    // Word highlight.
    auto* highlight = new QWidget;
    auto* highlightColumn = new QVBoxLayout(highlight);
    highlightColumn->setContentsMargins(0, 0, 0, 0);
    highlightColumn->setSpacing(12);
    auto* preview = new HighlightWordPreview;
    // The preview gets its colour once; a new choice reaches it through the rebuild.
    preview->setHighlightHex(s.highlightColorHex);
    highlightColumn->addWidget(preview);
    auto* swatchRow = new QWidget;
    auto* swatchLayout = new QHBoxLayout(swatchRow);
    swatchLayout->setContentsMargins(0, 0, 0, 0);
    swatchLayout->setSpacing(8);
    QPointer<SetupReadingModel> m(model);
    for (const auto& [hex, name] : setupHighlightSwatches()) {
        // A named copy for the lambda, since C++17 doesn't let a lambda capture a structured
        // binding.
        const QString value = hex;
        auto* swatch = new SetupSwatch(HighlightPolicy::color(hex).current(),
                                       HighlightPolicy::hexMatches(s.highlightColorHex, hex),
                                       ui(name), [m, value] {
                                           if (m)
                                               m->setHighlightColor(value);
                                       });
        swatchLayout->addWidget(swatch);
        swatches_.append(swatch);
    }
    // With a colour outside the presets the last swatch shows that colour and is selected.
    // Otherwise it has no colour, and one of the presets is the selected one.
    const bool custom = model->isCustomColor();
    auto* customSwatch = new SetupSwatch(
        custom ? std::optional<QColor>(HighlightPolicy::color(s.highlightColorHex).current())
               : std::nullopt,
        custom, ui(QStringLiteral("Custom color…")), [m] {
            if (m)
                m->openColorPanel();
        });
    swatchLayout->addWidget(customSwatch);
    // Appended last, so the list holds the presets in their order followed by the custom swatch.
    swatches_.append(customSwatch);
    swatchLayout->addStretch(1);
    swatchRow->setAccessibleName(ui(QStringLiteral("Highlight color")));
    highlightColumn->addWidget(swatchRow);

    // Reading pane.
    auto* pane = new QWidget;
    auto* paneColumn = new QVBoxLayout(pane);
    paneColumn->setContentsMargins(0, 0, 0, 0);
    paneColumn->setSpacing(12);
    sample_ = new ReadingSampleHost(s);
    sample_->setAccessibleName(ui(QStringLiteral("Reading preview")));
    // With the pane switched off the sample stays visible but faded, so the user still sees what
    // the switch would bring.
    if (!s.readingPaneEnabled) {
        auto* dim = new QGraphicsOpacityEffect(sample_);
        dim->setOpacity(0.4);
        sample_->setGraphicsEffect(dim);
    }
    paneColumn->addWidget(sample_);
    toggle_ = new ZRToggle(ui(QStringLiteral("Show a reading pane while reading")));
    // Set before the signal is connected, so that showing the stored state doesn't write it back
    // to the settings.
    toggle_->setChecked(s.readingPaneEnabled);
    connect(toggle_, &QAbstractButton::toggled, this, [m](bool on) {
        // Writes only a real difference, so a toggle that repeats the stored value causes no
        // update and no rebuild.
        if (m && m->settings().readingPaneEnabled != on)
            m->setReadingPaneEnabled(on);
    });
    paneColumn->addWidget(toggle_);
    sizeBlock_ = new QWidget;
    auto* sizeColumn = new QVBoxLayout(sizeBlock_);
    sizeColumn->setContentsMargins(0, 0, 0, 0);
    sizeColumn->setSpacing(4);
    auto* sizeTitle = new ZRText(withDirectionMark(ui(QStringLiteral("Text size"))),
                                 ZRTextStyle::caption, ZRColor::inkTertiary);
    sizeTitle->setAccessibleName(QString());
    sizeColumn->addWidget(sizeTitle);
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(4);
    for (double size : readingTextSizes()) {
        // Selected on exact equality, so a stored size that isn't offered, such as 24, leaves
        // every chip unselected. The label drops the decimals, which loses nothing for the
        // whole-number sizes in the list.
        auto* chip = new ZRChip(QString::number(int(size)), s.readingPaneFontSize == size);
        chip->setAccessibleName(formatted(ui(QStringLiteral("%d pt")), {int(size)}));
        chip->setFocusPolicy(Qt::TabFocus);
        connect(chip, &QAbstractButton::clicked, this, [m, size] {
            if (m)
                m->setTextSize(size);
        });
        chipRow->addWidget(chip);
        chips_.append(chip);
    }
    chipRow->addStretch(1);
    sizeColumn->addLayout(chipRow);
    // Disabling the block disables the chips inside it, as the text size has no use while the pane
    // is off.
    sizeBlock_->setEnabled(s.readingPaneEnabled);
    sizeBlock_->setAccessibleName(ui(QStringLiteral("Text size")));
    paneColumn->addWidget(sizeBlock_);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    // Equal stretch factors share the row's width evenly between the two cards.
    cards->addWidget(
        card(ui(QStringLiteral("Word highlight")),
             ui(QStringLiteral("Marks each word as it is read, on screen and in the pane.")),
             highlight),
        1);
    cards->addWidget(
        card(ui(QStringLiteral("Reading pane")),
             ui(QStringLiteral("Large text in a window of its own, while ZetoReader reads.")),
             pane),
        1);
    column->addLayout(cards);
    return page;
}

// Builds the player page: a choice of three sizes above a preview, both inside one card.
QWidget* SetupReadingView::makePlayerPage() {
    SetupReadingModel* model = model_;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(new SetupHeadline(
        ui(QStringLiteral("Choose the player's size")),
        ui(QStringLiteral(
            "It shows while ZetoReader reads. Drag the player anywhere. Pinch it to resize."))));
    auto* inner = new QWidget;
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(16);
    QList<SetupSegmentedChoice::Option> options;
    // The value is the scale itself, which comes back to the setter as a QVariant and is turned
    // into a double there.
    for (const auto& [title, scale] : playerSizeOptions())
        options.append({scale, ui(title), std::nullopt, std::nullopt});
    QPointer<SetupReadingModel> m(model);
    playerSize_ =
        new SetupSegmentedChoice(options,
                                 {[m] { return QVariant(m ? m->playerSizeSelection() : 1.5); },
                                  [m](QVariant value) {
                                      if (m)
                                          m->setPlayerScale(value.toDouble());
                                  }},
                                 ui(QStringLiteral("Player size")));
    playerSize_->setFixedWidth(320);
    innerColumn->addWidget(playerSize_);
    // Takes the settings as they are now; picking another size changes the model, and the rebuild
    // makes a new preview with the new scale.
    preview_ = new PlayerSizePreview(model->settings(), 664);
    innerColumn->addWidget(preview_);
    auto* background = new ZRCard(16, inner);
    column->addWidget(background);
    column->addStretch(1);
    return page;
}

}  // namespace zeto
