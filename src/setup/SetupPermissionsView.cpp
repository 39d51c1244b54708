/*
 * Builds the permissions page once and afterwards only updates it in place. The constructor lays
 * out two cards through makeRow, then the restart offer, the status line and the privacy note, and
 * calls refresh to fill in the state. Clicks go to the model's help and restart; the model's
 * changed signal leads back to refresh, which reads everything again from the model. The view
 * keeps no grant state of its own apart from what its badges show.
 */
#include "setup/SetupPermissionsView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "setup/SetupHeadline.h"
#include "setup/SetupIconBadge.h"
#include "setup/SetupNote.h"
#include "setup/SetupPermissionsModel.h"
#include "setup/SetupStatusView.h"

namespace zeto {
namespace {

// Decodes as UTF-8 because the texts passed in hold characters outside ASCII, such as curly quotes
// and the ellipsis.
QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

}  // namespace

SetupPermissionsView::SetupPermissionsView(SetupPermissionsModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(
        new SetupHeadline(ui("Let ZetoReader see your screen"),
                          ui("It reads what is on the screen, so it works in every app.")));
    // Both rows must exist before the first refresh, which writes to their badge hosts and help
    // buttons.
    screen_ = makeRow(PermissionKind::screenRecording);
    accessibility_ = makeRow(PermissionKind::accessibility);
    auto* cards = new QVBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(screen_.card);
    cards->addWidget(accessibility_.card);
    column->addLayout(cards);

    restartBlock_ = new QWidget;
    auto* restartRow = new QHBoxLayout(restartBlock_);
    restartRow->setContentsMargins(0, 0, 0, 0);
    restartRow->setSpacing(12);
    auto* hint =
        new ZRText(withDirectionMark(
                       ui("Allowed it and it still says “Needed”? Linux notices after a restart.")),
                   ZRTextStyle::callout, ZRColor::inkSecondary);
    hint->setWraps(true);
    // The stretch gives the hint the width left beside the button, so it wraps there and the
    // button keeps its own size.
    restartRow->addWidget(hint, 1);
    restart_ = new ZRButton(ui("Restart ZetoReader"), ZRButtonKind::secondary, ZRButtonSize::small);
    restartRow->addWidget(restart_);
    column->addWidget(restartBlock_);

    status_ = new SetupStatusView;
    column->addWidget(status_);
    column->addWidget(new SetupNote(
        QStringLiteral("lock.shield"),
        ui("What's on your screen stays on this computer unless you use a cloud feature. A premium "
           "voice sends the text it reads, and premium OCR sends an image of the region or screen "
           "being read.")));
    column->addStretch(1);

    connect(restart_, &QAbstractButton::clicked, this, [model] { model->restart(); });
    connect(model, &SetupStepModel::changed, this, &SetupPermissionsView::refresh);
    // Nothing has been announced yet, so this first call is what creates the badges and sets the
    // visibility of the restart block.
    refresh();
}

// Builds the card of one permission and returns pointers to the parts that change later. The badge
// stays null here; refresh creates it. The card has no parent yet and gets one when the
// constructor puts it into the page's layout.
SetupPermissionsView::Row SetupPermissionsView::makeRow(PermissionKind kind) {
    const bool screen = kind == PermissionKind::screenRecording;
    Row row;
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(
        makeSetupIconBadge(screen ? QStringLiteral("macwindow") : QStringLiteral("accessibility"),
                           ZRBadgeTone::accent),
        0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new ZRText(withDirectionMark(PermissionKinds::displayName(kind)),
                                ZRTextStyle::headline, ZRColor::ink));
    title->addWidget(new ZRBadge(screen ? ui("Required") : ui("Optional"), ZRBadgeTone::neutral));
    title->addStretch(1);
    text->addLayout(title);
    auto* detail = new ZRText(
        withDirectionMark(screen ? ui("So ZetoReader can see the text on your screen.")
                                 : ui("So ZetoReader can read text you select. Everything else "
                                      "works without it.")),
        ZRTextStyle::callout, ZRColor::inkSecondary);
    detail->setWraps(true);
    text->addWidget(detail);
    layout->addLayout(text, 1);
    auto* trailing = new QVBoxLayout;
    trailing->setSpacing(8);
    // An empty holder that keeps the badge's place above the help button, so refresh can exchange
    // the badge without touching the rest of the column.
    row.badgeHost = new QWidget;
    auto* badgeLayout = new QHBoxLayout(row.badgeHost);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    trailing->addWidget(row.badgeHost, 0, Qt::AlignTrailing);
    // Accessibility is a switch the application can flip; otherwise the desktop's settings open.
    const bool canSwitch = !screen && model_->environment().permissions.requestAccessibility;
    // Chosen once, when the row is built: screen recording gets the settings wording in every
    // case, accessibility only if the environment has no requestAccessibility function.
    const QString helpTitle = canSwitch ? ui("Turn On…")
                                        : formatted(ui("Open Desktop Settings for %@"),
                                                    {PermissionKinds::displayName(kind)});
    row.help = new ZRButton(helpTitle, ZRButtonKind::secondary, ZRButtonSize::small);
    // The click handler holds a guarded pointer, so a click after the model is gone does nothing.
    QPointer<SetupPermissionsModel> model = model_;
    connect(row.help, &QAbstractButton::clicked, this, [model, kind] {
        if (model)
            model->help(kind);
    });
    trailing->addWidget(row.help, 0, Qt::AlignTrailing);
    // Takes the spare height, which keeps the badge and the button at the top when the text beside
    // them is taller.
    trailing->addStretch(1);
    layout->addLayout(trailing);
    // The card's own layout, not a card's: its text wraps at the card's full width.
    row.card = new ZRGroupBackground(11);
    auto* cardLayout = new QVBoxLayout(row.card);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    cardLayout->addWidget(content);
    return row;
}

// Returns the badge shown at the moment. refresh replaces it when its text changes, so callers
// should ask again instead of keeping the pointer.
ZRBadge* SetupPermissionsView::stateBadge(PermissionKind kind) const {
    return kind == PermissionKind::screenRecording ? screen_.badge : accessibility_.badge;
}

ZRButton* SetupPermissionsView::helpButton(PermissionKind kind) const {
    return kind == PermissionKind::screenRecording ? screen_.help : accessibility_.help;
}

void SetupPermissionsView::refresh() {
    if (!model_)
        return;
    // Brings one row up to date. A grant outranks a skip: accessibility that was skipped and later
    // granted shows “Granted”, with the success tone and the checkmark.
    auto apply = [this](Row& row, bool granted, bool skipped) {
        const QString text = granted ? ui("Granted") : (skipped ? ui("Skipped") : ui("Needed"));
        const ZRBadgeTone tone = granted ? ZRBadgeTone::success
                                         : (skipped ? ZRBadgeTone::neutral : ZRBadgeTone::warning);
        // The text stands for the whole state, since tone and symbol follow from the same two
        // flags. An equal text therefore means the badge can stay, and a new one is made only on
        // the first pass or after a real change.
        if (!row.badge || row.badge->shownText() != text) {
            retireWidget(row.badge);
            row.badge = new ZRBadge(
                text, tone,
                granted ? std::optional<QString>(QStringLiteral("checkmark")) : std::nullopt);
            row.badgeHost->layout()->addWidget(row.badge);
        }
        row.help->setVisible(!granted);
        // Both rows are disabled while an assistant runs, because the model takes on one at a time
        // and ignores further calls to help.
        row.help->setEnabled(!model_->assistant());
    };
    // Only accessibility can be skipped, so the screen recording row passes false and shows either
    // “Granted” or “Needed”.
    apply(screen_, model_->screenRecordingGranted(), false);
    apply(accessibility_, model_->accessibilityGranted(), model_->accessibilitySkipped());
    restartBlock_->setVisible(model_->restartPending());
    status_->setStatus(model_->status());
}

}  // namespace zeto
