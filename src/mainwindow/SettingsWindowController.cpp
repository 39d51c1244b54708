/*
 * Builds the settings window and keeps its sidebar and page in step through one shared
 * SettingsNavigation. A row click, Return in the search field and show() change the selection
 * there; its selectionChanged signal then makes the sidebar move its highlight and the root view
 * replace the page. The search text takes the same route: from the field into the navigation, and
 * back as queryChanged, which rebuilds the rows. The controller creates the navigation before the
 * views, because they hold references to it, and filters the window's events to notice activation
 * and closing.
 */
#include "mainwindow/SettingsWindowController.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "account/AccountSettingsModel.h"
#include "account/FeedbackModel.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSidebar.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "designkit/WindowHosting.h"
#include "mainwindow/NavigationRow.h"
#include "mainwindow/PageScrollArea.h"
#include "mainwindow/SettingsModel.h"
#include "mainwindow/SettingsNavigation.h"
#include "mainwindow/SettingsSearchField.h"
#include "mainwindow/SettingsSectionView.h"

namespace zeto {
namespace {

// Fixes its width alone, so the row layout stretches the line over the full height.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {
        setFixedWidth(1);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::separator));
    }
};

}  // namespace

std::optional<QPoint> centredOnPrimaryScreen(const QSize& frameSize) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = nullptr;
    for (QScreen* screen : screens)
        if (screen->geometry().topLeft() == QPoint(0, 0)) {
            primary = screen;
            break;
        }
    if (!primary)
        primary = QGuiApplication::primaryScreen();
    if (!primary && !screens.isEmpty())
        primary = screens.first();
    if (!primary)
        return std::nullopt;
    // The available area leaves out panels and need not start at (0, 0), so its origin is added
    // back. For an area of 1920 × 1040 at (0, 40) and a frame of 860 × 640 the result is (530,
    // 240). A frame larger than the area sticks out equally on both sides.
    const QRect visible = primary->availableGeometry();
    return QPoint(visible.x() + (visible.width() - frameSize.width()) / 2,
                  visible.y() + (visible.height() - frameSize.height()) / 2);
}

SettingsSidebar::SettingsSidebar(SettingsNavigation& navigation, QWidget* parent)
    : QWidget(parent), navigation_(navigation) {
    setAccessibleName(localizedString(QStringLiteral("Settings sections")));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 40, 12, 16);
    stack->setSpacing(2);
    search_ = new SettingsSearchField(28, this);
    // Set before textChanged is connected, so putting the stored query in the field does not send
    // it back to the navigation.
    search_->setText(navigation_.query());
    stack->addWidget(search_);
    stack->addSpacing(8);
    rowsLayout_ = new QVBoxLayout();
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(2);
    stack->addLayout(rowsLayout_);
    stack->addStretch(1);
    connect(search_, &SettingsSearchField::textChanged, &navigation_,
            &SettingsNavigation::setQuery);
    connect(search_, &SettingsSearchField::submitted, this, [this] {
        // With no match the optional is empty and Return leaves the selection as it is.
        if (const auto first =
                SettingsSections::firstMatch(navigation_.sections(), navigation_.query()))
            navigation_.select(*first);
    });
    connect(&navigation_, &SettingsNavigation::queryChanged, this, &SettingsSidebar::rebuild);
    connect(&navigation_, &SettingsNavigation::selectionChanged, this,
            &SettingsSidebar::refreshSelection);
    // The signals report later changes; the first rows have to be built by hand.
    rebuild();
}

void SettingsSidebar::rebuild() {
    removeLayoutItems(rowsLayout_);
    // These pointers refer to the widgets just taken out of the layout, so they are reset before
    // new ones are made.
    rows_.clear();
    noMatches_ = nullptr;
    // shown_ and rows_ run in parallel: row i stands for shown_[i]. refreshSelection() relies on
    // this, so the two may only change together, here.
    shown_ = SettingsSections::filter(navigation_.sections(), navigation_.query());
    for (SettingsSection section : shown_) {
        auto* row =
            new NavigationRow(SettingsSections::symbol(section), SettingsSections::title(section),
                              section == navigation_.selection(), this);
        connect(row, &QAbstractButton::clicked, this, [this, section] {
            navigation_.select(section);
            // Sets the highlight from the navigation after every click, even if select() reports
            // no change because the section was already chosen.
            refreshSelection();
        });
        rowsLayout_->addWidget(row);
        rows_.append(row);
    }
    if (shown_.isEmpty()) {
        noMatches_ = new ZRText(withDirectionMark(localizedString(QStringLiteral("No matches"))),
                                ZRTextStyle::callout, ZRColor::inkTertiary, this);
        noMatches_->setContentsMargins(8, 0, 8, 0);
        rowsLayout_->addWidget(noMatches_);
    }
}

void SettingsSidebar::refreshSelection() {
    for (int i = 0; i < rows_.size(); ++i)
        rows_[i]->setRowSelected(shown_[i] == navigation_.selection());
}

SettingsRootView::SettingsRootView(SettingsModel& model, SettingsNavigation& navigation,
                                   bool scrolls, QWidget* parent)
    : QWidget(parent), model_(model), navigation_(navigation), scrolls_(scrolls) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* sidebarBackground = new ZRSidebarBackground(this);
    sidebarBackground->setFixedWidth(212);
    auto* sidebarLayout = new QVBoxLayout(sidebarBackground);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebar_ = new SettingsSidebar(navigation_, sidebarBackground);
    sidebarLayout->addWidget(sidebar_);
    row->addWidget(sidebarBackground);
    row->addWidget(new Divider(this));
    pageArea_ = new QVBoxLayout();
    pageArea_->setContentsMargins(0, 0, 0, 0);
    row->addLayout(pageArea_, 1);
    // The sidebar connected to this signal in its own constructor, so its highlight is updated
    // before the page is replaced.
    connect(&navigation_, &SettingsNavigation::selectionChanged, this,
            &SettingsRootView::showSection);
    showSection();
}

void SettingsRootView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::canvas));
}

// Builds a whole new page for the current selection. page_, title_, sectionView_ and scroll_ are
// all reassigned, so a pointer taken from the accessors is good only until the next selection
// change.
void SettingsRootView::showSection() {
    removeLayoutItems(pageArea_);
    // Starts without a parent and is handed to the scroll area or the page layout at the end.
    auto* frame = new QWidget();
    auto* frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(0, 0, 0, 0);
    page_ = new QWidget(frame);
    page_->setMaximumWidth(680);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    page_->setSizePolicy(policy);
    auto* stack = new QVBoxLayout(page_);
    stack->setContentsMargins(32, 32, 32, 32);
    stack->setSpacing(24);
    const SettingsSection section = navigation_.selection();
    title_ = new ZRText(withDirectionMark(SettingsSections::title(section)), ZRTextStyle::title,
                        ZRColor::ink, page_);
    title_->setAccessibleName(SettingsSections::title(section));
    stack->addWidget(title_);
    sectionView_ = new SettingsSectionView(section, model_, page_);
    stack->addWidget(sectionView_);
    stack->addStretch(1);
    frameRow->addWidget(page_, 1);
    // Takes the width the page cannot use, which keeps the page at the leading edge. In a window
    // 1280 wide, 1280 - 212 - 1 = 1067 remain beside the sidebar and divider: the page gets its
    // maximum of 680 and this stretch the rest. At the default 860 the page fills all 647.
    frameRow->addStretch(0);
    if (scrolls_) {
        // A new scroll view for every section, so each page opens at its top.
        scroll_ = makePageScrollArea(frame);
        pageArea_->addWidget(scroll_);
    } else {
        scroll_ = nullptr;
        pageArea_->addWidget(frame);
    }
}

SettingsWindowController::SettingsWindowController(SettingsModel& model, Defaults& defaults,
                                                   QObject* parent)
    : QObject(parent), model_(model) {
    // The choice of sections depends on whether the model has an account at this moment.
    navigation_ = std::make_unique<SettingsNavigation>(
        SettingsSections::visible(model_.account() != nullptr), defaults);
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
    window_->setWindowTitle(localizedString(QStringLiteral("ZetoReader Settings")));
    // The unique_ptr owns the window, so closing must only hide it. Deletion on close would leave
    // window_ dangling for the next show().
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    root_ = new SettingsRootView(model_, *navigation_, true);
    layout->addWidget(appLanguageEnvironment(root_));
    appLanguageEnvironment(window_.get());
    window_->setMinimumSize(kMinimumSize);
    window_->setMaximumSize(kMaximumSize);
    window_->resize(kContentSize);
    window_->installEventFilter(this);
    // Gives the model its anchor window at once, before the first activation event arrives.
    becameKey();
    connect(navigation_.get(), &SettingsNavigation::selectionChanged, this, [this] {
        // Waits for the next turn of the event loop, when the slots of this signal have run and
        // the new page exists. With this as the context, the call is dropped if the controller is
        // destroyed first.
        QTimer::singleShot(0, this, &SettingsWindowController::checkDisclosureShown);
    });
}

SettingsWindowController::~SettingsWindowController() {
    // Keeps events sent during the window's destruction away from this half-destroyed object. The
    // members go after this body, window_ before navigation_, so the views are gone before the
    // navigation they refer to.
    if (window_)
        window_->removeEventFilter(this);
}

void SettingsWindowController::becameKey() {
    // The model is owned elsewhere and keeps this callback, so it holds a QPointer, which turns
    // null when the window is destroyed.
    QPointer<QWidget> window(window_.get());
    model_.anchorWindow = [window]() -> QWidget* { return window.data(); };
}

// Observes without consuming: the base implementation returns false, so the window still handles
// its activation and close events itself.
bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get()) {
        if (event->type() == QEvent::WindowActivate)
            becameKey();
        else if (event->type() == QEvent::Close)
            model_.stopPreview();
    }
    return QObject::eventFilter(watched, event);
}

void SettingsWindowController::show(std::optional<SettingsSection> section) {
    // A section that the navigation does not list is ignored, and the window opens at the current
    // selection.
    if (section && navigation_->sections().contains(*section))
        navigation_->select(*section);
    if (!window_->isVisible()) {
        // Before the first show the frame may not be known yet, so the size is never taken below
        // the window's own. A window already visible stays where the user put it.
        const QSize frame = window_->frameGeometry().size().expandedTo(window_->size());
        if (const auto origin = centredOnPrimaryScreen(frame))
            window_->move(*origin);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (AccountSettingsModel* account = model_.accountModel()) {
        // Messages left from an earlier visit are cleared on every call, even when the window was
        // already open.
        account->setStatus(QString(), ZRStatusKind::idle);
        account->refresh();
    }
    model_.feedback().setStatus(QString(), ZRStatusKind::idle);
    model_.feedback().refreshKnownEmail();
    // Needed besides the check tied to selectionChanged, because reopening the window at the same
    // section changes no selection.
    QTimer::singleShot(0, this, &SettingsWindowController::checkDisclosureShown);
}

// Keeps no memory of earlier reports. A show() that also switches to this section can queue two
// checks, one through the signal and one of its own, and both then call the callback.
void SettingsWindowController::checkDisclosureShown() {
    if (navigation_->selection() == SettingsSection::about && window_->isVisible() &&
        onTelemetryDisclosureShown)
        onTelemetryDisclosureShown();
}

}  // namespace zeto
