#pragma once
#include <QWidget>

#include "designkit/ZRFeedback.h"

namespace zeto {

// A symbol on a rounded tile in a tone's colours.
class SetupIconBadge : public QWidget {
    Q_OBJECT
public:
    SetupIconBadge(const QString& symbol, ZRBadgeTone tone, int side = 36,
                   QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    ZRBadgeTone tone_;
};

}  // namespace zeto
