#pragma once
#include <QString>
#include <QUrl>
#include <optional>

namespace zeto {

// The outside services' addresses, each made once on first use from the build settings.
// Empty when the build names no auth backend (and no accepted ZETO_AUTH_URL is set): such a build
// has no account service.
const QUrl& authBackendBaseURL();
bool hasAuthBackend();
const QString& authBackendAPIKey();  // the backend's public, anonymous-role key
// The accepted ZETO_WEBSITE_URL override, else the build's website.
const QUrl& websiteBaseURL();
const QUrl& forgotPasswordURL();
// The accepted ZETO_PROXY_URL override, else the build's proxy address.
const QUrl& proxyBaseURL();

// ZETO_PROXY_URL as read once, on first use, when it is accepted.
const std::optional<QUrl>& proxyURLOverride();
// The override rule for one value of the variable (none when unset): an "https" address (scheme
// compared case-sensitively) whose host is on an allowed host family.
std::optional<QUrl> acceptedProxyURL(const std::optional<QString>& value);
// `host` already lower-cased: one of the two allowed values, or a sub-domain of one.
bool isAllowedProxyHost(const QString& host);

// The rule of ZETO_AUTH_URL and ZETO_WEBSITE_URL, which point a run at stand-in servers: an
// "http" or "https" address (written in lower case) on a loopback address written as an IP.
std::optional<QUrl> acceptedLoopbackServiceURL(const std::optional<QString>& value);

}  // namespace zeto
