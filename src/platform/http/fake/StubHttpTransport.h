#pragma once
#include <QByteArray>
#include <QList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "platform/http/HttpTransport.h"

namespace zeto {

// Answers every request from a script without any network, and remembers what it was asked.
class StubHttpTransport : public HttpTransport {
public:
    struct Respond {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers = {{"Content-Type", "application/json"}};
    };
    struct Fail {
        TransportError::Code code = TransportError::Code::notConnectedToInternet;
    };
    // Never answered: the request times out after its own time-out.
    struct Hang {};
    using Answer = std::variant<Respond, Fail, Hang>;

    StubHttpTransport() = default;
    ~StubHttpTransport() override;

    // The answer for every request from now on (initially Hang).
    void setAnswer(const Answer& answer);
    // An answer chosen per request; overrides setAnswer.
    void setResponder(std::function<Answer(const HttpRequest&)> responder);
    int requestCount() const;
    QList<HttpRequest> requests() const;
    void reset();

    std::shared_ptr<HttpExchange> start(const HttpRequest& request) override;

private:
    mutable std::mutex mutex_;
    Answer answer_ = Hang{};
    std::function<Answer(const HttpRequest&)> responder_;
    QList<HttpRequest> requests_;
    std::vector<std::thread> hangs_;
    std::condition_variable stopping_;
    bool stop_ = false;
};

}  // namespace zeto
