#pragma once
#include <QWidget>

namespace zeto {

// An accent icon badge beside a title and a wrapping detail line.
class SetupIconRow : public QWidget {
    Q_OBJECT
public:
    SetupIconRow(const QString& symbol, const QString& title, const QString& detail,
                 QWidget* parent = nullptr);
};

}  // namespace zeto
