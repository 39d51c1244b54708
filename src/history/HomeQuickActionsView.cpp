/*
 * Builds the quick action cards and turns a click on one into a call of the perform callback with
 * its action. HomeQuickActionsView looks up each action's hot key, turns it into text with the
 * given formatter and hands it to a card, which shows either the key caps or the document kinds.
 * The hot keys are read once, while the cards are made, so HomeView builds a new view when the
 * settings change.
 */
#include "history/HomeQuickActionsView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRIconTile.h"
#include "designkit/ZRKeycap.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "history/HomeAdaptiveGrid.h"

namespace zeto {

namespace {

// The action's symbol in link colour on a soft accent tile.
}  // namespace

HomeQuickActionCard::HomeQuickActionCard(HomeQuickAction action, std::optional<QString> shortcut,
                                         std::function<void()> perform, QWidget* parent)
    : HomeCardButton(11, parent),
      action_(action),
      shortcut_(std::move(shortcut)),
      perform_(std::move(perform)) {
    installHomeAccessibility();
    setMinimumHeight(136);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    stack->addWidget(new ZRIconTile(homequickaction::symbol(action_),
                                    {32, ZRShape::rounded(7), ZRColor::accentSoft, ZRColor::link,
                                     ZRTextStyle::headline},
                                    this),
                     0, Qt::AlignLeading | Qt::AlignTop);
    auto* title =
        new ZRText(homequickaction::title(action_), ZRTextStyle::headline, ZRColor::ink, this);
    title->setWraps(true);
    // The label leaves mouse events to the card beneath, so a press on the text is a press on the
    // button.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(title);
    stack->addStretch(1);
    // Whether there is a shortcut decides, not its text: an empty string still takes the caps
    // branch, and only nullopt shows the file kinds.
    if (shortcut_) {
        auto* caps = new ZRShortcutView(*shortcut_, false, this);
        caps->setAttribute(Qt::WA_TransparentForMouseEvents);
        stack->addWidget(caps, 0, Qt::AlignLeading | Qt::AlignBottom);
    } else {
        auto* kinds =
            new ZRText(withDirectionMark(localizedString(QStringLiteral("PDF, EPUB or Word"))),
                       ZRTextStyle::caption, ZRColor::inkTertiary, this);
        kinds->setMinimumHeight(28);
        kinds->setAlignment(Qt::AlignLeading | Qt::AlignBottom);
        kinds->setAttribute(Qt::WA_TransparentForMouseEvents);
        stack->addWidget(kinds);
    }
    setAccessibleName(homequickaction::title(action_));
    // A click and the accessibility default action share this one path.
    connect(this, &QAbstractButton::clicked, this, [this] { composedDefaultAction(); });
}

ComposedAccessible::Description HomeQuickActionCard::composedDescription() const {
    Description d;
    d.label = homequickaction::title(action_);
    d.value = shortcut_ ? formatted(localizedString(QStringLiteral("Shortcut: %@")),
                                    {ZRShortcutView::accessibilityLabel(*shortcut_)})
                        : QString();
    return d;
}

void HomeQuickActionCard::composedDefaultAction() {
    if (perform_)
        perform_();
}

HomeQuickActionsView::HomeQuickActionsView(QList<HomeQuickAction> actions,
                                           const AppSettings& settings,
                                           const HotkeyText& hotkeyText,
                                           std::function<void(HomeQuickAction)> perform,
                                           QWidget* parent)
    : QWidget(parent) {
    auto* grid = new HomeAdaptiveGrid(150, 12, this);
    for (HomeQuickAction action : actions) {
        std::optional<QString> shortcut;
        // Without a formatter the card still gets a string, an empty one, so an action with a hot
        // key does not fall into the document branch.
        if (const std::optional<Hotkey> key = homequickaction::hotkey(action, settings))
            shortcut = hotkeyText ? hotkeyText(*key) : QString();
        // Each card's callback holds its own copy of `perform`, so the caller's need not outlive
        // this constructor.
        auto* card = new HomeQuickActionCard(
            action, shortcut,
            [perform, action] {
                if (perform)
                    perform(action);
            },
            this);
        grid->addWidget(card);
        cards_.append(card);
    }
    setAccessibleName(localizedString(QStringLiteral("Quick actions")));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The height needed depends on the width given: where only two columns fit, the four cards
    // take two rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

}  // namespace zeto
