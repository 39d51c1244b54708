#pragma once
#include <QList>
#include <QMenu>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "diagnostics/GalleryReport.h"
#include "diagnostics/GalleryStubState.h"

namespace zeto {

struct MainWindowContent;
class SettingsStore;

// `--ui-gallery FOLDER`: every surface of the application drawn offscreen with stub state, in
// light and dark, as "<name>-<light|dark>.png", with a size report.
namespace UIGallery {

// One group of renderings for one appearance pass.
using Group = std::function<QList<Report>(const QString& folder, const QString& label)>;

// Never returns: renders the standard groups and exits with the report's status.
[[noreturn]] void run(const QString& folder);
// Renders the groups in light then dark into the folder, prints the report and returns the
// exit status (1 also when the folder or the run's private stores cannot be made).
int runGroups(const QString& folder, const std::function<QList<Group>()>& groups);
// The application's groups for one pass, honouring ZR_GALLERY_ONLY ("main" or "setup").
QList<Group> standardGroups();

// The groups.
QList<Report> renderSettingsPanes(const Scenario& scenario, const QString& folder,
                                  const QString& label);
QList<Report> renderHUDs(SettingsStore& store, const QString& folder, const QString& label);
QList<Report> renderSetupGroup(SettingsStore& store, const QString& folder, const QString& label);
QList<Report> renderComponentSheets(const QString& folder, const QString& label);
QList<Report> renderLibrary(const QString& folder, const QString& label);
QList<Report> renderAudiobookPlayers(const QString& folder, const QString& label);
QList<Report> renderTrayMenus(const QString& folder, const QString& label);
QList<Report> renderMainWindow(const QString& folder, const QString& label);

// Hosts the view in an unshown window, of the size given or fitted to the view, writes its
// snapshot and reports it. Takes the view.
Report renderWindow(QWidget* view, std::optional<QSize> size, const QString& name,
                    const QString& folder, const QString& label);

// A page drawn whole: at its width and as tall as it needs (never under the least height), with a
// file-less "@min" row when it does not fit the minimum width. Takes the root.
struct PageSizes {
    int width;
    int leastHeight;
    int minimumWidth;
};
QList<Report> renderFullPage(QWidget* root, const PageSizes& sizes, const QString& name,
                             const QString& folder, const QString& label);
// The main window's pages: measured at the standard width, then once more at the minimum.
QList<Report> renderMainPage(const MainWindowContent& content, const QString& name,
                             const QString& folder, const QString& label);

// A row for a rendering that could not be made at all.
Report failedRow(const QString& name, const QString& why);

}  // namespace UIGallery
}  // namespace zeto
