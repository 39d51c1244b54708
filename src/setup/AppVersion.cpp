/*
 * Both forms share one lookup, so an empty build version gives "dev" just as a missing one does.
 */
#include "setup/AppVersion.h"

#include "BuildSettings.h"

namespace zeto {

QString appVersionString(const QVariantHash& info) {
    const QVariant value = info.value(QStringLiteral("CFBundleShortVersionString"));
    // The type is checked first, so a number is not turned into text: 12 gives "dev".
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return QStringLiteral("dev");
    return value.toString();
}

// Worked out on the first call and kept for later ones.
QString appVersionString() {
    // The build's project version plays the information list's part.
    static const QString version = appVersionString(
        {{QStringLiteral("CFBundleShortVersionString"), QString::fromUtf8(build::version)}});
    return version;
}

}  // namespace zeto
