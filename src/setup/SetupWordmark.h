#pragma once
#include <QWidget>

namespace zeto {

// The product's mark and name, always left to right, hidden from assistive technology.
class SetupWordmark : public QWidget {
    Q_OBJECT
public:
    explicit SetupWordmark(QWidget* parent = nullptr);
};

}  // namespace zeto
