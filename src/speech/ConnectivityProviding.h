#pragma once

namespace zeto {

// Whether the network is reachable now; the account's reachability monitor answers in the
// running application.
class ConnectivityProviding {
public:
    virtual ~ConnectivityProviding() = default;
    virtual bool isOnline() const = 0;
};

// The default where nothing better is known.
class AlwaysOnlineConnectivity : public ConnectivityProviding {
public:
    bool isOnline() const override { return true; }
};

}  // namespace zeto
