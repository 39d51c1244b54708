/*
 * Shows a status through one ZRStatusLine and folds itself away when the text is empty. The lines
 * of all these views share a single announcer.
 */
#include "setup/SetupStatusView.h"

#include <QVBoxLayout>

#include "foundation/TextDirection.h"
#include "designkit/ZRStatus.h"
#include "platform/announce/Announcer.h"

namespace zeto {
namespace {

// Made on the first call and kept until the program ends, so the raw pointer handed to each line
// stays valid.
announce::Announcer& sharedAnnouncer() {
    static const std::unique_ptr<announce::Announcer> announcer =
        announce::makeAccessibilityAnnouncer();
    return *announcer;
}

}  // namespace

SetupStatusView::SetupStatusView(SetupStatus status, QWidget* parent)
    : QWidget(parent), line_(new ZRStatusLine(ZRStatusKind::idle, QString(), true)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line_);
    line_->setAnnouncer(&sharedAnnouncer());
    setStatus(status);
}

void SetupStatusView::setStatus(const SetupStatus& status) {
    status_ = status;
    // Emptiness is judged before the direction mark is added.
    const bool empty = status.text.isEmpty();
    line_->setStatus(status.kind, empty ? QString() : withDirectionMark(status.text));
    layout()->setContentsMargins(0, empty ? 0 : 12, 0, 0);
    // A maximum of 0 makes the parent layout give no height; QWIDGETSIZE_MAX lifts that limit when
    // text returns.
    setMaximumHeight(empty ? 0 : QWIDGETSIZE_MAX);
    line_->setVisible(!empty);
    updateGeometry();
}

}  // namespace zeto
