/*
 * Draws groups of surfaces twice, once per appearance, collects their report rows and turns them
 * into printed lines and an exit status. The output folder, the run's private folder and the
 * application support root are set up in that order before any group runs, because groups open
 * stores of their own. A store that cannot be made becomes a failed row, and the remaining groups
 * still run.
 */
#include "diagnostics/UIGallery.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "designkit/ZRAppearance.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/GalleryHighlightRenders.h"
#include "platform/paths/AppPaths.h"

namespace zeto::UIGallery {
namespace {

// The wizard and its companions over a stub store of their own, as on a first start.
QList<Report> setupGroup(const QString& folder, const QString& label) {
    // The stub is a local that must outlive the rendering, which borrows its store by reference.
    // Each pass opens a new one.
    std::optional<StubSettings> stub = stubSettingsStore(scenarios().first());
    if (!stub)
        return {failedRow(QStringLiteral("setup"), QStringLiteral("no private store"))};
    return renderSetupGroup(*stub->store, folder, label);
}

}  // namespace

QList<Group> standardGroups() {
    const QByteArray only = qgetenv("ZR_GALLERY_ONLY");
    // Another value, or none, falls through to the full list.
    if (only == "main")
        return {renderMainWindow};
    if (only == "setup")
        return {setupGroup};
    QList<Group> groups;
    groups.append([](const QString& folder, const QString& label) {
        QList<Report> rows;
        for (const Scenario& scenario : scenarios())
            rows += renderSettingsPanes(scenario, folder, label);
        return rows;
    });
    groups.append(setupGroup);
    // The HUDs and the reading panes share one stub store, as the application's surfaces share
    // the user's.
    groups.append([](const QString& folder, const QString& label) {
        // Opened inside the group rather than while the list is built, so it exists only while
        // these surfaces are drawn.
        std::optional<StubSettings> stub = stubSettingsStore(scenarios().first());
        if (!stub)
            return QList<Report>{
                failedRow(QStringLiteral("hud"), QStringLiteral("no private store"))};
        QList<Report> rows = renderHUDs(*stub->store, folder, label);
        for (const UIGallery::Report& r :
             renderReadingPanes(stub->store->settings(), folder, label))
            rows.append(r);
        return rows;
    });
    groups.append([](const QString& folder, const QString& label) {
        return QList<Report>{renderScreenHighlight(folder, label)};
    });
    groups.append(renderComponentSheets);
    groups.append(renderLibrary);
    groups.append(renderAudiobookPlayers);
    groups.append(renderTrayMenus);
    groups.append(renderMainWindow);
    return groups;
}

int runGroups(const QString& folder, const std::function<QList<Group>()>& groups) {
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        printLine(QStringLiteral("ZetoReader UI gallery: cannot create the folder ") + folder);
        return 1;
    }
    if (!openRunFolder()) {
        printLine(
            QStringLiteral("ZetoReader UI gallery: cannot make a private folder for its stores"));
        return 1;
    }
    // Whatever reaches for the application's folder finds the run's own.
    paths::setApplicationSupportRoot(runFolder());
    // Set before the first group is built, so both passes run with it on.
    setRenderingGallery(true);
    QList<Report> rows;
    for (const auto& [variant, label] :
         {std::pair{ZRColorVariant::light, "light"}, std::pair{ZRColorVariant::dark, "dark"}}) {
        ScopedAppearance appearance(variant);
        // The list is requested anew inside the appearance's scope, so nothing made while building
        // it carries over from light to dark.
        for (const Group& group : groups()) rows += group(folder, QString::fromLatin1(label));
    }
    // Rows of both passes go into one report, and a single status covers them.
    for (const QString& line : reportLines(folder, rows)) printLine(line);
    return exitStatus(rows);
}

void run(const QString& folder) {
    // std::exit does not destroy the locals of active functions, so work that relies on
    // destructors belongs in runGroups, which has returned by then.
    const int status = runGroups(folder, standardGroups);
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace zeto::UIGallery
