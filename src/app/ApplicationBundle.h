#pragma once
#include <QString>
#include <QVariantHash>

namespace zeto {

// The application's packaged description: its information list, as the build configured it.
struct ApplicationBundle {
    // The update framework's feed address; present only when the build names a feed.
    static constexpr const char* updateFeedKey = "UpdateFeedURL";

    QString path;
    QVariantHash info;

    // The running application: the executable's folder, with the build's settings.
    static ApplicationBundle main();
    // A folder that carries no information list.
    static ApplicationBundle atPath(const QString& path);
};

}  // namespace zeto
