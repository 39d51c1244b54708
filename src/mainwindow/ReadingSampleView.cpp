#include "mainwindow/ReadingSampleView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRColor.h"

#include "app/foundation/Localization.h"
#include "highlight/ReadingSamplePreview.h"
#include "platform/defaults/Defaults.h"

namespace zeto {
namespace {

// The row's own surface at 60 % over the sample: the sample then shows at 40 % (an opacity
// effect would do the same on screen, but is drawn out of place when a page is rendered).
class Veil : public QWidget {
public:
    explicit Veil(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::surface, 0.6));
    }
};

}  // namespace

ReadingSampleView::ReadingSampleView(Defaults& preferences, QWidget* parent) : QWidget(parent) {
    auto* margin = new QVBoxLayout(this);
    margin->setContentsMargins(16, 16, 16, 16);
    preview_ =
        new ReadingSamplePreview(std::shared_ptr<Defaults>(&preferences, [](Defaults*) {}), this);
    preview_->setAccessibleName(localizedString(QStringLiteral("Reading pane sample")));
    margin->addWidget(preview_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    veil_ = new Veil(this);
    veil_->hide();
}

void ReadingSampleView::setDimmed(bool dimmed) {
    veil_->setVisible(dimmed);
    veil_->raise();
}

bool ReadingSampleView::isDimmed() const {
    return !veil_->isHidden();
}

void ReadingSampleView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    veil_->setGeometry(rect());
}

void ReadingSampleView::update(const QFont& font, const std::optional<DyslexiaPaneStyle>& dyslexia,
                               const QColor& highlight) {
    preview_->update(font, dyslexia, highlight);
}

}  // namespace zeto
