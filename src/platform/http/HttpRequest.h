#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace zeto {

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Longest wait for the answer to start or for more of its body to arrive.
    int timeoutMs = 60000;
    // Longest the whole exchange may take, not counting the time a slow consumer holds it back;
    // bounds an answer that trickles in just fast enough to beat the idle time-out.
    int totalTimeoutMs = 10 * 60 * 1000;
    // A body longer than this ends the transfer with dataLengthExceedsMaximum; the transport
    // never holds more than this (and one read) of it, however fast it arrives.
    qint64 maxBodyBytes = 64LL * 1024 * 1024;

    QByteArray header(const QByteArray& name) const;
    // No header name or value holds a carriage return, a line feed or a NUL, any of which would
    // let a value (a token from a server, say) add headers of its own. A transport sends no
    // request that fails this.
    bool headersAreSafe() const;
};

struct HttpResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;

    // Case-insensitive lookup; empty when absent (see hasHeader).
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

}  // namespace zeto
