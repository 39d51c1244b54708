#pragma once
#include <QWidget>

namespace zeto {

// Two columns: the start content, and beside it an end column of a fixed width.
class SetupColumns : public QWidget {
    Q_OBJECT
public:
    SetupColumns(QWidget* start, QWidget* end, int endWidth, QWidget* parent = nullptr);
};

}  // namespace zeto
