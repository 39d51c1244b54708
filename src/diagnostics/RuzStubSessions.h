#pragma once
#include <memory>

#include "platform/http/fake/StubHttpTransport.h"

// Sessions of the stubbed cloud checks: nothing is sent anywhere, every request of the session is
// answered from its script and counted.
namespace zeto::RuzSelfTest {

// Every request gets `answer`; none waits longer than `seconds` for its answer.
inline std::shared_ptr<StubHttpTransport> makeStubbedSession(
    double seconds, const StubHttpTransport::Answer& answer) {
    auto session = std::make_shared<StubHttpTransport>(static_cast<int>(seconds * 1000));
    session->setAnswer(answer);
    return session;
}

// The telemetry endpoint that accepts everything: 200 {"ok":true}.
inline std::shared_ptr<StubHttpTransport> makeStubTelemetrySession() {
    auto session = std::make_shared<StubHttpTransport>();
    session->setAnswer(StubHttpTransport::Respond{200, R"({"ok":true})"});
    return session;
}

}  // namespace zeto::RuzSelfTest
