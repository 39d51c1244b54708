#pragma once
#include <functional>

#include "speech/ProxyTTSClient.h"

namespace zeto {

// What the cloud engines need of the account. The token provider is called on worker threads.
struct CloudTTSDependencies {
    ProxyTTSClient::TokenProvider tokenProvider;
    std::function<bool()> signedIn;
};

}  // namespace zeto
