/*
 * Builds the tray icon and its menu, and turns a chosen item into a call of a closure that the
 * owner installs. The items held as members are made in the constructor, before the menu is
 * filled, so their text and state can be changed with or without a tray; buildMenu() then adds
 * them once. An item's visible text is composed from its "title", "badge" and "shortcutText"
 * properties, so code that changes one of these must compose the text again. The recent documents
 * are rebuilt as a whole from each new list. Opening the menu first runs the owner's refresh, then
 * looks for a key pad.
 */
#include "player/TrayController.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <utility>

#include "designkit/ZRColor.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "platform/usb/UsbDevices.h"
#include "platform/x11/DisplayProbe.h"
#include "player/StatusHUD.h"

namespace zeto {

namespace {

// One root for the whole process: the returned reference is read by menuNeedsUpdate() and assigned
// by setUsbDeviceRoot(), so a change reaches all controllers.
QString& usbDeviceRoot() {
    static QString root = QStringLiteral("/sys/bus/usb/devices");
    return root;
}

QIcon symbolIcon(const QString& name) {
    // 32 device pixels at ratio 2 make a 16 × 16 logical canvas, hence the 16-unit square below.
    // The ink colour is taken while drawing, so a finished icon keeps the colour it was made with.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    zrsymbol::paint(painter, QRectF(0, 0, 16, 16), name, zrcolor::color(ZRColor::ink));
    painter.end();
    return QIcon(pixmap);
}

// Hands `then` on once the widget it watches has been painted, or at the limit.
class PaintWatch final : public QObject {
public:
    // The context is also the parent, so the watch dies with it, and its timer with the watch.
    // Whichever comes first, the paint or the limit, hands on.
    PaintWatch(QWidget* watched, std::function<void()> then, int limitMs, QObject* context)
        : QObject(context), then_(std::move(then)) {
        watched->installEventFilter(this);
        QTimer::singleShot(limitMs, this, [this] { handOn(); });
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            handOn();
        // The event goes on to the widget, which still has to paint itself.
        return false;
    }

private:
    // `then_` doubles as the "not yet done" mark: the exchange empties it, so a second paint or
    // the time limit, arriving before the deferred deletion, does nothing. The call is posted with
    // the parent as context because the watch itself is about to be deleted.
    void handOn() {
        if (!then_)
            return;
        // After the paint has reached the screen, and never from inside the widget's event.
        QTimer::singleShot(0, parent(), std::exchange(then_, nullptr));
        deleteLater();
    }
    std::function<void()> then_;
};

QAction* keptItem(const QString& english, QObject* parent) {
    auto* item = new QAction(parent);
    // The title is kept apart from the text, because composeItemText() appends to it; composing
    // from the shown text would pile up badges and chords.
    item->setProperty("title", localizedString(english));
    item->setText(localizedString(english));
    return item;
}

// "ZR" drawn as the tray image where the state's picture is missing.
QIcon textIcon(const QString& text) {
    // 36 device pixels at ratio 2 give an 18 × 18 logical square, the size of the state images
    // this stands in for.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = textstyle::font(ZRTextStyle::caption, QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, 18, 18), Qt::AlignCenter, text);
    painter.end();
    QIcon icon(pixmap);
    // Like the state images, this is a mask: its shape matters, not the black it is drawn in.
    icon.setIsMask(true);
    return icon;
}

// A USB device's vendor and product ids; both must match the same entry.
struct KeypadPair {
    std::uint16_t vendor;
    std::uint16_t product;
};
constexpr KeypadPair kKeypads[] = {{0x1189, 0x8842}, {0x1189, 0x8890}, {0x0816, 0x246E}};

// The title, then the key-pad badge and the chord in the menu's shortcut column.
void composeItemText(QAction* item) {
    // Starts from the stored title each time, so it can be repeated freely. With title "Stop",
    // badge "2" and chord "X" the text is "Stop", a tab, then "2   X"; with neither badge nor
    // chord there is no tab. QMenu draws what follows the tab in its shortcut column.
    const QString title = item->property("title").toString();
    QStringList suffix;
    for (const char* name : {"badge", "shortcutText"})
        if (const QString part = item->property(name).toString(); !part.isEmpty())
            suffix << part;
    item->setText(suffix.isEmpty() ? title : title + QLatin1Char('\t') + suffix.join(u"   "));
}

}  // namespace

AlternatesMenu::AlternatesMenu(QWidget* parent) : QMenu(parent) {}

void AlternatesMenu::setShowsAlternates(bool shows) {
    showsAlternates_ = shows;
    for (QAction* action : actions()) {
        // An item without the property gives an invalid variant, which is not the same as false:
        // separators, "Clear List" and the star submenu therefore keep their visibility in both
        // states.
        const QVariant alternate = action->property("isAlternate");
        if (alternate.isValid())
            action->setVisible(alternate.toBool() == shows);
    }
}

// Alt is consumed here and does not reach QMenu's own key handling; other keys do.
void AlternatesMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Alt) {
        setShowsAlternates(true);
        return;
    }
    QMenu::keyPressEvent(event);
}

void AlternatesMenu::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Alt) {
        setShowsAlternates(false);
        return;
    }
    QMenu::keyReleaseEvent(event);
}

// Alt may be let go while the menu is closed, and that release does not arrive here, so each
// showing starts from the normal rows.
void AlternatesMenu::showEvent(QShowEvent* event) {
    setShowsAlternates(false);
    QMenu::showEvent(event);
}

// Code 0 is a real key ("a"), so an unknown code is reported as no value and not as zero. The
// table is built on the first call and shared afterwards.
std::optional<QChar> hotkeyKeyEquivalent(std::uint32_t keyCode) {
    static const QHash<std::uint32_t, QChar> table = [] {
        QHash<std::uint32_t, QChar> t;
        const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
        // Parallel to `letters`: codes[1] = 11 gives "b" and codes[26] = 29 gives "0". Both must
        // keep the same order and the length of 36 that the loop counts to.
        const std::uint32_t codes[] = {0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37,
                                       46, 45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,
                                       16, 6,  29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
        for (int i = 0; i < 36; ++i) t.insert(codes[i], QLatin1Char(letters[i]));
        t.insert(49, QLatin1Char(' '));
        t.insert(36, QChar(0x000D));
        t.insert(53, QChar(0x001B));
        t.insert(50, QLatin1Char('`'));
        t.insert(27, QLatin1Char('-'));
        t.insert(24, QLatin1Char('='));
        const std::uint32_t fkeys[] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                       103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
        // The twenty entries get consecutive private-use characters in table order: 122 becomes
        // 0xF704 and 90, the last, 0xF717.
        for (int i = 0; i < 20; ++i) t.insert(fkeys[i], QChar(0xF704 + i));
        return t;
    }();
    const auto it = table.constFind(keyCode);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

void applyHotkeyEquivalent(const Hotkey& hotkey, QAction* item) {
    const auto key = hotkeyKeyEquivalent(hotkey.keyCode);
    // An unknown key clears the chord's text too, so that the item does not go on showing the
    // previous one.
    if (!key) {
        item->setProperty("keyEquivalent", QString());
        item->setProperty("keyEquivalentModifierMask", 0u);
        item->setProperty("shortcutText", QString());
    } else {
        // Each modifier adds its own bit, so they combine freely: command with shift gives
        // 0x100000 | 0x20000 = 0x120000.
        uint mask = 0;
        if (hotkey.carbonModifiers & Hotkey::cmdKey)
            mask |= 0x100000;
        if (hotkey.carbonModifiers & Hotkey::shiftKey)
            mask |= 0x20000;
        if (hotkey.carbonModifiers & Hotkey::optionKey)
            mask |= 0x80000;
        if (hotkey.carbonModifiers & Hotkey::controlKey)
            mask |= 0x40000;
        item->setProperty("keyEquivalent", QString(*key));
        item->setProperty("keyEquivalentModifierMask", mask);
        // The menu shows the chord as the desktop names it; the global grab does the work.
        item->setProperty("shortcutText", hotkey.displayString());
    }
    // Needed after both branches: the properties alone do not change what the menu shows.
    composeItemText(item);
}

TrayController::TrayController(bool installTrayIcon, QObject* parent)
    : TrayController(installTrayIcon, MenuBuild::now, parent) {}

// The member items are children of the controller; the menu lists them without owning them. They
// exist even when the menu is left to the caller.
TrayController::TrayController(bool installTrayIcon, MenuBuild menuBuild, QObject* parent)
    : QObject(parent),
      pauseItem(keptItem(QStringLiteral("Pause"), this)),
      stopItem(keptItem(QStringLiteral("Stop Reading"), this)),
      fullScreenItem(keptItem(QStringLiteral("Read Full Screen"), this)),
      regionItem(keptItem(QStringLiteral("Read Region…"), this)),
      translateItem(keptItem(QStringLiteral("Translate Region…"), this)),
      readSelectionItem(keptItem(QStringLiteral("Read Selected Text"), this)),
      openDocumentItem(keptItem(QStringLiteral("Open Document…"), this)),
      recentDocumentsItem(keptItem(QStringLiteral("Recent Documents"), this)),
      exportAudioItem(keptItem(QStringLiteral("Save Reading as Audio…"), this)),
      libraryItem(keptItem(QStringLiteral("Library…"), this)),
      updatesItem(keptItem(QStringLiteral("Check for Updates…"), this)) {
    // Declared before `trayIcon_`, the menu is destroyed after it, so the tray icon does not
    // outlive the context menu it points to.
    menu_ = std::make_unique<QMenu>();
    if (installTrayIcon) {
        trayIcon_ = std::make_unique<QSystemTrayIcon>();
        connect(trayIcon_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // Trays that do not open the menu themselves on a click.
                    if (reason == QSystemTrayIcon::Trigger)
                        menu_->popup(QCursor::pos());
                });
    }
    // Set before show(), because Qt has nothing to display for a tray icon without an image.
    // Without a tray icon the call returns at once and the reported tooltip stays empty.
    setStatusIcon(StatusIcon::idle,
                  localizedString(QStringLiteral("ZetoReader: reads your screen aloud")));
    // The icon is the first a user sees of a start: sent to the tray host before the menu is
    // built, so the host docks it meanwhile.
    if (trayIcon_) {
        trayIcon_->show();
        x11::flushApplicationDisplay();
    }
    // Left to the caller, the menu stays empty until buildMenu(), and recent documents set before
    // that are dropped.
    if (menuBuild == MenuBuild::now)
        buildMenu();
}

TrayController::~TrayController() = default;

void TrayController::buildMenu() {
    // A second pass would connect the member items again, and one click would then call its
    // closure twice.
    if (menuBuilt_)
        return;
    menuBuilt_ = true;
    QMenu* m = menu_.get();
    // Takes a pointer to the member, not the closure's present value: the member is read at the
    // click. Closures can therefore be installed or replaced after the menu is built, and an empty
    // one does nothing.
    const auto call = [this](std::function<void()> TrayController::*closure) {
        return [this, closure] {
            if (this->*closure)
                (this->*closure)();
        };
    };
    // Returns the item so that the caller can go on to disable or hide it.
    const auto add = [&](QAction* item, const char* symbol,
                         std::function<void()> TrayController::*closure) {
        item->setIcon(symbolIcon(QString::fromLatin1(symbol)));
        connect(item, &QAction::triggered, this, call(closure));
        m->addAction(item);
        return item;
    };
    // For items no member refers to: they belong to the menu and go with it.
    const auto plain = [&](const QString& english, const char* symbol,
                           std::function<void()> TrayController::*closure) {
        return add(keptItem(english, m), symbol, closure);
    };

    plain(QStringLiteral("Open ZetoReader"), "house", &TrayController::onOpenMainWindow);
    m->addSeparator();
    m->addSection(localizedString(QStringLiteral("Read")));
    add(fullScreenItem, "macwindow", &TrayController::onReadFullScreen);
    add(regionItem, "rectangle.dashed", &TrayController::onReadRegion);
    add(translateItem, "character.bubble", &TrayController::onTranslateRegion);
    add(readSelectionItem, "text.cursor", &TrayController::onReadSelection);
    m->addSeparator();
    m->addSection(localizedString(QStringLiteral("Documents")));
    add(openDocumentItem, "doc", &TrayController::onOpenDocument);
    // A child of the main menu, which deletes it. Until this line the pointer is null, and
    // setRecentDocuments() uses that as its sign that there is nothing to fill.
    recentMenu_ = new AlternatesMenu(m);
    recentDocumentsItem->setIcon(symbolIcon(QStringLiteral("clock.arrow.circlepath")));
    recentDocumentsItem->setMenu(recentMenu_);
    m->addAction(recentDocumentsItem);
    add(exportAudioItem, "square.and.arrow.down", &TrayController::onExportAudio);
    add(libraryItem, "books.vertical", &TrayController::onOpenLibrary);
    m->addSeparator();
    m->addSection(localizedString(QStringLiteral("Playback")));
    // Pause and Stop start disabled, and this class does not enable them: that is up to whoever
    // holds the public items.
    add(pauseItem, "pause", &TrayController::onTogglePause)->setEnabled(false);
    add(stopItem, "stop", &TrayController::onStop)->setEnabled(false);
    m->addSeparator();
    QAction* settings =
        plain(QStringLiteral("Settings…"), "gearshape", &TrayController::onOpenSettings);
    // Kept as the item's equivalent but not shown: no grab makes Super+, or Super+Q work.
    settings->setProperty("keyEquivalent", QStringLiteral(","));
    settings->setProperty("keyEquivalentModifierMask", 0x100000u);
    add(updatesItem, "arrow.down.circle", &TrayController::onCheckForUpdates)->setVisible(false);
    m->addSeparator();
    QAction* quit = plain(QStringLiteral("Quit ZetoReader"), "power", &TrayController::onQuit);
    quit->setProperty("keyEquivalent", QStringLiteral("q"));
    quit->setProperty("keyEquivalentModifierMask", 0x100000u);
    // Fills the submenu with its "No recent documents" row; it must come after `recentMenu_` is
    // set.
    setRecentDocuments({});
    connect(m, &QMenu::aboutToShow, this, &TrayController::menuNeedsUpdate);
    if (trayIcon_)
        trayIcon_->setContextMenu(m);
}

// Before buildMenu() the list is ignored, not remembered, so it has to be passed again once the
// menu exists.
void TrayController::setRecentDocuments(const QList<RecentDocumentItem>& items) {
    if (!recentMenu_)
        return;
    clearMenu(recentMenu_);
    // The star item belongs to the list being replaced; with an empty list it stays null.
    starMenuItem_ = nullptr;
    if (items.isEmpty()) {
        recentMenu_->addAction(localizedString(QStringLiteral("No recent documents")))
            ->setEnabled(false);
        return;
    }
    for (const RecentDocumentItem& item : items) {
        // Copied because the row's handler outlives this loop and the caller's list.
        const QUuid id = item.id;
        QAction* row = recentMenu_->addAction(literalMenuTitle(item.title));
        row->setIcon(item.isStarred ? symbolIcon(QStringLiteral("star.fill")) : QIcon());
        row->setData(id);
        row->setEnabled(item.isReachable);
        // Each document adds two neighbouring rows, this one and its alternate. The property marks
        // which is which, and setShowsAlternates() shows one of the pair and hides the other.
        row->setProperty("isAlternate", false);
        connect(row, &QAction::triggered, this, [this, id] {
            if (onOpenRecentDocument)
                onOpenRecentDocument(id);
        });
        const QString format = item.isStarred ? QStringLiteral("Remove “%@” from Library")
                                              : QStringLiteral("Add “%@” to Library");
        QAction* alternate = recentMenu_->addAction(
            literalMenuTitle(formatted(localizedString(format), {item.title})));
        alternate->setIcon(
            symbolIcon(item.isStarred ? QStringLiteral("star.slash") : QStringLiteral("star")));
        alternate->setData(id);
        alternate->setProperty("isAlternate", true);
        alternate->setProperty("keyEquivalentModifierMask", 0x80000u);
        // Matches the menu's normal state, in which the alternates are hidden.
        alternate->setVisible(false);
        connect(alternate, &QAction::triggered, this, [this, id] {
            if (onToggleStarRecentDocument)
                onToggleStarRecentDocument(id);
        });
    }
    recentMenu_->addSeparator();
    // A tray host that draws the menu itself (StatusNotifierItem) never shows the alternates:
    // every tray shows this list, a document checked while it is on the Library's shelf.
    auto* library = new QMenu(localizedString(QStringLiteral("Star in Library")), recentMenu_);
    library->setIcon(symbolIcon(QStringLiteral("star")));
    for (const RecentDocumentItem& item : items) {
        const QUuid id = item.id;
        QAction* toggle = library->addAction(literalMenuTitle(item.title));
        toggle->setCheckable(true);
        toggle->setChecked(item.isStarred);
        toggle->setData(id);
        // `triggered` comes from the user's choice and not from setChecked(), so filling in the
        // check mark does not toggle the star.
        connect(toggle, &QAction::triggered, this, [this, id] {
            if (onToggleStarRecentDocument)
                onToggleStarRecentDocument(id);
        });
    }
    starMenuItem_ = recentMenu_->addMenu(library);
    QAction* clear = recentMenu_->addAction(localizedString(QStringLiteral("Clear List")));
    connect(clear, &QAction::triggered, this, [this] {
        if (onClearRecentDocuments)
            onClearRecentDocuments();
    });
}

// Takes no argument: the owner sets `isPaused` first. The item names what a click will do, so a
// paused reading shows "Resume" with the play symbol. Changing the title and composing again keeps
// the item's chord.
void TrayController::setPaused() {
    pauseItem->setProperty(
        "title", localizedString(isPaused ? QStringLiteral("Resume") : QStringLiteral("Pause")));
    pauseItem->setIcon(symbolIcon(isPaused ? QStringLiteral("play") : QStringLiteral("pause")));
    refreshItemText(pauseItem);
}

void TrayController::refreshItemText(QAction* item) {
    composeItemText(item);
}

void TrayController::setStatusIcon(StatusIcon icon, const QString& toolTip) {
    if (!trayIcon_)
        return;
    // Kept without the direction mark, so statusToolTip() returns exactly what was passed in.
    toolTip_ = toolTip;
    // The panel lays the tooltip out by its first letter: "ZetoReader: מקריא" needs the mark.
    trayIcon_->setToolTip(withDirectionMark(toolTip));
    // `image_` and `title_` exclude each other: with a picture the title is cleared, without one
    // the image is reset and "ZR" takes its place.
    if (const auto image = StatusIcons::image(icon)) {
        image_ = icon;
        title_.clear();
        trayIcon_->setIcon(*image);
    } else {
        image_.reset();
        title_ = QStringLiteral("ZR");
        trayIcon_->setIcon(textIcon(title_));
    }
}

void TrayController::setKeypadBadges(bool present) {
    // The order gives the numbers: full screen 1, region 2, translation 3, selected text 4.
    // Without a key pad the badge is an empty string, which composeItemText() leaves out.
    QAction* items[] = {fullScreenItem, regionItem, translateItem, readSelectionItem};
    int number = 1;
    for (QAction* item : items) {
        item->setProperty("badge", present ? QString::number(number) : QString());
        ++number;
        refreshItemText(item);
    }
}

void TrayController::menuNeedsUpdate() {
    // A copy: the closure may hand the tray to an owner that installs its own.
    if (const std::function<void()> willOpen = onMenuWillOpen)
        willOpen();
    // Looked up afresh at each opening, since a key pad can be plugged in or pulled out in
    // between. One match is enough, so the search stops there.
    bool found = false;
    for (const KeypadPair& pair : kKeypads) {
        if (usb::isDeviceAttached(pair.vendor, pair.product, usbDeviceRoot())) {
            found = true;
            break;
        }
    }
    setKeypadBadges(found);
}

void TrayController::setUsbDeviceRoot(const QString& root) {
    // Takes effect at the next look-up; badges already shown stay until then.
    usbDeviceRoot() = root;
}

void TrayController::whenIconDrawn(std::function<void()> then, int limitMs) {
    // An XEmbed tray shows a widget of Qt's own; a StatusNotifier host draws the image it got.
    QWidget* drawn = nullptr;
    // The widget's class is private to Qt, so it can be found by its class name alone, among the
    // top-level widgets.
    if (trayIcon_ && trayIcon_->isVisible())
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QSystemTrayIconSys"))
                drawn = widget;
    // Both ways call `then` from a later turn of the event loop, not from inside this call. Both
    // are tied to the controller, so `then` is dropped if the controller goes first.
    if (drawn)
        new PaintWatch(drawn, std::move(then), limitMs, this);
    else
        QTimer::singleShot(0, this, std::move(then));
}

bool TrayController::hasTrayHost() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayController::tellIfNoTray(StatusHUD& hud) {
    // The flag is tested first, which spares asking the desktop again. It is set only when the
    // message is shown, so a call made while a tray exists does not use up the one notice.
    if (toldNoTray_ || hasTrayHost())
        return;
    toldNoTray_ = true;
    hud.show(localizedString(QStringLiteral("This desktop has no tray, so ZetoReader has no icon. "
                                            "Your shortcuts still work; start ZetoReader again "
                                            "to open its window and settings.")),
             ZRStatusKind::idle, 8.0);
}

}  // namespace zeto
