/*
 * Supplies the addresses of the application's services, each worked out on first use and then kept
 * for the life of the process. Built-in values come from the build settings, and an environment
 * variable can replace one if it passes a check: the sign-in service and website accept loopback
 * addresses, the proxy accepts https hosts of two domain families. A rejected override is dropped
 * silently and the built-in value applies. Later changes to the environment have no effect once an
 * address has been read.
 */
#include "foundation/ServiceEndpoints.h"

#include <QStringList>
#include <QtGlobal>

#include "BuildSettings.h"

namespace zeto {
namespace {

// A host written as a loopback address: 127.0.0.0/8, ::1, or 127.x mapped into IPv6. QUrl has
// already written an IPv4 host as four decimal parts and an IPv6 one in its shortest form; a
// name never counts, whatever the resolver would make of it.
bool isLoopbackAddress(const QString& host) {
    if (host == QLatin1String("::1"))
        return true;
    const QString v4 =
        host.startsWith(QLatin1String("::ffff:"), Qt::CaseInsensitive) ? host.mid(7) : host;
    const QStringList parts = v4.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // At most three characters, all digits by the loop below, so toInt() cannot overflow.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return parts.first() == QLatin1String("127");
}

// The shipped values always parse; one that does not is a defect of the build.
QUrl fixedURL(const char* value) {
    const QUrl url(QString::fromUtf8(value), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        qFatal("bad built-in address: %s", value);
    return url;
}

// Keeps unset apart from set but empty; an empty text gives an invalid QUrl, which the checks
// below turn down.
std::optional<QString> environmentValue(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

}  // namespace

const QUrl& authBackendBaseURL() {
    static const QUrl url = [] {
        if (auto accepted = acceptedLoopbackServiceURL(environmentValue("ZETO_AUTH_URL")))
            return *accepted;
        // An empty built-in value is allowed here and means there is no sign-in service;
        // hasAuthBackend() tests for just that.
        return *build::authBackendURL ? fixedURL(build::authBackendURL) : QUrl();
    }();
    return url;
}

bool hasAuthBackend() {
    return !authBackendBaseURL().isEmpty();
}

const QString& authBackendAPIKey() {
    static const QString key = QString::fromUtf8(build::authAPIKey);
    return key;
}

const QUrl& websiteBaseURL() {
    // The argument of value_or is evaluated in any case, so a malformed built-in address stops the
    // program even when an override is accepted.
    static const QUrl url = acceptedLoopbackServiceURL(environmentValue("ZETO_WEBSITE_URL"))
                                .value_or(fixedURL(build::websiteURL));
    return url;
}

const QUrl& forgotPasswordURL() {
    static const QUrl url = [] {
        QUrl u = websiteBaseURL();
        // Trailing slashes go first to avoid a double one: "/app/" becomes "/app/forgot-password",
        // and an empty path becomes "/forgot-password".
        QString path = u.path();
        while (path.endsWith(u'/')) path.chop(1);
        u.setPath(path + QStringLiteral("/forgot-password"));
        return u;
    }();
    return url;
}

const QUrl& proxyBaseURL() {
    static const QUrl url = proxyURLOverride().value_or(fixedURL(build::proxyURL));
    return url;
}

const std::optional<QUrl>& proxyURLOverride() {
    static const std::optional<QUrl> url = acceptedProxyURL(environmentValue("ZETO_PROXY_URL"));
    return url;
}

std::optional<QUrl> acceptedProxyURL(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    const QUrl url(*value, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // QUrl lower-cases the scheme, so the written text decides.
    if (!value->startsWith(QLatin1String("https:")) || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    // The family comparison is case-sensitive, so the host is lower-cased before it.
    const QString host = url.host().toLower();
    if (host.isEmpty() || !isAllowedProxyHost(host))
        return std::nullopt;
    return url;
}

bool isAllowedProxyHost(const QString& host) {
    for (const char* family : {build::proxyHostFamilyDomain, build::proxyHostFamilyContainer}) {
        const QString value = QString::fromUtf8(family);
        // The added dot keeps the match on a label boundary: for a family "example.org",
        // "a.example.org" passes and "notexample.org" does not.
        if (host == value || host.endsWith(u'.' + value))
            return true;
    }
    return false;
}

std::optional<QUrl> acceptedLoopbackServiceURL(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    const QUrl url(*value, QUrl::StrictMode);
    if (!url.isValid() || !url.userInfo().isEmpty())
        return std::nullopt;
    // Tests the text as written, so an upper-case scheme is refused. Plain http is accepted
    // because the host must be a loopback address, whose traffic stays on this machine.
    const bool written =
        value->startsWith(QLatin1String("http://")) || value->startsWith(QLatin1String("https://"));
    if (!written)
        return std::nullopt;
    if (!isLoopbackAddress(url.host()))
        return std::nullopt;
    return url;
}

}  // namespace zeto
