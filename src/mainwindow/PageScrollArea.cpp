#include "mainwindow/PageScrollArea.h"

#include <QScrollArea>
#include <QScrollBar>

namespace zeto {

QScrollArea* makePageScrollArea(QWidget* page) {
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The same thin scroller as the reading pane's, in light and dark alike.
    scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:8px;background:transparent;margin:0}"
        "QScrollBar::handle:vertical{background:rgba(128,128,128,0.45);border-radius:4px;"
        "min-height:24px}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent}"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(page);
    // setWidget turns the fill on, which would paint the page in the palette's light colour.
    page->setAutoFillBackground(false);
    return scroll;
}

}  // namespace zeto
