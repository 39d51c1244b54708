/*
 * Follows which application is active on the desktop and names the source of a read. The
 * constructor takes the current front application as a first value, then an observer replaces it
 * at each activation of another application. currentSource asks the desktop afresh and uses the
 * remembered application only when this process is in front.
 */
#include "history/FrontmostAppTracker.h"

#include <BuildSettings.h>

#include <QCoreApplication>
#include <QGuiApplication>

namespace zeto {

FrontmostAppTracker::FrontmostAppTracker(std::shared_ptr<x11::FrontApplication> desktop,
                                         qint64 ownPid, QStringList ownApplicationIDs)
    : desktop_(std::move(desktop)), ownPid_(ownPid), ownIDs_(std::move(ownApplicationIDs)) {
    // Without a desktop nothing is observed, and currentSource has no answer.
    if (!desktop_)
        return;
    if (std::optional<x11::RunningApplication> front = desktop_->frontApplication();
        front && front->pid != ownPid_)
        lastExternalApp_ = front;
    // The desktop calls back only while the registration lives; the destructor removes it.
    observer_ = desktop_->addActivationObserver([this](const x11::RunningApplication& app) {
        if (!isThisApplication(app))
            lastExternalApp_ = app;
    });
}

FrontmostAppTracker::FrontmostAppTracker(std::shared_ptr<x11::FrontApplication> desktop)
    : FrontmostAppTracker(std::move(desktop), QCoreApplication::applicationPid(),
                          ownApplicationIDs()) {}

FrontmostAppTracker::~FrontmostAppTracker() {
    if (desktop_)
        desktop_->removeActivationObserver(observer_);
}

QStringList FrontmostAppTracker::ownApplicationIDs() {
    QStringList ids{QString::fromLatin1(build::bundleIdentifier)};
    if (!QGuiApplication::desktopFileName().isEmpty())
        ids.append(QGuiApplication::desktopFileName());
    // Qt names its windows' WM_CLASS after the application.
    if (!QCoreApplication::applicationName().isEmpty())
        ids.append(QCoreApplication::applicationName());
    // The build identifier, the desktop file name and the application name may coincide.
    ids.removeDuplicates();
    return ids;
}

bool FrontmostAppTracker::isThisApplication(const x11::RunningApplication& app) const {
    if (app.pid == ownPid_)
        return true;
    // A different process still counts as this application when it shares one of the identifiers.
    // An empty identifier tells nothing and matches none.
    return !app.applicationID.isEmpty() && ownIDs_.contains(app.applicationID);
}

std::optional<ReadingSourceApp> FrontmostAppTracker::currentSource() const {
    if (!desktop_)
        return std::nullopt;
    std::optional<x11::RunningApplication> front = desktop_->frontApplication();
    if (!front)
        return std::nullopt;
    if (front->pid == ownPid_)
        front = lastExternalApp_;
    // Nothing external may have been seen yet, and a source without a name is not reported.
    if (!front || front->localizedName.isEmpty())
        return std::nullopt;
    ReadingSourceApp source{front->localizedName, std::nullopt};
    // The bundle identifier stays unset, not empty, when the desktop gives none.
    if (!front->applicationID.isEmpty())
        source.bundleID = front->applicationID;
    return source;
}

}  // namespace zeto
