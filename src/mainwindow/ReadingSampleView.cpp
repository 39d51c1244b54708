#include "mainwindow/ReadingSampleView.h"

#include <QVBoxLayout>

#include "app/foundation/Localization.h"
#include "highlight/ReadingSamplePreview.h"
#include "platform/defaults/Defaults.h"

namespace zeto {

ReadingSampleView::ReadingSampleView(Defaults& preferences, QWidget* parent) : QWidget(parent) {
    auto* margin = new QVBoxLayout(this);
    margin->setContentsMargins(16, 16, 16, 16);
    preview_ =
        new ReadingSamplePreview(std::shared_ptr<Defaults>(&preferences, [](Defaults*) {}), this);
    preview_->setAccessibleName(localizedString(QStringLiteral("Reading pane sample")));
    margin->addWidget(preview_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ReadingSampleView::update(const QFont& font, const std::optional<DyslexiaPaneStyle>& dyslexia,
                               const QColor& highlight) {
    preview_->update(font, dyslexia, highlight);
}

}  // namespace zeto
