/*
 * Lays out a page as a width-limited block followed by a stretch; once the block reaches 744, the
 * stretch takes the rest, which keeps the block at the leading edge instead of centred.
 */
#include "mainwindow/MainPageFrame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zeto {

MainPageFrame::MainPageFrame(int spacing, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    block_ = new QWidget(this);
    block_->setMaximumWidth(kMaximumWidth);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    block_->setSizePolicy(policy);
    column_ = new QVBoxLayout(block_);
    column_->setContentsMargins(32, 40, 32, 32);
    column_->setSpacing(spacing);
    row->addWidget(block_, 1);
    row->addStretch(0);
    setSizePolicy(policy);
}

}  // namespace zeto
