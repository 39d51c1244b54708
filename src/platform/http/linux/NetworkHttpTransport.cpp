/*
 * Makes the network transport by opening its module on first use and calling the maker function
 * found there. If that fails, callers still get a transport, one whose requests complete with the
 * reason.
 */
#include "platform/http/HttpTransport.h"
#include "platform/http/linux/HttpModule.h"
#include "platform/log/Log.h"
#include "platform/paths/AppModules.h"

namespace zeto {
namespace {

// Without the module every request fails at once with the reason.
class UnavailableTransport final : public HttpTransport {
public:
    explicit UnavailableTransport(QString why) : why_(std::move(why)) {}
    std::shared_ptr<HttpExchange> start(const HttpRequest&) override {
        auto exchange = std::make_shared<HttpExchange>();
        exchange->complete(TransportError(TransportError::Code::unknown, why_));
        return exchange;
    }

private:
    QString why_;
};

}  // namespace

std::shared_ptr<HttpTransport> makeNetworkHttpTransport() {
    static QString error;
    // Initialised once, by whichever thread comes first; a failure is kept too, so the module
    // isn't tried again in this process.
    static const ZetoHttpTransportMaker make = []() -> ZetoHttpTransportMaker {
        void* maker = nullptr;
        if (paths::openAppModule(QStringLiteral("libzeto-http.so"),
                                 QStringLiteral(ZETO_HTTP_MODULE_PATH),
                                 {{"zetoHttpTransportMake", &maker}}, error))
            return reinterpret_cast<ZetoHttpTransportMaker>(maker);
        // Wraps the text already in error, so the log and the failed requests say the same.
        error = QStringLiteral("The network is not available: %1").arg(error);
        qCWarning(log::app()).noquote() << error;
        return nullptr;
    }();
    if (!make)
        return std::make_shared<UnavailableTransport>(error);
    return std::shared_ptr<HttpTransport>(make());
}

}  // namespace zeto
