#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QTcpSocket>
#include <functional>
#include <optional>

namespace zeto::test {

// A request as one of the stand-in servers received it.
struct ServedRequest {
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    QJsonObject json() const;

    // Takes one whole request (head and Content-Length body) off the front of `buffer`; nothing
    // while it has not all arrived.
    static std::optional<ServedRequest> take(QByteArray& buffer);
    // Reads `socket` until one whole request has come, then hands it on, once. The socket goes
    // away when its peer hangs up.
    static void whenReceived(QTcpSocket* socket, std::function<void(const ServedRequest&)> handle);
};

}  // namespace zeto::test
