#pragma once

class QWidget;

namespace zeto {

// Gives a text input (line or multi-line edit) the kit's body font and colours, following the
// appearance from then on.
void applyFormInputStyle(QWidget* input);

}  // namespace zeto
