#pragma once
#include <QObject>
#include <functional>

#include "platform/instancebus/InstanceBus.h"

namespace zeto {

class DBusInstanceBus : public QObject, public InstanceBus {
    Q_OBJECT
public:
    DBusInstanceBus(const QString& notificationName, const QString& lockPath);
    bool post() override;
    bool observe(std::function<void()> handler) override;
    bool postURL(const QString& url) override;
    bool observeURLs(std::function<void(const QString& url)> handler) override;

private slots:
    void received();
    void receivedURL(const QString& url);

private:
    bool send(const QString& member, const QVariantList& arguments);
    QString objectPath_;
    QString interface_;
    QString member_;
    std::function<void()> handler_;
    std::function<void(const QString&)> urlHandler_;
};

}  // namespace zeto
