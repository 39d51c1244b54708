#pragma once

namespace zeto {

// Tells a reader whether the next read will wait for the network, so it can show a waiting status.
class NetworkWaitProbe {
public:
    virtual ~NetworkWaitProbe() = default;

    virtual bool willUseNetwork() const = 0;
};

}  // namespace zeto
