// The floating surfaces: the status toasts, the player pill in its sizes and states, the speed
// flash and popover, and the region selector over a sample page. Each is the view its window
// hosts, drawn without putting the window on screen or starting its timers.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "designkit/ZRColor.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "diagnostics/GallerySnapshot.h"
#include "diagnostics/UIGallery.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "platform/announce/fake/RecordingAnnouncer.h"
#include "platform/defaults/Defaults.h"
#include "player/PlaybackController.h"
#include "player/PlayerInfo.h"
#include "player/PlayerPillModel.h"
#include "player/PlayerPillView.h"
#include "player/StatusHUD.h"
#include "recognition/RegionSelector.h"
#include "setup/ReadyHUD.h"
#include "speech/SpeedFormat.h"
#include "windows/FloatingPanel.h"

namespace zeto::UIGallery {
namespace {

// The backdrop for the renders of floating surfaces. The region selector passes none, because it
// lies over a page of its own.
const QColor kSystemGray(142, 142, 147);

// The shared path for views that need no controller or panel of their own. The window is local, so
// it is gone before the models that the callers keep on their stacks.
Report renderOver(QWidget* view, const QString& name, const QString& folder, const QString& label,
                  std::optional<QColor> backdrop) {
    GalleryWindow window(view, backdrop);
    // The size is settled before measuring, so the row and the picture describe the same window.
    window.fitToContent();
    Report row;
    row.name = name;
    measure(&window, row);
    writeSnapshot(&window, folder, label, row, backdrop);
    return row;
}

// A view with 24 pt of room on every side.
QWidget* padded(QWidget* view, int padding = 24) {
    // The layout makes the holder the view's parent, so deleting the holder deletes the view too.
    // Centring leaves the view at its preferred size instead of stretching it: one that wants 200
    // by 40 gets a holder that wants 248 by 88.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(view, 0, Qt::AlignCenter);
    return holder;
}

// The model lives on this stack and the view gets its address, so the whole render has to finish
// inside the return statement. The message and kind are set first, so the view is built on its
// final state.
Report renderToast(const QString& name, const QString& message, ZRStatusKind kind,
                   const QString& folder, const QString& label) {
    StatusToastModel model;
    model.setMessage(message);
    model.setKind(kind);
    return renderOver(padded(new StatusToastView(&model)), name, folder, label, kSystemGray);
}

// Filled by position, so the order of the three flags matters and a swap would still compile. For
// example, small-paused is reading, paused and able to seek, at scale 1.0 with progress 0.62: a
// paused pill still counts as reading.
struct PillVariant {
    const char* name;
    bool reading, paused, canSeek;
    double scale;
    // Empty means no progress is known, which is not the same as 0.0, a reading at its very start.
    std::optional<double> progress;
};

// Drives a real controller and photographs the panel it makes, so size and state pass through the
// controller's own setters and not through a view built by hand.
Report renderPill(const PlayerInfo& info, const PillVariant& v, bool flashSpeed,
                  const QString& folder, const QString& label) {
    const QString name = QStringLiteral("playback-") + QString::fromLatin1(v.name);
    // Declared before the controller, which is given a reference to the store, so the store is
    // destroyed after it. A missing store gives a failed row and the remaining surfaces are still
    // rendered.
    std::unique_ptr<Defaults> defaults = freshDefaults(QStringLiteral("player"));
    if (!defaults)
        return failedRow(name, QStringLiteral("no private store"));
    PlaybackController controller(*defaults, std::make_unique<announce::RecordingAnnouncer>());
    controller.update(info);
    if (flashSpeed) {
        // Comes after update, so 1.2 is the speed in the model when the flash is asked for.
        controller.model().setSpeed(1.2);
        controller.flashSpeed(false);
    }
    FloatingPanel* panel = controller.makePanel();
    // Has to be set before show: Qt then lays the panel out and sends its show events without
    // putting it on the screen.
    panel->setAttribute(Qt::WA_DontShowOnScreen);
    controller.setScale(v.scale, false);
    controller.setPlaybackState(v.reading, v.paused, v.canSeek);
    controller.model().setProgress(v.progress);
    panel->show();
    prepareViewForSnapshot(panel);
    // The first pass settles the content so that the panel can be fitted to it. Fitting may change
    // the panel's size, so a second pass settles the content again before anything is measured or
    // drawn.
    controller.fitPanel();
    prepareViewForSnapshot(panel);
    Report row;
    row.name = name;
    // The panel is sized by hand to the pill, so the pill's own size is what it wants.
    row.given = panel->size();
    row.wanted = controller.hostingView()->fittingSize();
    writeSnapshot(panel, folder, label, row, kSystemGray);
    return row;
}

// Shows the popover above a pill that is reading. Each has its own model on this stack, and both
// outlive the render call at the end.
Report renderSpeedPopover(const PlayerInfo& info, std::optional<QString> note, const QString& name,
                          const QString& folder, const QString& label) {
    // Worked out once and given to both models, so the pill and the popover cannot show different
    // speeds.
    const double multiplier = SpeedFormat::multiplier(info.engine, info.rate);
    PlayerPillModel pill;
    pill.setScale(1.0);
    pill.setIsReading(true);
    pill.setIsPaused(false);
    pill.setCanSeek(true);
    pill.setProgress(0.4);
    pill.setSpeed(multiplier);
    pill.setVoiceName(info.voiceName);
    PlayerSpeedModel speed(info.engine, note, multiplier);
    // Wraps content in a floating surface with no margins, so the surface hugs it. The layout
    // makes the surface the content's parent.
    auto surface = [](QWidget* content, qreal radius) {
        auto* s = new ZRFloatingSurface(radius);
        auto* layout = new QVBoxLayout(s);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        return s;
    };
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    // The picture's height is both surfaces plus 56: 24 above, 8 between and 24 below.
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    // Centring keeps each surface at its own width; without it the narrower one would be stretched
    // to match the wider.
    layout->addWidget(surface(new PlayerSpeedPopoverView(&speed), 11), 0, Qt::AlignHCenter);
    auto* pillView = new PlayerPillView(&pill);
    // An explicit direction stops the pill from inheriting a right-to-left one from the interface.
    pillView->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(surface(pillView, 18), 0, Qt::AlignHCenter);
    return renderOver(stack, name, folder, label, kSystemGray);
}

// The page of another application the region selector is drawn over.
QWidget* galleryPage() {
    // The texts are fixed and not localized, so the page reads the same in every interface
    // language. It is returned without a parent, and the caller must give it one.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(48, 48, 48, 48);
    layout->setSpacing(16);
    auto text = [](const QString& s, ZRTextStyle style) {
        auto* t = new ZRText(s, style, ZRColor::ink);
        t->setWordWrap(true);
        // Styles other than display are set back to normal weight, so they read as body text.
        if (style != ZRTextStyle::display)
            t->setFont(textstyle::font(style, QFont::Normal));
        return t;
    };
    // A page on the screen keeps its own directions, whatever the interface's language.
    auto hebrew = [&](const QString& s, ZRTextStyle style) {
        ZRText* t = text(s, style);
        t->setLayoutDirection(Qt::RightToLeft);
        // Without AlignAbsolute, Qt mirrors the alignment in a right-to-left widget and AlignRight
        // would end up on the left.
        t->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        return t;
    };
    layout->addWidget(
        hebrew(QStringLiteral(u"זטו מקריא בקול את מה שמופיע על המסך"), ZRTextStyle::display));
    layout->addWidget(hebrew(QStringLiteral(u"ומדגיש כל מילה תוך כדי הקראה. אפשר לבחור אזור, לתרגם "
                                            u"אותו, או לשמור את ההקראה כקובץ שמע."),
                             ZRTextStyle::headline));
    ZRText* english = text(QStringLiteral("ZetoReader reads what is on your screen aloud, "
                                          "highlighting each word as it goes. Pick a region, "
                                          "translate it, or save the reading as audio."),
                           ZRTextStyle::headline);
    english->setLayoutDirection(Qt::LeftToRight);
    english->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
    layout->addWidget(english);
    // Takes up the spare height, so the texts stay together at the top.
    layout->addStretch(1);
    return page;
}

// The selector over the page; a selection is dragged in as a user drags it.
Report renderRegionSelector(const QString& name, std::optional<QRectF> selection,
                            const QString& folder, const QString& label) {
    // The container, page, selector and window all share this size, and the flip of the
    // selection's vertical coordinates below depends on it too.
    const QSize size(900, 560);
    auto* container = new QWidget;
    container->setFixedSize(size);
    QWidget* page = galleryPage();
    page->setParent(container);
    page->setGeometry(QRect(QPoint(), size));
    // Created after the page got the same parent, so it stacks above the page. The container has
    // no layout, hence the geometry set by hand for both.
    auto* selector = new RegionSelectionView(true, container);
    selector->setGeometry(QRect(QPoint(), size));
    GalleryWindow window(container);
    window.setContentSize(size);
    if (selection) {
        // The rectangle has its origin at the bottom left; the view's events at the top left.
        const QPointF from(selection->left(), size.height() - selection->bottom());
        const QPointF to(selection->right(), size.height() - selection->top());
        QMouseEvent press(QEvent::MouseButtonPress, from, selector->mapToGlobal(from),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(selector, &press);
        // A move changes no button, so the button is NoButton while the left one is reported as
        // held. No release follows, which leaves the drag in progress for the picture.
        QMouseEvent move(QEvent::MouseMove, to, selector->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so events on the stack are fine and the selection is handled
        // before measuring.
        QCoreApplication::sendEvent(selector, &move);
    }
    Report row;
    row.name = name;
    measure(&window, row);
    writeSnapshot(&window, folder, label, row);
    return row;
}

// The "is running" card as it appears after a start, taken off the screen at once: no
// announcement and no timer, as if a screen reader kept it up.
Report renderReadyCard(const AppSettings& settings, std::optional<QString> notice,
                       const QString& name, const QString& folder, const QString& label) {
    ReadyHUD hud(std::make_unique<announce::RecordingAnnouncer>(), [] { return true; });
    hud.show(settings.fullScreenHotkey.displayString(), settings.regionHotkey.displayString(),
             settings.translateHotkey.displayString(), settings.pauseHotkey.displayString(), notice,
             [] {});
    // The host is checked before its panel is asked for; lacking either gives a failed row.
    FloatingPanel* panel = hud.host() ? hud.host()->panel() : nullptr;
    if (!panel)
        return failedRow(name, QStringLiteral("no window"));
    // The card is already shown by now, and the attribute takes effect on the next show, so the
    // panel is hidden, marked and shown again.
    panel->hide();
    panel->setAttribute(Qt::WA_DontShowOnScreen);
    panel->show();
    prepareViewForSnapshot(panel);
    Report row;
    row.name = name;
    // The panel is sized by hand to the card, so the card's own size is what it wants.
    row.given = panel->size();
    row.wanted = hud.host()->host()->fittingSize();
    writeSnapshot(panel, folder, label, row, kSystemGray);
    return row;
}

}  // namespace

// Renders one surface after another and returns the rows in that order. The store is only read for
// its settings.
QList<Report> renderHUDs(SettingsStore& store, const QString& folder, const QString& label) {
    QList<Report> rows;
    rows.append(renderReadyCard(store.settings(), std::nullopt, QStringLiteral("ready-hud"), folder,
                                label));
    rows.append(renderReadyCard(
        store.settings(),
        localizedString(QStringLiteral(
            "ZetoReader sends usage statistics and crash reports, linked to your account when "
            "you're signed in. They never include what is on your screen, any recognized or "
            "document text, any image, or any file name or path. You can switch this off at any "
            "time in Settings ▸ About & privacy.")),
        QStringLiteral("ready-hud-notice"), folder, label));
    rows.append(renderToast(QStringLiteral("status-hud"),
                            localizedString(QStringLiteral("Recognizing…")), ZRStatusKind::working,
                            folder, label));
    // Made once, so the pills and popovers all describe the same voice and rate.
    const PlayerInfo info = PlayerInfo::make(store.settings(), true);
    // The small size runs through the states, while the larger ones are shown only reading. The
    // two variants without progress cannot seek either.
    const QList<PillVariant> pills = {{"small-reading", true, false, true, 1.0, 0.4},
                                      {"small-paused", true, true, true, 1.0, 0.62},
                                      {"small-preparing", true, false, false, 1.0, std::nullopt},
                                      {"small-idle", false, false, false, 1.0, std::nullopt},
                                      {"medium-reading", true, false, true, 1.5, 0.4},
                                      {"large-reading", true, false, true, 2.2, 0.4}};
    for (const PillVariant& v : pills) rows.append(renderPill(info, v, false, folder, label));
    // Has the same state as small-reading, so the speed flash is what sets the two pictures apart.
    rows.append(
        renderPill(info, {"speed-changed", true, false, true, 1.0, 0.4}, true, folder, label));
    rows.append(renderSpeedPopover(info, std::nullopt, QStringLiteral("playback-speed-popover"),
                                   folder, label));
    rows.append(renderSpeedPopover(info,
                                   localizedString(QStringLiteral("Applies from the next read")),
                                   QStringLiteral("playback-speed-popover-note"), folder, label));
    rows.append(renderToast(QStringLiteral("status-flash"),
                            formatted(localizedString(QStringLiteral(u"Saved audio to “%@”")),
                                      {QStringLiteral("Report.mp3")}),
                            ZRStatusKind::idle, folder, label));
    // A long message with three arguments for its three placeholders, to show how the toast copes
    // with length. The two command names are localized separately before they are put in.
    rows.append(renderToast(
        QStringLiteral("status-long"),
        formatted(
            localizedString(QStringLiteral(
                u"The “%@” shortcut (%@) clashes with “%@”. Change one in Settings.")),
            {localizedString(QStringLiteral("Read a region")), QStringLiteral(u"Shift+Super+E"),
             localizedString(QStringLiteral("Translate region"))}),
        ZRStatusKind::idle, folder, label));
    rows.append(
        renderRegionSelector(QStringLiteral("region-selector"), std::nullopt, folder, label));
    rows.append(renderRegionSelector(QStringLiteral("region-selecting"), QRectF(340, 372, 500, 118),
                                     folder, label));
    return rows;
}

}  // namespace zeto::UIGallery
