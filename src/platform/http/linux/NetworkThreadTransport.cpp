/*
 * Runs HTTP requests on one network thread and feeds their replies into exchanges. start() posts
 * begin() to the worker, which sends the request and connects the reply's signals to steps that
 * deliver the head, the body and the end, all on that thread. A consumer's cancel or drain comes
 * back through WorkerLink, whose mutex keeps the worker from vanishing between the check and the
 * post. Reading stops at 4 MiB of unread body and resumes when the consumer takes the queue below
 * the exchange's 2 MiB mark.
 */
#include "platform/http/linux/NetworkThreadTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <mutex>

namespace zeto {

namespace {

// Unread body at which reading pauses; Qt's own buffer then holds the socket back.
constexpr qint64 kPauseAbove = 4 * 1024 * 1024;
constexpr qint64 kReplyBuffer = 256 * 1024;

TransportError::Code codeOf(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    using C = TransportError::Code;
    // Values left to the default become unknown, for which the finish handler passes on Qt's own
    // error text.
    switch (error) {
        case E::TimeoutError:
            return C::timedOut;
        case E::OperationCanceledError:
            return C::cancelled;
        case E::ConnectionRefusedError:
            return C::cannotConnectToHost;
        case E::HostNotFoundError:
            return C::cannotFindHost;
        case E::RemoteHostClosedError:
            return C::networkConnectionLost;
        case E::SslHandshakeFailedError:
            return C::secureConnectionFailed;
        case E::TemporaryNetworkFailureError:
        case E::NetworkSessionFailedError:
            return C::notConnectedToInternet;
        case E::UnknownNetworkError:
            return C::networkConnectionLost;
        case E::ProtocolFailure:
        case E::ProtocolUnknownError:
        case E::ProtocolInvalidOperationError:
            return C::badServerResponse;
        case E::ProxyConnectionRefusedError:
        case E::ProxyConnectionClosedError:
        case E::ProxyNotFoundError:
        case E::ProxyTimeoutError:
            return C::cannotConnectToHost;
        default:
            return C::unknown;
    }
}

}  // namespace

class NetworkWorker;

// Lets other threads post to the worker only while it exists.
struct WorkerLink {
    std::mutex mutex;
    NetworkWorker* worker = nullptr;

    template <typename F>
    void post(F&& work);
};

class NetworkWorker : public QObject {
public:
    explicit NetworkWorker(std::shared_ptr<WorkerLink> link) : link_(std::move(link)) {
        // No lock is needed: the transport's constructor has not yet shared the link with another
        // thread.
        link_->worker = this;
    }
    ~NetworkWorker() override {
        {
            // Waits for a post in progress; later ones find null and drop their work.
            std::lock_guard lock(link_->mutex);
            link_->worker = nullptr;
        }
        // Requests still running when the transport goes away end as cancelled.
        for (const std::weak_ptr<HttpExchange>& weak : live_)
            if (std::shared_ptr<HttpExchange> exchange = weak.lock())
                exchange->complete(TransportError(
                    TransportError::Code::cancelled,
                    TransportError::standardDescription(TransportError::Code::cancelled)));
    }

    void begin(std::shared_ptr<HttpExchange> exchange, const HttpRequest& request) {
        if (!manager_)
            manager_ = new QNetworkAccessManager(this);
        QNetworkRequest r(request.url);
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        for (const auto& [name, value] : request.headers) r.setRawHeader(name, value);
        QNetworkReply* reply = manager_->sendCustomRequest(r, request.method, request.body);
        reply->setReadBufferSize(kReplyBuffer);

        // Measures the gap between arrivals, not the whole transfer: with 60,000 ms, an answer may
        // take ten minutes so long as it never falls silent for one.
        auto* idle = new QTimer(reply);
        idle->setSingleShot(true);
        idle->setInterval(request.timeoutMs);
        auto timedOut = std::make_shared<bool>(false);
        auto received = std::make_shared<qint64>(0);
        auto failed = std::make_shared<bool>(false);
        const qint64 maxBody = request.maxBodyBytes;
        QPointer<QNetworkReply> guard(reply);

        // The flag is set and the exchange completed before abort(), because that makes the reply
        // finish and the finish handler must find the outcome settled.
        auto fail = [exchange, reply, failed](TransportError::Code code) {
            if (*failed)
                return;
            *failed = true;
            exchange->complete(TransportError(code, TransportError::standardDescription(code)));
            reply->abort();
        };
        // Leaves completion to the finish handler, which reads the flag; the abort alone would
        // look like a cancel.
        QObject::connect(idle, &QTimer::timeout, reply, [timedOut, reply] {
            *timedOut = true;
            reply->abort();
        });
        // Called from several signals; before a head has arrived there is no status, and the
        // exchange ignores repeats.
        auto deliverHead = [exchange, reply] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid())
                return;
            HttpResponse response;
            response.status = status.toInt();
            for (const auto& pair : reply->rawHeaderPairs()) response.headers.push_back(pair);
            exchange->deliverResponse(response);
        };
        auto readSome = [exchange, reply, received, maxBody, fail, idle] {
            // Bytes left here may bring no further readyRead, so the drain handler calls this
            // again once the consumer catches up.
            if (exchange->queuedBytes() >= kPauseAbove)
                return;
            const QByteArray data = reply->readAll();
            if (data.isEmpty())
                return;
            *received += data.size();
            // Checked before delivery, so the piece that crosses the limit is never queued: with a
            // limit of 1,000 and 900 received, 200 more make 1,100 and fail, while exactly 1,000
            // passes.
            if (*received > maxBody) {
                fail(TransportError::Code::dataLengthExceedsMaximum);
                return;
            }
            exchange->deliverData(data);
            idle->start();
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [deliverHead, idle] {
            deliverHead();
            idle->start();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [deliverHead, readSome] {
            deliverHead();
            readSome();
        });
        live_.insert(reply, exchange);
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [this, exchange, reply, deliverHead, timedOut, failed, received, maxBody] {
                live_.remove(reply);
                // Deleting at once would destroy the reply inside its own signal.
                reply->deleteLater();
                if (*failed)
                    return;
                const QNetworkReply::NetworkError error = reply->error();
                const bool answered =
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
                // Whatever is left in Qt's buffer belongs to the body.
                const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
                // The head must go in before the end, or complete() would report a bad server
                // response.
                if (answered)
                    deliverHead();
                *received += rest.size();
                if (*received > maxBody) {
                    exchange->complete(
                        TransportError(TransportError::Code::dataLengthExceedsMaximum,
                                       TransportError::standardDescription(
                                           TransportError::Code::dataLengthExceedsMaximum)));
                    return;
                }
                if (!rest.isEmpty())
                    exchange->deliverData(rest);
                // A body that ended short of its announced length was cut off.
                bool lengthOk = false;
                // A missing or malformed header leaves lengthOk false and skips the check, as does
                // Content-Encoding, since Qt may have unpacked the body and the counts differ;
                // 1,000 announced and 700 received is a lost connection.
                const qint64 announced = reply->rawHeader("Content-Length").toLongLong(&lengthOk);
                const bool cutShort = answered && error == QNetworkReply::NoError && lengthOk &&
                                      !reply->hasRawHeader("Content-Encoding") &&
                                      *received < announced;
                // Qt reports HTTP error statuses as errors too: a 404 becomes
                // ContentNotFoundError, which lies above ContentAccessDenied, so an answered one
                // ends normally and the consumer judges the status.
                const bool transportFailed =
                    error != QNetworkReply::NoError &&
                    (!answered || error < QNetworkReply::ContentAccessDenied);
                if (*timedOut) {
                    exchange->complete(TransportError(
                        TransportError::Code::timedOut,
                        TransportError::standardDescription(TransportError::Code::timedOut)));
                } else if (cutShort) {
                    exchange->complete(
                        TransportError(TransportError::Code::networkConnectionLost,
                                       TransportError::standardDescription(
                                           TransportError::Code::networkConnectionLost)));
                } else if (transportFailed) {
                    const TransportError::Code code = codeOf(error);
                    exchange->complete(
                        TransportError(code, code == TransportError::Code::unknown
                                                 ? reply->errorString()
                                                 : TransportError::standardDescription(code)));
                } else {
                    exchange->complete(std::nullopt);
                }
            });
        std::shared_ptr<WorkerLink> link = link_;
        // Runs on the consumer's thread, where the reply must not be touched, so it posts. It
        // holds the link, not the worker, as an exchange can outlive the worker; guard turns null
        // once the reply is deleted.
        exchange->setCancelHandler([link, guard] {
            link->post([guard] {
                if (guard)
                    guard->abort();
            });
        });
        exchange->setDrainHandler([link, guard, readSome] {
            link->post([guard, readSome] {
                if (guard)
                    readSome();
            });
        });
        idle->start();
    }

private:
    std::shared_ptr<WorkerLink> link_;
    QNetworkAccessManager* manager_ = nullptr;
    QHash<QNetworkReply*, std::weak_ptr<HttpExchange>> live_;
};

// Defined after NetworkWorker because invokeMethod needs to know it is a QObject. The call is
// queued, so work runs later on the network thread, outside this lock.
template <typename F>
void WorkerLink::post(F&& work) {
    std::lock_guard lock(mutex);
    if (worker)
        QMetaObject::invokeMethod(worker, std::forward<F>(work), Qt::QueuedConnection);
}

NetworkThreadTransport::NetworkThreadTransport() : link_(std::make_shared<WorkerLink>()) {
    thread_.setObjectName(QStringLiteral("zeto-network"));
    auto* worker = new NetworkWorker(link_);
    // The worker has no parent, as Qt refuses to move a child; it is deleted on its own thread
    // once the loop ends.
    worker->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker, &QObject::deleteLater);
    thread_.start();
}

NetworkThreadTransport::~NetworkThreadTransport() {
    thread_.quit();
    // Returns after the worker's destructor has ended the running requests; a QThread must not be
    // destroyed while it runs.
    thread_.wait();
}

std::shared_ptr<HttpExchange> NetworkThreadTransport::start(const HttpRequest& request) {
    auto exchange = std::make_shared<HttpExchange>();
    // Held across the post so the worker can't go away after the check; the request is copied,
    // since the caller's may be gone when begin() runs.
    std::lock_guard lock(link_->mutex);
    if (NetworkWorker* worker = link_->worker)
        QMetaObject::invokeMethod(
            worker, [worker, exchange, request] { worker->begin(exchange, request); });
    else
        exchange->complete(
            TransportError(TransportError::Code::cancelled,
                           TransportError::standardDescription(TransportError::Code::cancelled)));
    return exchange;
}

std::shared_ptr<HttpTransport> makeNetworkHttpTransport() {
    return std::make_shared<NetworkThreadTransport>();
}

}  // namespace zeto
