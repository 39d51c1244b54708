/*
 * Puts two widgets side by side, aligned at the top; the start one takes the width the end one
 * leaves.
 */
#include "setup/SetupColumns.h"

#include <QHBoxLayout>

namespace zeto {

SetupColumns::SetupColumns(QWidget* start, QWidget* end, int endWidth, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(28);
    row->addWidget(start, 1, Qt::AlignTop);
    end->setFixedWidth(endWidth);
    row->addWidget(end, 0, Qt::AlignTop);
}

}  // namespace zeto
