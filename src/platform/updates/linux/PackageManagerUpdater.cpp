#include "platform/updates/SoftwareUpdater.h"

namespace zeto {

// Installed software is updated by the system's package manager, never by the application.
std::unique_ptr<SoftwareUpdater> startSoftwareUpdater(const QString&, UpdaterUserDriver*,
                                                      QString* error) {
    if (error)
        *error = QStringLiteral("this system installs updates through its package manager");
    return nullptr;
}

}  // namespace zeto
