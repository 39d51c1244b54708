/*
 * Sorts errors and HTTP statuses of cloud requests into a small set of causes and turns them into
 * strings for a payload. The functions taking an exception rethrow it to learn its type; they
 * differ in which self-describing errors they ask first, and most fall back on
 * classifyCloudFailure.
 */
#include "speech/CloudFailureTaxonomy.h"

#include "foundation/TimeoutError.h"
#include "platform/http/TransportError.h"
#include "speech/CloudFailureDescribing.h"

namespace zeto {

using Cause = CloudFailure::Cause;

// These strings go into the fallback payload and are also what cloudFailureCauseFromRawValue
// matches, so changing one affects both directions.
QString rawValue(Cause cause) {
    switch (cause) {
        case Cause::unauthorized:
            return QStringLiteral("unauthorized");
        case Cause::rateLimited:
            return QStringLiteral("rate_limited");
        case Cause::providerError:
            return QStringLiteral("provider_error");
        case Cause::network:
            return QStringLiteral("network");
        case Cause::timeout:
            return QStringLiteral("timeout");
        case Cause::other:
            break;
    }
    return QStringLiteral("other");
}

// Searches the list below, so a cause missing there could be written but not read back. The match
// is exact: "Network" gives nothing.
std::optional<Cause> cloudFailureCauseFromRawValue(const QString& raw) {
    for (Cause cause : allCloudFailureCauses())
        if (rawValue(cause) == raw)
            return cause;
    return std::nullopt;
}

QList<Cause> allCloudFailureCauses() {
    return {Cause::unauthorized, Cause::rateLimited, Cause::providerError,
            Cause::network,      Cause::timeout,     Cause::other};
}

// The status is kept even when it does not decide the cause: 503 gives providerError with 503, and
// 404 gives other with 404.
CloudFailure cloudFailureForStatus(int status) {
    Cause cause = Cause::other;
    if (status == 401 || status == 403)
        cause = Cause::unauthorized;
    else if (status == 429)
        cause = Cause::rateLimited;
    else if (status >= 500 && status <= 599)
        cause = Cause::providerError;
    return {cause, status};
}

CloudFailure classifyCloudFailure(const std::exception_ptr& error) {
    if (!error)
        return {Cause::other, std::nullopt};
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError&) {
        return {Cause::timeout, std::nullopt};
    } catch (const TransportError& transport) {
        switch (transport.code()) {
            case TransportError::Code::timedOut:
                return {Cause::timeout, std::nullopt};
            // A cancelled request says nothing about the connection, so it is kept apart from the
            // network failures of the default case.
            case TransportError::Code::cancelled:
                return {Cause::other, std::nullopt};
            default:
                return {Cause::network, std::nullopt};
        }
    } catch (...) {
    }
    return {Cause::other, std::nullopt};
}

// Asks an access-token error for its cause first. When it names none, control leaves the try block
// and the error is classified by its type.
CloudFailure cloudFailureFromError(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AccessTokenFailureClassifying& token) {
        if (std::optional<Cause> cause = token.accessTokenFailureCause())
            return {*cause, std::nullopt};
    } catch (...) {
    }
    return classifyCloudFailure(error);
}

// Always gives an answer: the error's own description if it has one, which can carry an HTTP
// status, else the classification by type.
CloudFailure describeCloudFailure(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CloudFailureDescribing& describing) {
        return describing.cloudFailure();
    } catch (...) {
    }
    return classifyCloudFailure(error);
}

// Unlike describeCloudFailure, this gives nothing for a null error or one of neither type caught
// here, so callers can tell a cloud failure from other errors.
std::optional<CloudFailure> cloudFailureOf(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CloudFailureDescribing& describing) {
        return describing.cloudFailure();
    } catch (const TransportError&) {
        return classifyCloudFailure(error);
    } catch (...) {
    }
    return std::nullopt;
}

QHash<QString, QString> engineFallbackPayload(CloudUsageKind kind, ProxyTTSTier engine, Cause cause,
                                              std::optional<int> httpStatus) {
    QHash<QString, QString> payload{{QStringLiteral("kind"), rawValue(kind)},
                                    {QStringLiteral("engine"), rawValue(engine)},
                                    {QStringLiteral("cause"), rawValue(cause)}};
    // Without a status the key is left out rather than sent empty.
    if (httpStatus)
        payload.insert(QStringLiteral("http_status"), QString::number(*httpStatus));
    return payload;
}

}  // namespace zeto
