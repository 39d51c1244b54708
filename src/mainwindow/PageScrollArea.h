#pragma once

class QScrollArea;
class QWidget;

namespace zeto {

// A vertical scroll view around one page: no frame, no background of its own, a thin scroller,
// the page as wide as the view. A new one for every page, so each opens at its top.
QScrollArea* makePageScrollArea(QWidget* page);

}  // namespace zeto
