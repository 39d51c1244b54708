#include "setup/SetupHeadline.h"

#include <QVBoxLayout>

#include "foundation/TextDirection.h"
#include "designkit/ZRText.h"

namespace zeto {

SetupHeadline::SetupHeadline(const QString& title, std::optional<QString> subtitle, QWidget* parent)
    : QWidget(parent),
      title_(new ZRText(withDirectionMark(title), ZRTextStyle::title, ZRColor::ink)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    title_->setWraps(true);
    title_->setAccessibleName(title);
    title_->setProperty("accessibleHeading", true);
    column->addWidget(title_);
    if (subtitle) {
        subtitle_ =
            new ZRText(withDirectionMark(*subtitle), ZRTextStyle::body, ZRColor::inkSecondary);
        subtitle_->setWraps(true);
        column->addWidget(subtitle_);
    }
}

}  // namespace zeto
