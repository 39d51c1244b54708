#include "platform/http/linux/module/NetworkThreadTransport.h"
#include "platform/http/linux/HttpModule.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <mutex>

namespace zeto {

namespace {

// Unread body at which reading pauses until the consumer catches up.
constexpr qint64 kPauseAbove = 4 * 1024 * 1024;
// What one read takes out of Qt's buffer at most.
constexpr qint64 kReadSlice = 256 * 1024;

TransportError failure(TransportError::Code code) {
    return TransportError(code, TransportError::standardDescription(code));
}

TransportError::Code codeOf(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    using C = TransportError::Code;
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
        case E::UnknownContentError:  // "Decompression failed" after a good head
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

// One reply read into its exchange, on the network thread, in slices. Reading stops (and both
// time-outs with it) while the consumer is far behind; Qt's read buffer then holds the socket back.
// The size cap counts what Qt holds as well as what was handed on, in case Qt buffers anyway.
class Transfer : public QObject {
public:
    Transfer(QNetworkReply* reply, std::shared_ptr<HttpExchange> exchange,
             const HttpRequest& request)
        : QObject(reply),
          reply_(reply),
          exchange_(std::move(exchange)),
          maxBody_(request.maxBodyBytes),
          overallLeftMs_(request.totalTimeoutMs > 0 ? request.totalTimeoutMs : -1) {
        idle_.setSingleShot(true);
        idle_.setInterval(request.timeoutMs);
        overall_.setSingleShot(true);
        connect(&idle_, &QTimer::timeout, this, [this] { fail(TransportError::Code::timedOut); });
        connect(&overall_, &QTimer::timeout, this,
                [this] { fail(TransportError::Code::timedOut); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            deliverHead();
            if (!paused_)
                idle_.start();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            deliverHead();
            if (!paused_)
                idle_.start();
            pump();
        });
        connect(reply, &QNetworkReply::finished, this, [this] {
            finished_ = true;
            if (ended_)
                reply_->deleteLater();
            else
                pump();
        });
        resumeClocks();
    }

    // The consumer took data out of a full queue.
    void drained() { pump(); }
    void abort() {
        if (!ended_)
            reply_->abort();
    }

private:
    void deliverHead() {
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        HttpResponse response;
        response.status = status.toInt();
        for (const auto& pair : reply_->rawHeaderPairs()) response.headers.push_back(pair);
        exchange_->deliverResponse(response);
    }

    void pump() {
        if (ended_)
            return;
        if (received_ + reply_->bytesAvailable() > maxBody_) {
            fail(TransportError::Code::dataLengthExceedsMaximum);
            return;
        }
        while (reply_->isOpen() && reply_->bytesAvailable() > 0 &&
               exchange_->queuedBytes() < kPauseAbove) {
            const QByteArray data = reply_->read(kReadSlice);
            if (data.isEmpty())
                break;
            received_ += data.size();
            exchange_->deliverData(data);
        }
        if (finished_ && (!reply_->isOpen() || reply_->bytesAvailable() == 0)) {
            end();
            return;
        }
        const bool full = exchange_->queuedBytes() >= kPauseAbove;
        if (full && !paused_) {
            paused_ = true;
            pauseClocks();
        } else if (!full && paused_) {
            paused_ = false;
            resumeClocks();
        }
    }

    void pauseClocks() {
        idle_.stop();
        if (overall_.isActive()) {
            overallLeftMs_ = std::max<qint64>(1, overall_.remainingTime());
            overall_.stop();
        }
    }
    void resumeClocks() {
        idle_.start();
        if (overallLeftMs_ > 0)
            overall_.start(int(std::min<qint64>(overallLeftMs_, std::numeric_limits<int>::max())));
    }

    void fail(TransportError::Code code) {
        if (ended_)
            return;
        ended_ = true;
        idle_.stop();
        overall_.stop();
        exchange_->complete(failure(code));
        if (finished_)
            reply_->deleteLater();
        else
            reply_->abort();  // finishes it, and the finish handler lets it go
    }

    // The reply finished and everything it held was handed on.
    void end() {
        ended_ = true;
        idle_.stop();
        overall_.stop();
        const QNetworkReply::NetworkError error = reply_->error();
        const QVariant statusAttribute =
            reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool answered = statusAttribute.isValid();
        const int status = statusAttribute.toInt();
        if (answered)
            deliverHead();
        // A body that ended short of its announced length was cut off.
        bool lengthOk = false;
        const qint64 announced = reply_->rawHeader("Content-Length").toLongLong(&lengthOk);
        const bool cutShort = answered && error == QNetworkReply::NoError && lengthOk &&
                              !reply_->hasRawHeader("Content-Encoding") && received_ < announced;
        // Qt turns an HTTP error status into an error of its own; any other error, a
        // decompression or protocol failure after a good head included, fails the exchange.
        const bool fromStatus =
            answered && status >= 400 && error >= QNetworkReply::ContentAccessDenied;
        if (cutShort) {
            exchange_->complete(failure(TransportError::Code::networkConnectionLost));
        } else if (error != QNetworkReply::NoError && !fromStatus) {
            const TransportError::Code code = codeOf(error);
            exchange_->complete(
                TransportError(code, code == TransportError::Code::unknown
                                         ? reply_->errorString()
                                         : TransportError::standardDescription(code)));
        } else {
            exchange_->complete(std::nullopt);
        }
        reply_->deleteLater();
    }

    QNetworkReply* reply_;
    std::shared_ptr<HttpExchange> exchange_;
    const qint64 maxBody_;
    qint64 overallLeftMs_;
    qint64 received_ = 0;
    QTimer idle_;
    QTimer overall_;
    bool paused_ = false;
    bool finished_ = false;
    bool ended_ = false;
};

class NetworkWorker : public QObject {
public:
    explicit NetworkWorker(std::shared_ptr<WorkerLink> link) : link_(std::move(link)) {
        link_->worker = this;
    }
    ~NetworkWorker() override {
        {
            std::lock_guard lock(link_->mutex);
            link_->worker = nullptr;
        }
        // Requests still running when the transport goes away end as cancelled.
        for (const std::weak_ptr<HttpExchange>& weak : live_)
            if (std::shared_ptr<HttpExchange> exchange = weak.lock())
                exchange->complete(failure(TransportError::Code::cancelled));
        live_.clear();
        // Its replies go now, while the map they leave is still here.
        delete manager_;
    }

    void begin(std::shared_ptr<HttpExchange> exchange, const HttpRequest& request) {
        if (!manager_) {
            manager_ = new QNetworkAccessManager(this);
            manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        }
        QNetworkRequest r(request.url);
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // A redirect is the answer it is: following one would hand our headers (the token among
        // them) and the user's text to whatever host it names.
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : request.headers) r.setRawHeader(name, value);
        QNetworkReply* reply = manager_->sendCustomRequest(r, request.method, request.body);
        reply->setReadBufferSize(kReadSlice);
        // A request with a body starts on the next turn of the loop, and Qt's HTTP thread hears
        // of the read buffer only from a request that has started: without this second setting
        // Qt reads the socket as fast as the server writes, whatever the consumer takes.
        QMetaObject::invokeMethod(
            reply, [reply] { reply->setReadBufferSize(kReadSlice); }, Qt::QueuedConnection);
        auto* transfer = new Transfer(reply, exchange, request);

        live_.insert(reply, exchange);
        QObject::connect(reply, &QNetworkReply::destroyed, this,
                         [this, reply] { live_.remove(reply); });
        QPointer<Transfer> guard(transfer);
        std::shared_ptr<WorkerLink> link = link_;
        exchange->setCancelHandler([link, guard] {
            link->post([guard] {
                if (guard)
                    guard->abort();
            });
        });
        exchange->setDrainHandler([link, guard] {
            link->post([guard] {
                if (guard)
                    guard->drained();
            });
        });
    }

private:
    std::shared_ptr<WorkerLink> link_;
    QNetworkAccessManager* manager_ = nullptr;
    QHash<QNetworkReply*, std::weak_ptr<HttpExchange>> live_;
};

template <typename F>
void WorkerLink::post(F&& work) {
    std::lock_guard lock(mutex);
    if (worker)
        QMetaObject::invokeMethod(worker, std::forward<F>(work), Qt::QueuedConnection);
}

NetworkThreadTransport::NetworkThreadTransport() : link_(std::make_shared<WorkerLink>()) {
    thread_.setObjectName(QStringLiteral("zeto-network"));
    auto* worker = new NetworkWorker(link_);
    worker->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker, &QObject::deleteLater);
    thread_.start();
}

NetworkThreadTransport::~NetworkThreadTransport() {
    thread_.quit();
    thread_.wait();
}

std::shared_ptr<HttpExchange> NetworkThreadTransport::start(const HttpRequest& request) {
    auto exchange = std::make_shared<HttpExchange>();
    if (!request.headersAreSafe()) {
        exchange->complete(TransportError(
            TransportError::Code::unknown,
            QStringLiteral("The request was not sent: a header holds a line break or a NUL.")));
        return exchange;
    }
    std::lock_guard lock(link_->mutex);
    if (NetworkWorker* worker = link_->worker)
        QMetaObject::invokeMethod(
            worker, [worker, exchange, request] { worker->begin(exchange, request); });
    else
        exchange->complete(failure(TransportError::Code::cancelled));
    return exchange;
}

}  // namespace zeto

extern "C" ZETO_HTTP_MODULE_EXPORT zeto::HttpTransport* zetoHttpTransportMake() {
    return new zeto::NetworkThreadTransport();
}
