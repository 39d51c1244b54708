#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>

#include "BuildSettings.h"
#include "foundation/ServiceEndpoints.h"
#include "foundation/Subprocess.h"

using namespace zeto;

namespace {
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
    const auto kept = acceptedProxyURL("https://staging." + domain() + ":8443/v2/");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->path(), QStringLiteral("/v2/"));
    EXPECT_EQ(kept->port(), 8443);
}

TEST(ServiceEndpoints, AllowedHostsAreTheFamiliesAndTheirSubDomains) {
    EXPECT_TRUE(isAllowedProxyHost(domain()));
    EXPECT_TRUE(isAllowedProxyHost("a.b." + container()));
    EXPECT_FALSE(isAllowedProxyHost("x" + container()));
    EXPECT_FALSE(isAllowedProxyHost(domain() + ".com"));
    EXPECT_FALSE(isAllowedProxyHost(QString()));
}

TEST(ServiceEndpoints, OverrideIsReadOnce) {
    const QUrl first = proxyBaseURL();
    const std::optional<QUrl> firstOverride = proxyURLOverride();
    qputenv("ZETO_PROXY_URL", ("https://changed." + domain()).toUtf8());
    EXPECT_EQ(proxyBaseURL(), first);
    EXPECT_EQ(proxyURLOverride(), firstOverride);
    qunsetenv("ZETO_PROXY_URL");
    if (!firstOverride) {
        EXPECT_EQ(first, QUrl(QString::fromUtf8(build::proxyURL)));
    }
}

// Run by the test below in a child process started with ZETO_PROXY_URL set.
TEST(ServiceEndpoints, DISABLED_PrintProxyBaseURL) {
    std::printf("proxy=%s\n", qPrintable(proxyBaseURL().toString()));
}

TEST(ServiceEndpoints, ProcessStartedWithAnOverrideUsesItOnlyWhenAccepted) {
    const QString defaultProxy = QUrl(QString::fromUtf8(build::proxyURL)).toString();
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
        EXPECT_TRUE(child.standardOutput.contains(("proxy=" + expected + "\n").toUtf8()))
            << child.standardOutput.toStdString();
    }
}

TEST(ServiceEndpoints, FixedAddressesHaveTheirForms) {
    for (const QUrl& url : {authBackendBaseURL(), websiteBaseURL(), proxyBaseURL()}) {
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_FALSE(url.host().isEmpty());
    }
    EXPECT_EQ(forgotPasswordURL().toString(),
              websiteBaseURL().toString(QUrl::StripTrailingSlash) + "/forgot-password");
    EXPECT_EQ(authBackendAPIKey().size(), 208);
}
