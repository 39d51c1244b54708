#pragma once
#include <QString>

class QMessageBox;
class QPushButton;
class QWidget;

namespace zeto {

// Sets up `box`, whose `action` cannot be undone, so that no single key does it: Return, Space
// and Escape all answer `cancel`, and only a click (or a deliberate Tab to it) presses `action`.
void guardIrreversibleAction(QMessageBox* box, QPushButton* action, QPushButton* cancel);

// Asks `question` with `detail` under it, guarded as above; true only when `action` was pressed.
bool confirmIrreversible(QWidget* parent, const QString& question, const QString& detail,
                         const QString& action, const QString& cancel);

}  // namespace zeto
