/*
 * Lays out a small symbol beside a wrapping sentence, with the symbol aligned to the top so that
 * it stays by the first line when the text runs over several.
 */
#include "setup/SetupNote.h"

#include <QHBoxLayout>

#include "foundation/TextDirection.h"
#include "designkit/ZRSymbolView.h"
#include "designkit/ZRText.h"

namespace zeto {

SetupNote::SetupNote(const QString& symbol, const QString& text, QWidget* parent)
    : QWidget(parent),
      text_(new ZRText(withDirectionMark(text), ZRTextStyle::callout, ZRColor::inkSecondary)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ZRSymbolView(symbol, 14, ZRColor::inkTertiary), 0, Qt::AlignTop);
    text_->setWraps(true);
    row->addWidget(text_, 1);
}

}  // namespace zeto
