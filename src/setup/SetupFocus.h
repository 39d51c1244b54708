#pragma once
#include <QString>

class QWidget;

namespace zeto {

// Where the keyboard focus stood inside a part of a page that is about to be built again, so that
// the rebuilt part takes it back: hiding the old part would otherwise hand it to the next control
// in the window, the footer's Quit, where one Space ends the program.
class SetupFocusMemo {
public:
    explicit SetupFocusMemo(const QWidget* part);
    // Gives the focus to the rebuilt copy of the control (same kind, same name) inside `part`, or,
    // when it has none, to the window's enabled primary button. Nothing when the focus was not in
    // the old part.
    void restore(QWidget* part) const;

private:
    bool held_ = false;
    QString kind_;
    QString name_;
    int ordinal_ = 0;
};

}  // namespace zeto
