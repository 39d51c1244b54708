#pragma once
#include <QObject>
#include <functional>

#include "platform/instancebus/InstanceBus.h"

namespace zeto {

class DBusInstanceBus : public QObject, public InstanceBus {
    Q_OBJECT
public:
    explicit DBusInstanceBus(const QString& notificationName);
    bool post() override;
    bool observe(std::function<void()> handler) override;

private slots:
    void received();

private:
    QString interface_;
    QString member_;
    std::function<void()> handler_;
};

}  // namespace zeto
