/*
 * Lays out the brand mark and the untranslated product name in a row that ignores the mouse.
 */
#include "setup/SetupWordmark.h"

#include <QHBoxLayout>

#include "designkit/ZRBrandMark.h"
#include "designkit/ZRText.h"

namespace zeto {

SetupWordmark::SetupWordmark(QWidget* parent) : QWidget(parent) {
    // Set explicitly so that a right-to-left application language does not swap mark and name.
    setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ZRBrandMark(26), 0, Qt::AlignVCenter);
    // The name is never translated.
    auto* name = new ZRText(QStringLiteral("ZetoReader"), ZRTextStyle::headline, ZRColor::ink);
    row->addWidget(name, 0, Qt::AlignVCenter);
    setAccessibleName(QString());
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace zeto
