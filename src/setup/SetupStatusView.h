#pragma once
#include <QWidget>

#include "setup/SetupStatus.h"

namespace zeto {

class ZRStatusLine;

// The status line of a page, 12 pt below the content above it; an empty status takes no room,
// shows nothing and is not exposed to assistive technology.
class SetupStatusView : public QWidget {
    Q_OBJECT
public:
    explicit SetupStatusView(SetupStatus status = {}, QWidget* parent = nullptr);
    void setStatus(const SetupStatus& status);
    const SetupStatus& status() const { return status_; }
    ZRStatusLine* line() const { return line_; }

private:
    SetupStatus status_;
    ZRStatusLine* line_;
};

}  // namespace zeto
