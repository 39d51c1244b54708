/*
 * Builds the whole card once, in the constructor: heading, grid of shortcuts, the notice if one is
 * given, then the buttons, stacked in one column on a floating surface. Its content is not updated
 * afterwards, so a different notice or chord needs a new card. Clicks are only forwarded to the
 * two callbacks; closing the card is left to whoever supplied them.
 */
#include "setup/ReadyCardView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRControl.h"
#include "designkit/ZRKeycap.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

namespace zeto {
namespace {

class NoticeRule : public QWidget {
public:
    NoticeRule() {
        setFixedHeight(1);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::ink, 0.10));
    }
};

}  // namespace

ReadyCardView::ReadyCardView(QList<Shortcut> shortcuts, std::optional<QString> notice,
                             std::function<void()> onOpenSettings, std::function<void()> onDismiss,
                             QWidget* parent)
    : QWidget(parent), shortcuts_(std::move(shortcuts)) {
    const QString title = localizedString(QStringLiteral("ZetoReader is running"));
    auto* surface = new ZRFloatingSurface(18);
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // Keeps the surface from being squeezed below what its contents need.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    auto* heading = new ZRText(withDirectionMark(title), ZRTextStyle::title, ZRColor::ink);
    markAccessibleHeading(heading);
    // The visible heading may carry a direction mark; the accessible name gets the plain title.
    heading->setAccessibleName(title);
    column->addWidget(heading);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < shortcuts_.size(); ++i) {
        const Shortcut& s = shortcuts_[i];
        auto* label = new ZRText(withDirectionMark(s.label), ZRTextStyle::body, ZRColor::ink);
        grid->addWidget(label, i, 0, Qt::AlignLeading | Qt::AlignVCenter);
        auto* chord = new ZRShortcutView(s.chord, false);
        grid->addWidget(chord, i, 1, Qt::AlignTrailing | Qt::AlignVCenter);
        // The label's accessible name covers the whole row: its own text, a comma, then the spoken
        // form of the chord.
        label->setAccessibleName(s.label + QStringLiteral(", ") +
                                 ZRShortcutView::accessibilityLabel(s.chord));
    }
    // The label column takes the spare width, which lines the chords up at the trailing edge.
    grid->setColumnStretch(0, 1);
    column->addLayout(grid);

    // Without a notice `notice_` stays null, so users of `noticeText()` must check it. With one,
    // it points to the block of rule and text together.
    if (notice) {
        auto* block = new QWidget;
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(11);
        blockColumn->addWidget(new NoticeRule);
        auto* text = new ZRText(withDirectionMark(*notice), ZRTextStyle::callout, ZRColor::ink);
        text->setWraps(true);
        // Wrapped text needs a definite width to settle its height. With the two 24 margins this
        // makes the surface at least 372 + 48 = 420 wide, above the 320 minimum set below.
        text->setFixedWidth(372);
        blockColumn->addWidget(text);
        notice_ = block;
        column->addWidget(block);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    settings_ = new ZRButton(localizedString(QStringLiteral("Open Settings…")),
                             ZRButtonKind::secondary, ZRButtonSize::regular);
    dismiss_ = new ZRButton(localizedString(QStringLiteral("Dismiss")), ZRButtonKind::primary,
                            ZRButtonSize::regular);
    buttons->addWidget(settings_);
    buttons->addWidget(dismiss_);
    column->addLayout(buttons);
    // The callbacks are captured by value because the constructor's parameters are gone when a
    // click arrives; an empty one makes the button do nothing.
    connect(settings_, &QAbstractButton::clicked, this, [onOpenSettings] {
        if (onOpenSettings)
            onOpenSettings();
    });
    connect(dismiss_, &QAbstractButton::clicked, this, [onDismiss] {
        if (onDismiss)
            onDismiss();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
    setMinimumWidth(320);
    setAccessibleName(title);
}

}  // namespace zeto
