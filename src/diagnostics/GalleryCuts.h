#pragma once
#include <QStringList>

class QWidget;

namespace zeto::UIGallery {

// What a user would see cut in a laid-out view, one line each: a text shorter or narrower than
// its lines, a button whose title is elided, a control squeezed below its least size, a view
// that runs out of the one that holds it, texts laid over one another, and a scroll area's
// document that is cut where it cannot scroll. Views placed wholly out of sight are not shown,
// so they cannot be cut.
QStringList findCuts(QWidget* root);

}  // namespace zeto::UIGallery
