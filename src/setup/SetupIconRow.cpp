/*
 * Composes a row from a badge and two wrapping texts, and presents it to assistive tools under one
 * combined name.
 */
#include "setup/SetupIconRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "designkit/ZRText.h"
#include "foundation/TextDirection.h"
#include "setup/SetupIconBadge.h"

namespace zeto {

SetupIconRow::SetupIconRow(const QString& symbol, const QString& title, const QString& detail,
                           QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(makeSetupIconBadge(symbol, ZRBadgeTone::accent), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* titleText = new ZRText(withDirectionMark(title), ZRTextStyle::headline, ZRColor::ink);
    auto* detailText =
        new ZRText(withDirectionMark(detail), ZRTextStyle::callout, ZRColor::inkSecondary);
    titleText->setWraps(true);
    detailText->setWraps(true);
    text->addWidget(titleText);
    text->addWidget(detailText);
    // The stretch gives the text column the width the badge leaves, and the lines wrap within it.
    row->addLayout(text, 1);
    // A title "Fast" with the detail "Reads at once" is announced as "Fast. Reads at once".
    setAccessibleName(title + QStringLiteral(". ") + detail);
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace zeto
