#pragma once
#include <QObject>
#include <memory>

#include "platform/instancebus/InstanceBus.h"

namespace zeto {

// Finishes launching the interactive application and hands it to the coordinator.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(std::unique_ptr<InstanceBus> instanceBus, QObject* parent = nullptr);
    void applicationDidFinishLaunching();

signals:
    // A second launch asked this instance to come forward.
    void activateExistingRequested();

private:
    std::unique_ptr<InstanceBus> instanceBus_;
};

}  // namespace zeto
