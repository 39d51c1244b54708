#pragma once
#include <QStringList>
#include <memory>
#include <optional>

#include "history/ReadingSourceApp.h"
#include "platform/x11/FrontApplication.h"

namespace zeto {

// Remembers the last application other than this one that became active, so that a read started
// from this application's own window or menu is credited to the application the text came from.
// Main thread only.
class FrontmostAppTracker {
public:
    // `ownApplicationIDs`: the identifiers a copy of this application has on the desktop.
    FrontmostAppTracker(std::shared_ptr<x11::FrontApplication> desktop, qint64 ownPid,
                        QStringList ownApplicationIDs);
    // This process, with this application's desktop identifiers.
    explicit FrontmostAppTracker(std::shared_ptr<x11::FrontApplication> desktop);
    ~FrontmostAppTracker();
    FrontmostAppTracker(const FrontmostAppTracker&) = delete;
    FrontmostAppTracker& operator=(const FrontmostAppTracker&) = delete;

    const std::optional<x11::RunningApplication>& lastExternalApp() const {
        return lastExternalApp_;
    }
    // The source of a read that starts now; none when no other application can be told.
    std::optional<ReadingSourceApp> currentSource() const;

    static QStringList ownApplicationIDs();

private:
    bool isThisApplication(const x11::RunningApplication& app) const;

    std::shared_ptr<x11::FrontApplication> desktop_;
    qint64 ownPid_;
    QStringList ownIDs_;
    std::optional<x11::RunningApplication> lastExternalApp_;
    quint64 observer_ = 0;
};

}  // namespace zeto
