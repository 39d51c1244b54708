#pragma once

class QLayout;

namespace zeto {

// Takes every item out of the layout; its widgets are hidden and deleted on a later turn, so one
// of them may be the sender of the change that rebuilds it.
void removeLayoutItems(QLayout* layout);

}  // namespace zeto
