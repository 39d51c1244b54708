/*
 * Builds the card once, then rewrites its texts and buttons from the model. The constructor
 * connects the model's changed() to refresh(), which picks the wording for the stage and has
 * arrangeButtons() lay out the buttons again. Clicks go back through the model's onClose and
 * onRestart callbacks, so the view changes no state of the assistant itself.
 */
#include "permissions/PermissionAssistantView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "permissions/PermissionAssistantModel.h"

namespace zeto {
namespace {

QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

}  // namespace

PermissionAssistantView::PermissionAssistantView(PermissionAssistantModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* surface = new ZRFloatingSurface(16);
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    auto* caption = new ZRText(withDirectionMark(ui("Permission assistant")), ZRTextStyle::caption,
                               ZRColor::inkTertiary);
    column->addWidget(caption);
    // Heading and detail start empty; the refresh() that ends the constructor fills them.
    heading_ = new ZRText(QString(), ZRTextStyle::headline, ZRColor::ink);
    heading_->setWraps(true);
    column->addWidget(heading_);
    detail_ = new ZRText(QString(), ZRTextStyle::callout, ZRColor::inkSecondary);
    detail_->setWraps(true);
    column->addWidget(detail_);
    // A plain QBoxLayout because arrangeButtons() switches its direction between row and column.
    buttons_ = new QBoxLayout(QBoxLayout::LeftToRight);
    buttons_->setSpacing(8);
    restart_ = new ZRButton(ui("Restart ZetoReader"), ZRButtonKind::primary, ZRButtonSize::small);
    close_ = new ZRButton(ui("Cancel"), ZRButtonKind::secondary, ZRButtonSize::small);
    column->addLayout(buttons_);
    // The width left inside the margins: 288 - 20 - 20 = 248.
    buttonRoom_ = kWidth - column->contentsMargins().left() - column->contentsMargins().right();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
    setFixedWidth(kWidth);
    setAccessibleName(ui("Permission assistant"));

    // The model is held by QPointer, so a click after its destruction does nothing.
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (model_ && model_->onClose)
            model_->onClose();
    });
    connect(restart_, &QAbstractButton::clicked, this, [this] {
        if (model_ && model_->onRestart)
            model_->onRestart();
    });
    connect(model, &PermissionAssistantModel::changed, this, &PermissionAssistantView::refresh);
    refresh();
}

void PermissionAssistantView::refresh() {
    if (!model_)
        return;
    using Stage = PermissionAssistantMachine::Stage;
    const QString name = PermissionKinds::displayName(model_->kind());
    const Stage stage = model_->phase().stage;
    QString heading, detail;
    // A finished phase with a granted outcome keeps the granted wording; the other outcomes use
    // the same text as waiting.
    if (stage == Stage::granted ||
        (stage == Stage::finished &&
         model_->phase().outcome == PermissionAssistantMachine::Outcome::granted)) {
        heading = formatted(ui("%@ is switched on"), {name});
        detail = ui("You can go back to ZetoReader.");
    } else if (stage == Stage::needsRestart) {
        heading = formatted(ui("%@ is switched on"), {name});
        detail = ui("Linux shows it to ZetoReader after a restart.");
    } else {
        // No Linux desktop has a list to drag the application into.
        heading = name;
        detail = PermissionKinds::settingsInstruction(model_->kind());
    }
    heading_->setText(withDirectionMark(heading));
    detail_->setText(withDirectionMark(detail));
    // Without a restart handler the text still mentions the restart, but only Cancel is offered.
    const bool restarts = stage == Stage::needsRestart && model_->onRestart;
    restart_->setVisible(restarts);
    // The granted stage needs no answer and ends by itself, so it has no Cancel.
    close_->setVisible(stage != Stage::granted);
    arrangeButtons(restarts && stage != Stage::granted);
}

// Empties the row and fills it again on each refresh. Deleting what takeAt() returns frees the
// layout items only; the buttons themselves live on and are added again below. With a spacing of
// 8, widths of 80 and 160 make exactly 248 and stay side by side; one pixel more stacks them.
void PermissionAssistantView::arrangeButtons(bool both) {
    while (buttons_->count() > 0) delete buttons_->takeAt(0);
    // Side by side at the trailing edge; one above the other, each whole, where a translation
    // makes the pair wider than the card.
    const bool fits =
        !both || close_->sizeHint().width() + buttons_->spacing() + restart_->sizeHint().width() <=
                     buttonRoom_;
    if (fits) {
        buttons_->setDirection(QBoxLayout::LeftToRight);
        // The stretch takes the spare width and pushes the buttons to the trailing edge.
        buttons_->addStretch(1);
        buttons_->addWidget(close_);
        buttons_->addWidget(restart_);
    } else {
        buttons_->setDirection(QBoxLayout::TopToBottom);
        // Stacked, Restart comes first and Cancel goes below it.
        buttons_->addWidget(restart_, 0, Qt::AlignTrailing);
        buttons_->addWidget(close_, 0, Qt::AlignTrailing);
    }
}

}  // namespace zeto
