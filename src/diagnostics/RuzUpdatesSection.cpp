#include <QDir>
#include <QUrl>

#include "BuildSettings.h"

#include "app/ApplicationBundle.h"
#include "app/UpdateService.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"

namespace zeto::RuzSelfTest {

// How the build is packaged for updates. Installing is the package manager's, which checks the
// packages' signatures itself: what the build configures is only the feed it may announce.
void runUpdatesSection() {
    printLine(QStringLiteral("\n• Updates (#24 updates)"));
    const ApplicationBundle bare = ApplicationBundle::atPath(QDir::tempPath());
    if (!bare.info.contains(QString::fromLatin1(ApplicationBundle::updateFeedKey))) {
        const UpdateService service(bare);
        check(QStringLiteral("a bundle with no feed yields no updater"),
              service.controller() == nullptr);
    }

    const QVariant feedValue =
        ApplicationBundle::main().info.value(QString::fromLatin1(ApplicationBundle::updateFeedKey));
    if (feedValue.typeId() != QMetaType::QString) {
        printLine(
            QStringLiteral(u"  [skip] not running from an .app bundle — nothing to configure"));
        return;
    }
    const QString feed = feedValue.toString();
    check(QStringLiteral("feed is https"), feed.startsWith(QStringLiteral("https://")));
    // The feed's own host, not anywhere in the address: "https://elsewhere/zetoreader.app" fails.
    const QString domain = QUrl(QString::fromUtf8(build::websiteURL)).host();
    const QString host = QUrl(feed).host();
    check(QStringLiteral("feed is on our own domain"),
          !domain.isEmpty() && (host == domain || host.endsWith(QLatin1Char('.') + domain)));
}

}  // namespace zeto::RuzSelfTest
