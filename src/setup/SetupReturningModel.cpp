/*
 * Offers a returning user two cards and turns the marked one into the wizard's next move. A click
 * goes to choose(), which stores the choice and announces it; the page then moves the mark when it
 * hears the changed signal. primaryTitle() and primaryAction() read the same stored choice.
 */
#include "setup/SetupReturningModel.h"

#include <QPointer>
#include <QVBoxLayout>

#include "foundation/Localization.h"
#include "setup/SetupChoiceCard.h"
#include "setup/SetupHeadline.h"

namespace zeto {
namespace {

QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

}  // namespace

void SetupReturningModel::choose(Choice choice) {
    // The exchange stores the new choice and yields the old one, so choosing the marked card again
    // announces nothing.
    if (std::exchange(choice_, choice) != choice)
        announceChange();
}

QString SetupReturningModel::primaryTitle() const {
    return choice_ == Choice::straightIn ? ui("Open ZetoReader") : ui("Continue");
}

bool SetupReturningModel::primaryAction() {
    if (choice_ == Choice::goThrough)
        return true;
    // Returning false keeps the wizard from stepping on as well, since going straight in ends it
    // through onFinish.
    if (onFinish)
        onFinish();
    return false;
}

QWidget* SetupReturningModel::makeView() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(
        new SetupHeadline(ui("Welcome back"), ui("Everything you chose last time is still here.")));
    auto* cards = new QVBoxLayout;
    cards->setSpacing(12);
    QPointer<SetupReturningModel> self(this);
    auto* again = new SetupChoiceCard(
        QStringLiteral("arrow.counterclockwise"), ui("Go through the settings again"),
        ui("Each screen opens with your current choices. Nothing changes unless you change it."),
        choice_ == Choice::goThrough, [self] {
            if (self)
                self->choose(Choice::goThrough);
        });
    auto* straight = new SetupChoiceCard(
        QStringLiteral("arrow.up.forward.app"), ui("Take me straight to ZetoReader"),
        ui("Reopen this setup any time from Settings ▸ General, under “Run setup again”."),
        choice_ == Choice::straightIn, [self] {
            if (self)
                self->choose(Choice::straightIn);
        });
    cards->addWidget(again);
    cards->addWidget(straight);
    column->addLayout(cards);
    column->addStretch(1);
    // The page is the receiver, so the connection ends with it and the raw card pointers are not
    // used afterwards.
    connect(this, &SetupStepModel::changed, page, [this, again, straight] {
        again->setSelected(choice_ == Choice::goThrough);
        straight->setSelected(choice_ == Choice::straightIn);
    });
    return page;
}

}  // namespace zeto
