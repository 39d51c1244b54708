#pragma once
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/Hotkey.h"
#include "player/PlayerMenu.h"
#include "player/RecentDocumentItem.h"
#include "player/StatusIcon.h"

class QSystemTrayIcon;

namespace zeto {

class StatusHUD;

// A menu whose alternate items (the recent documents' library toggles) take their rows' place
// while Alt is held.
class AlternatesMenu : public QMenu {
    Q_OBJECT
public:
    explicit AlternatesMenu(QWidget* parent = nullptr);
    void setShowsAlternates(bool shows);
    bool showsAlternates() const { return showsAlternates_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool showsAlternates_ = false;
};

// The tray icon and its menu. Every item calls a closure the coordinator installs; the menu is
// a model of actions that works (and can be driven) without a tray.
class TrayController : public QObject {
    Q_OBJECT
public:
    // When the menu is built: in the constructor, or by the caller's `buildMenu()` (the launch
    // shows its first card between the icon and the menu), before the event loop runs again.
    enum class MenuBuild { now, byCaller };

    explicit TrayController(bool installTrayIcon, QObject* parent = nullptr);
    TrayController(bool installTrayIcon, MenuBuild menuBuild, QObject* parent = nullptr);
    ~TrayController() override;

    // Once; the constructor's own unless it was asked to leave it to the caller.
    void buildMenu();

    std::function<void()> onReadFullScreen, onReadRegion, onTranslateRegion, onReadSelection,
        onOpenDocument, onClearRecentDocuments, onExportAudio, onOpenLibrary, onOpenMainWindow,
        onTogglePause, onStop, onOpenSettings, onCheckForUpdates, onQuit, onMenuWillOpen;
    std::function<void(const QUuid&)> onOpenRecentDocument, onToggleStarRecentDocument;

    QSystemTrayIcon* trayIcon() const { return trayIcon_.get(); }
    QMenu* menu() const { return menu_.get(); }
    AlternatesMenu* recentDocumentsMenu() const { return recentMenu_; }
    // The Recent Documents submenu's "Star in Library" item (none while the list is empty).
    QAction* starInLibraryItem() const { return starMenuItem_; }

    QAction* const pauseItem;
    QAction* const stopItem;
    QAction* const fullScreenItem;
    QAction* const regionItem;
    QAction* const translateItem;
    QAction* const readSelectionItem;
    QAction* const openDocumentItem;
    QAction* const recentDocumentsItem;
    QAction* const exportAudioItem;
    QAction* const libraryItem;
    QAction* const updatesItem;

    bool isPaused = false;

    void setRecentDocuments(const QList<RecentDocumentItem>& items);
    void setPaused();
    void setStatusIcon(StatusIcon icon, const QString& toolTip);
    void setKeypadBadges(bool present);
    // Runs what opening the menu runs: the owner's refresh, then the key-pad look-up.
    void menuNeedsUpdate();

    // What the tray icon shows now (the tray draws the icon, or "ZR" without one).
    QString statusToolTip() const { return toolTip_; }
    QString statusTitle() const { return title_; }
    std::optional<StatusIcon> statusImage() const { return image_; }

    // Runs `then` on a later turn of the event loop, once the tray has had the icon drawn (at
    // once where the application does not draw it itself), or after `limitMs` at the latest.
    void whenIconDrawn(std::function<void()> then, int limitMs);

    // Whether this desktop has a tray to show the icon in.
    static bool hasTrayHost();
    // Without a tray, says once per run how to reach the settings.
    void tellIfNoTray(StatusHUD& hud);

    // Where the key pad's presence is looked up (tests point it at a folder of their own).
    static void setUsbDeviceRoot(const QString& root);

private:
    void refreshItemText(QAction* item);

    std::unique_ptr<QMenu> menu_;
    bool menuBuilt_ = false;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    AlternatesMenu* recentMenu_ = nullptr;
    QPointer<QAction> starMenuItem_;
    QString toolTip_;
    QString title_;
    std::optional<StatusIcon> image_;
    bool toldNoTray_ = false;
};

// Shows a hot key as a menu item's key equivalent: the key's character and the modifier mask;
// a key outside the table clears both.
void applyHotkeyEquivalent(const Hotkey& hotkey, QAction* item);
// The character a menu expects for one of the 62 named keys.
std::optional<QChar> hotkeyKeyEquivalent(std::uint32_t keyCode);

}  // namespace zeto
