/*
 * Gives each error code a fixed text, so that code and description agree wherever a transport or
 * the exchange reports a failure without words of its own.
 */
#include "platform/http/TransportError.h"

namespace zeto {

QString TransportError::standardDescription(Code code) {
    // There is no default case, so a compiler that checks enum switches can point out a code added
    // without a text.
    switch (code) {
        case Code::timedOut:
            return QStringLiteral("The request timed out.");
        case Code::cancelled:
            return QStringLiteral("cancelled");
        case Code::notConnectedToInternet:
            return QStringLiteral("The Internet connection appears to be offline.");
        case Code::cannotFindHost:
            return QStringLiteral("A server with the specified hostname could not be found.");
        case Code::cannotConnectToHost:
            return QStringLiteral("Could not connect to the server.");
        case Code::networkConnectionLost:
            return QStringLiteral("The network connection was lost.");
        case Code::secureConnectionFailed:
            return QStringLiteral(
                "An SSL error has occurred and a secure connection to the server "
                "cannot be made.");
        case Code::badServerResponse:
            return QStringLiteral("The server returned a bad response.");
        case Code::dataLengthExceedsMaximum:
            return QStringLiteral("The answer was larger than allowed.");
        // Leaves the switch for the fallback text, which also covers a value outside the enum.
        case Code::unknown:
            break;
    }
    return QStringLiteral("An unknown network error occurred.");
}

}  // namespace zeto
