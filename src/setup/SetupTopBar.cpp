/*
 * Lays out the wordmark and creates, updates or removes the step bar as pages change. One bar is
 * kept while successive pages have a stage.
 */
#include "setup/SetupTopBar.h"

#include <QHBoxLayout>
#include <utility>

#include "designkit/ZRRetire.h"
#include "setup/SetupStepBar.h"
#include "setup/SetupWordmark.h"

namespace zeto {

SetupTopBar::SetupTopBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new SetupWordmark, 0, Qt::AlignVCenter);
    row->addStretch(1);
    setMinimumHeight(32);
}

void SetupTopBar::setStage(std::optional<SetupStage> stage,
                           std::optional<std::pair<int, int>> subStep) {
    if (!stage) {
        // stepBar_ is cleared along with the removal, so the next stage builds a new bar.
        retireWidget(std::exchange(stepBar_, nullptr));
        return;
    }
    if (stepBar_) {
        stepBar_->setCurrent(*stage, subStep);
        return;
    }
    stepBar_ = new SetupStepBar(*stage, subStep);
    // Added after the stretch, which pushes it to the far side.
    static_cast<QHBoxLayout*>(layout())->addWidget(stepBar_, 0, Qt::AlignVCenter);
}

}  // namespace zeto
