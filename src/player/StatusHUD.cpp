/*
 * Shows short status messages as a toast and speaks them. present() updates the model, whose
 * changed signal makes the view rebuild its toast, then fits, places and shows the host panel.
 * Each presentation takes a new generation number, which a timed hide checks so that it can't
 * close a newer toast.
 */
#include "player/StatusHUD.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "designkit/ZRFeedback.h"
#include "designkit/ZRLayout.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"

namespace zeto {

namespace {
constexpr qsizetype kLongestMessage = 400;
}  // namespace

void StatusToastModel::setMessage(const QString& message) {
    message_ = message;
    emit changed();
}

void StatusToastModel::setKind(ZRStatusKind kind) {
    kind_ = kind;
    emit changed();
}

StatusToastView::StatusToastView(StatusToastModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    // Has to come before rebuild(), which needs the widget's layout to be in place.
    new ZRWrappingWidth(460, this);
    rebuild();
    connect(model, &StatusToastModel::changed, this, &StatusToastView::rebuild);
}

void StatusToastView::rebuild() {
    if (toast_) {
        layout()->removeWidget(toast_);
        toast_->hide();
        toast_->deleteLater();
    }
    QString message = model_->message();
    // U+200F is the right-to-left mark: it keeps a Hebrew message running right to left even when
    // it starts with a Latin word. Only the shown text gets it, not the model's or the spoken one.
    if (Localization::shared().language == AppLanguage::hebrew)
        message.prepend(QChar(0x200F));
    toast_ = new ZRToast(message, model_->kind(), std::nullopt, {}, {}, this);
    layout()->addWidget(toast_);
    updateGeometry();
}

StatusHUD::StatusHUD(std::unique_ptr<announce::Announcer> announcer, QObject* parent)
    : QObject(parent),
      announcer_(announcer ? std::move(announcer) : announce::makeAccessibilityAnnouncer()) {
    model_.setMessage(QString());
    model_.setKind(ZRStatusKind::working);
}

StatusHUD::~StatusHUD() = default;

// Built on first use, so a HUD that shows nothing creates no panel.
FloatingPanelHost& StatusHUD::host() {
    if (!host_) {
        host_ = std::make_unique<FloatingPanelHost>(new StatusToastView(&model_), true);
        QPointer<StatusHUD> self(this);
        host_->onResize() = [self] {
            if (self)
                self->position();
        };
    }
    return *host_;
}

void StatusHUD::position() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    const QSize size = host().panel()->size();
    // Centred, its top edge 20 pt below the top of the visible area.
    QPoint at(visible.x() + visible.width() / 2 - size.width() / 2, visible.y() + 20);
    // QRect::bottom() is the last row inside, hence the + 1. A covering panel at y 10 with height
    // 50 ends at row 59, so the toast opens at 76, a gap of 16. The minimum keeps its lower edge
    // inside the visible area.
    if (const QRect covered = covered_ ? covered_() : QRect(); covered.intersects(QRect(at, size)))
        at.setY(std::min(covered.bottom() + 1 + 16, visible.bottom() + 1 - size.height()));
    host().panel()->move(at);
}

void StatusHUD::present(const QString& text, ZRStatusKind kind) {
    ++generation_;
    // A toast is a line or two: a message of any length is laid out and spoken in bounded time.
    const QString message = shortened(text, kLongestMessage);
    model_.setMessage(message);
    model_.setKind(kind);
    announce(message);
    // Fitting comes first because position() centres by the panel's current size.
    host().fit();
    position();
    host().show();
}

void StatusHUD::show(const QString& message, ZRStatusKind kind, double seconds) {
    present(message, kind);
    // If a second toast replaces generation 5, the first one's timer finds 6 and leaves it up. A
    // negative time counts as zero.
    const std::uint64_t generation = generation_;
    QTimer::singleShot(qMax(0, qRound(seconds * 1000)), Qt::PreciseTimer, this,
                       [this, generation] { hideIfCurrent(generation); });
}

void StatusHUD::hideIfCurrent(std::uint64_t generation) {
    if (generation_ == generation && host().panel()->isVisible())
        host().hide();
}

void StatusHUD::announce(const QString& message) {
    if (!message.isEmpty())
        announcer_->announce(message, announce::Priority::high);
}

}  // namespace zeto
