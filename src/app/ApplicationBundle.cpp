/*
 * Describes the application by its folder and a small table of build settings.
 */
#include "app/ApplicationBundle.h"

#include <QCoreApplication>

#include "BuildSettings.h"

namespace zeto {

ApplicationBundle ApplicationBundle::main() {
    ApplicationBundle bundle;
    bundle.path = QCoreApplication::applicationDirPath();
    // An empty feed adds no key, so readers can test for its presence.
    if (*build::updateFeed)
        bundle.info.insert(QString::fromLatin1(updateFeedKey),
                           QString::fromUtf8(build::updateFeed));
    return bundle;
}

ApplicationBundle ApplicationBundle::atPath(const QString& path) {
    return {path, {}};
}

}  // namespace zeto
