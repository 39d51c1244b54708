#include "support/ServedRequest.h"

#include <QJsonDocument>
#include <memory>

namespace zeto::test {

QByteArray ServedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QJsonObject ServedRequest::json() const {
    return QJsonDocument::fromJson(body).object();
}

std::optional<ServedRequest> ServedRequest::take(QByteArray& buffer) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    ServedRequest request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    qsizetype length = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.push_back({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    if (buffer.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    return request;
}

void ServedRequest::whenReceived(QTcpSocket* socket,
                                 std::function<void(const ServedRequest&)> handle) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, handle] {
        *buffer += socket->readAll();
        const std::optional<ServedRequest> request = take(*buffer);
        if (!request)
            return;
        socket->disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        handle(*request);
    });
}

}  // namespace zeto::test
