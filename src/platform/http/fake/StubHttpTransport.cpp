/*
 * Plays a scripted answer into a fresh exchange in place of a network. start() records the
 * request, picks the answer, and for Respond or Fail fills the exchange before returning it; Hang
 * instead starts a thread that sleeps until the request's time-out or the destructor. One mutex
 * guards the script, the record, the thread list and the stop flag.
 */
#include "platform/http/fake/StubHttpTransport.h"

#include <chrono>

namespace zeto {

StubHttpTransport::~StubHttpTransport() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopping_.notify_all();
    // The threads need mutex_ to wake, so it must be free by now; those cut short complete their
    // exchanges as timed out.
    for (std::thread& hang : hangs_) hang.join();
}

void StubHttpTransport::setAnswer(const Answer& answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
}

void StubHttpTransport::setResponder(std::function<Answer(const HttpRequest&)> responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

int StubHttpTransport::requestCount() const {
    std::lock_guard lock(mutex_);
    return int(requests_.size());
}

QList<HttpRequest> StubHttpTransport::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void StubHttpTransport::reset() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

std::shared_ptr<HttpExchange> StubHttpTransport::start(const HttpRequest& request) {
    auto exchange = std::make_shared<HttpExchange>();
    Answer answer = Hang{};
    std::function<Answer(const HttpRequest&)> responder;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        answer = answer_;
        responder = responder_;
    }
    // Called without the lock, so a responder may use this stub's own methods.
    if (responder)
        answer = responder(request);

    if (const auto* respond = std::get_if<Respond>(&answer)) {
        exchange->deliverResponse(HttpResponse{respond->status, respond->headers});
        exchange->deliverData(respond->body);
        exchange->complete(std::nullopt);
    } else if (const auto* fail = std::get_if<Fail>(&answer)) {
        exchange->complete(
            TransportError(fail->code, TransportError::standardDescription(fail->code)));
    } else {
        // The thread must not keep alive an exchange its consumer has dropped.
        std::weak_ptr<HttpExchange> weak = exchange;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);
        std::lock_guard lock(mutex_);
        hangs_.emplace_back([this, weak, deadline] {
            std::unique_lock wait(mutex_);
            // The predicate covers spurious wakes and a stop raised before the wait began.
            stopping_.wait_until(wait, deadline, [this] { return stop_; });
            wait.unlock();
            if (std::shared_ptr<HttpExchange> exchange = weak.lock())
                exchange->complete(TransportError(
                    TransportError::Code::timedOut,
                    TransportError::standardDescription(TransportError::Code::timedOut)));
        });
    }
    return exchange;
}

}  // namespace zeto
