/*
 * Lays out a page heading as a wrapping title with, when one is given, a wrapping subtitle below
 * it. Without a subtitle its pointer stays null, so callers of the getter must check it.
 */
#include "setup/SetupHeadline.h"

#include <QVBoxLayout>

#include "designkit/ZRControl.h"
#include "designkit/ZRText.h"
#include "foundation/TextDirection.h"

namespace zeto {

SetupHeadline::SetupHeadline(const QString& title, std::optional<QString> subtitle, QWidget* parent)
    : QWidget(parent),
      title_(new ZRText(withDirectionMark(title), ZRTextStyle::title, ZRColor::ink)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    title_->setWraps(true);
    // Screen readers get the title as passed in, not the string prepared for display.
    title_->setAccessibleName(title);
    markAccessibleHeading(title_);
    column->addWidget(title_);
    if (subtitle) {
        subtitle_ =
            new ZRText(withDirectionMark(*subtitle), ZRTextStyle::body, ZRColor::inkSecondary);
        subtitle_->setWraps(true);
        column->addWidget(subtitle_);
    }
}

}  // namespace zeto
