/*
 * Pins down which override addresses are accepted and what is used when one is refused. Tables of
 * cases drive the acceptance functions directly. The proxy address and its override are fixed at
 * their first read, so overrides from the environment are tested by starting this same program
 * again as a child, which runs only the disabled printing test. The parent sets the variable for
 * the child to inherit, removes it afterwards and compares the printed lines.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>

#include "BuildSettings.h"
#include "foundation/ServiceEndpoints.h"
#include "foundation/Subprocess.h"

using namespace zeto;

namespace {
// One row of an acceptance table: the name labels a failure, and a value of nullopt stands for a
// variable that is not set.
struct OverrideCase {
    const char* name;
    std::optional<QString> value;
    bool accepted;
};
QString domain() {
    return QString::fromUtf8(build::proxyHostFamilyDomain);
}
QString container() {
    return QString::fromUtf8(build::proxyHostFamilyContainer);
}
}  // namespace

TEST(ServiceEndpoints, ProxyOverrideRule) {
    // The host must be the domain itself or end in a full stop and the domain, so "evil" joined
    // straight to it fails. In the user name case the real host is evil.example. Case is ignored
    // in the host but not in the scheme; QUrl lower-cases schemes when parsing, so that difference
    // shows only in the original text.
    const std::vector<OverrideCase> cases = {
        {"unset", std::nullopt, false},
        {"empty", QString(), false},
        {"not a URL", QStringLiteral("https://exa mple.com/"), false},
        {"unencrypted on an allowed host", "http://staging." + domain(), false},
        {"sub-domain with a path", "https://staging." + domain() + "/v2/", true},
        {"the domain itself with a port", "https://" + domain() + ":8443", true},
        {"prefix without a full stop", "https://evil" + domain(), false},
        {"domain followed by another", "https://staging." + domain() + ".evil.example", false},
        {"domain as user name", "https://" + domain() + "@evil.example/", false},
        {"upper-case container host", "https://" + container().toUpper() + "/x", true},
        {"upper-case scheme", "HTTPS://staging." + domain(), false},
        {"mixed-case scheme", "Https://staging." + domain(), false},
        {"no host", QStringLiteral("https:///tts"), false},
        {"no scheme", "staging." + domain(), false},
        {"other domain", QStringLiteral("https://example.com"), false},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acceptedProxyURL(c.value).has_value(), c.accepted);
    }
    // Acceptance must not cut the address down to its host: path and port come through as given.
    const auto kept = acceptedProxyURL("https://staging." + domain() + ":8443/v2/");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->path(), QStringLiteral("/v2/"));
    EXPECT_EQ(kept->port(), 8443);
}

TEST(ServiceEndpoints, AllowedHostsAreTheFamiliesAndTheirSubDomains) {
    EXPECT_TRUE(isAllowedProxyHost(domain()));
    EXPECT_TRUE(isAllowedProxyHost("a.b." + container()));
    // Ends with the container host's text, but without a full stop before it this is a different
    // host and no sub-domain.
    EXPECT_FALSE(isAllowedProxyHost("x" + container()));
    EXPECT_FALSE(isAllowedProxyHost(domain() + ".com"));
    EXPECT_FALSE(isAllowedProxyHost(QString()));
}

TEST(ServiceEndpoints, OverrideIsReadOnce) {
    // These first reads must come before the variable is changed, since they fix the values
    // compared below.
    const QUrl first = proxyBaseURL();
    const std::optional<QUrl> firstOverride = proxyURLOverride();
    // An address the override rule accepts, so an unchanged result shows that the variable was not
    // read again, not that its value was refused.
    qputenv("ZETO_PROXY_URL", ("https://changed." + domain()).toUtf8());
    EXPECT_EQ(proxyBaseURL(), first);
    EXPECT_EQ(proxyURLOverride(), firstOverride);
    qunsetenv("ZETO_PROXY_URL");
    // The build's own address is expected only if this process did not itself start with an
    // accepted override.
    if (!firstOverride) {
        EXPECT_EQ(first, QUrl(QString::fromUtf8(build::proxyURL)));
    }
}

// Run by the tests below in a child process started with an override set.
TEST(ServiceEndpoints, DISABLED_PrintProxyBaseURL) {
    // The DISABLED_ prefix keeps this out of ordinary runs. The parent tests search for whole
    // "name=address" lines, so the names and line ends here must match theirs.
    std::printf("proxy=%s\n", qPrintable(proxyBaseURL().toString()));
    std::printf("auth=%s\n", qPrintable(authBackendBaseURL().toString()));
    std::printf("website=%s\n", qPrintable(websiteBaseURL().toString()));
}

TEST(ServiceEndpoints, StandInOverridesNameOnlyThisMachine) {
    const std::vector<OverrideCase> cases = {
        {"unset", std::nullopt, false},
        {"loopback", QStringLiteral("http://127.0.0.1:8123/"), true},
        {"loopback, secure", QStringLiteral("https://127.0.0.1:8123"), true},
        {"other loopback address", QStringLiteral("http://127.0.0.2:80"), true},
        {"IPv6 loopback", QStringLiteral("http://[::1]:9000/"), true},
        {"IPv6 loopback written long", QStringLiteral("http://[0:0:0:0:0:0:0:1]:9/"), true},
        {"IPv4 loopback in IPv6", QStringLiteral("http://[::ffff:7f00:1]/"), true},
        {"IPv4 loopback written short", QStringLiteral("http://127.1/"), true},
        {"another IPv6 address", QStringLiteral("http://[::2]/"), false},
        {"a name, which the resolver could send anywhere", QStringLiteral("http://localhost:1/"),
         false},
        {"another machine", QStringLiteral("http://192.168.1.10/"), false},
        {"the product's own host", "https://auth." + domain(), false},
        {"user name before the host", QStringLiteral("http://evil@127.0.0.1/"), false},
        {"other scheme", QStringLiteral("ftp://127.0.0.1/"), false},
        {"upper-case scheme", QStringLiteral("HTTP://127.0.0.1/"), false},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acceptedLoopbackServiceURL(c.value).has_value(), c.accepted);
    }
}

TEST(ServiceEndpoints, AnAcceptedStandInGivesTheRunAnAccountService) {
    // Starts this program with one variable set and returns what it printed. The variable is
    // removed only after the run has returned its output, and before the next child could inherit
    // it.
    const auto child = [](const char* name, const QString& value) {
        qputenv(name, value.toUtf8());
        const auto run = Subprocess::run(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=ServiceEndpoints.DISABLED_PrintProxyBaseURL")},
            std::nullopt, 120.0);
        qunsetenv(name);
        return QString::fromUtf8(run.standardOutput);
    };
    EXPECT_TRUE(child("ZETO_AUTH_URL", QStringLiteral("http://127.0.0.1:8123/"))
                    .contains(QStringLiteral("auth=http://127.0.0.1:8123/\n")));
    // A refused address leaves the build's own in place. That one is passed through QUrl so that
    // both sides are written the same way.
    EXPECT_TRUE(
        child("ZETO_AUTH_URL", QStringLiteral("http://auth.example.com/"))
            .contains("auth=" + QUrl(QString::fromUtf8(build::authBackendURL)).toString() + "\n"));
    EXPECT_TRUE(child("ZETO_WEBSITE_URL", QStringLiteral("http://127.0.0.1:8124"))
                    .contains(QStringLiteral("website=http://127.0.0.1:8124\n")));
}

TEST(ServiceEndpoints, ProcessStartedWithAnOverrideUsesItOnlyWhenAccepted) {
    const QString defaultProxy = QUrl(QString::fromUtf8(build::proxyURL)).toString();
    // The first pair also shows normalisation: the accepted host "Staging" is printed in lower
    // case, while the path /v2 is kept.
    const std::vector<std::pair<QString, QString>> cases = {
        {"https://Staging." + domain() + "/v2", "https://staging." + domain() + "/v2"},
        {"http://staging." + domain(), defaultProxy},
        {"https://evil" + domain(), defaultProxy},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.toStdString());
        qputenv("ZETO_PROXY_URL", value.toUtf8());
        const auto child = Subprocess::run(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=ServiceEndpoints.DISABLED_PrintProxyBaseURL")},
            std::nullopt, 120.0);
        qunsetenv("ZETO_PROXY_URL");
        EXPECT_EQ(child.status, 0);
        // The line end is part of the search; without it, an address that merely begins with the
        // expected one would match too.
        EXPECT_TRUE(child.standardOutput.contains(("proxy=" + expected + "\n").toUtf8()))
            << child.standardOutput.toStdString();
    }
}

TEST(ServiceEndpoints, FixedAddressesHaveTheirForms) {
    // https holds for the proxy even when this run has an accepted override, because the rule
    // refuses every other scheme.
    for (const QUrl& url : {websiteBaseURL(), proxyBaseURL()}) {
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_FALSE(url.host().isEmpty());
    }
    // A build names its auth backend or has no account service at all.
    if (*build::authBackendURL) {
        EXPECT_EQ(authBackendBaseURL().scheme(), QStringLiteral("https"));
        EXPECT_TRUE(hasAuthBackend());
    }
    // The site's trailing slash is dropped before joining, so a site at /en/ gives
    // /en/forgot-password without a double slash.
    EXPECT_EQ(forgotPasswordURL().toString(),
              websiteBaseURL().toString(QUrl::StripTrailingSlash) + "/forgot-password");
    EXPECT_EQ(authBackendAPIKey().size(), 208);
}
