#pragma once
#include <QWidget>

namespace zeto {

// The decorative side panel: a soft accent surface with the product's mark in a corner, around
// its content; it fills its column when asked.
class SetupBrandPanel : public QWidget {
    Q_OBJECT
public:
    SetupBrandPanel(QWidget* content, bool fills, QWidget* parent = nullptr);
    // The panel of the welcome and sign-in pages: the reading illustration and its caption.
    static SetupBrandPanel* readingPanel();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zeto
