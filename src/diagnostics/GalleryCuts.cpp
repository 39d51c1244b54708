#include "diagnostics/GalleryCuts.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <optional>

#include "designkit/ZRButton.h"
#include "designkit/ZRFocusRing.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRToggle.h"

namespace zeto::UIGallery {
namespace {

// A pixel of rounding either way is not a cut for a view's place; a text or a title that is a
// fraction of a pixel short is (it is elided or loses a letter).
constexpr int kSlack = 1;

QString describe(const QWidget* view) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(view))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(view))
        text = button->text();
    else if (auto* clamped = qobject_cast<const ZRClampedText*>(view))
        text = clamped->text();
    if (text.isEmpty())
        text = view->accessibleName();
    text = text.simplified();
    if (text.size() > 40)
        text = text.left(39) + QChar(0x2026);
    QString name = QString::fromLatin1(view->metaObject()->className());
    if (!view->objectName().isEmpty())
        name += QLatin1Char('#') + view->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \u201C") + text + QChar(0x201D);
}

QString size(QSize s) {
    return QString::number(s.width()) + QChar(0x00D7) + QString::number(s.height());
}

bool isText(const QWidget* view) {
    if (auto* label = qobject_cast<const QLabel*>(view))
        return !label->text().isEmpty();
    if (auto* button = qobject_cast<const QAbstractButton*>(view))
        return !button->text().isEmpty() && !view->layout();
    return qobject_cast<const ZRClampedText*>(view) != nullptr;
}

// A control without a title of its own (a switch, an icon button), which a text must not lie under.
bool isControl(const QWidget* view) {
    return qobject_cast<const QAbstractButton*>(view) && !isText(view);
}

// What the view needs at its own width, when that is more than it has.
std::optional<QString> squeezed(const QWidget* view) {
    if (auto* label = qobject_cast<const QLabel*>(view)) {
        if (label->text().isEmpty())
            return std::nullopt;
        QSize needed = label->sizeHint();
        if (label->wordWrap()) {
            needed.setWidth(label->minimumSizeHint().width());
            needed.setHeight(label->heightForWidth(label->width()));
        }
        if (view->width() < needed.width() || view->height() < needed.height())
            return QStringLiteral("cut: needs ") + size(needed) + QStringLiteral(", has ") +
                   size(view->size());
        return std::nullopt;
    }
    if (auto* button = qobject_cast<const ZRButton*>(view)) {
        if (!button->text().isEmpty() && view->width() < button->sizeHint().width())
            return QStringLiteral("elided: needs ") + QString::number(button->sizeHint().width()) +
                   QStringLiteral(" wide, has ") + QString::number(view->width());
        return std::nullopt;
    }
    if (QLayout* layout = view->layout()) {
        // Its children answer for themselves, but not for a height their parent cut short.
        const QSize least = layout->totalMinimumSize();
        const int tall = layout->hasHeightForWidth() ? layout->totalHeightForWidth(view->width())
                                                     : least.height();
        if (view->width() + kSlack < least.width() || view->height() + kSlack < tall)
            return QStringLiteral("squeezed: its content needs ") +
                   size(QSize(least.width(), tall)) + QStringLiteral(", has ") + size(view->size());
        return std::nullopt;
    }
    QSize least = view->minimumSizeHint();
    if (!least.isValid())
        return std::nullopt;
    if (view->hasHeightForWidth())
        least.setHeight(view->heightForWidth(view->width()));
    if (view->width() + kSlack < least.width() || view->height() + kSlack < least.height())
        return QStringLiteral("squeezed: needs ") + size(least) + QStringLiteral(", has ") +
               size(view->size());
    return std::nullopt;
}

// Where the view's layout last placed what it holds, when that was at another size: a view that
// grew from inside its own resize event before it was shown (Qt forgets that second resize)
// keeps its content at the size it had.
std::optional<QString> staleLayout(const QWidget* view) {
    const QLayout* layout = view->layout();
    if (!layout || !view->isVisible())
        return std::nullopt;
    const QRect laidOut = layout->geometry();
    if (!laidOut.isValid())
        return std::nullopt;  // to be laid out again, which a posted request does
    const QRect room =
        view->testAttribute(Qt::WA_LayoutOnEntireRect) ? view->rect() : view->contentsRect();
    // A menu bar takes the top of a window's room.
    if (laidOut.left() == room.left() && laidOut.right() == room.right() &&
        laidOut.bottom() == room.bottom())
        return std::nullopt;
    return QStringLiteral("its content was laid out at ") + size(laidOut.size()) +
           QStringLiteral(" and is shown at ") + size(room.size());
}

// Widgets that a view shows: visible, not windows of their own, and somewhere inside it.
QList<QWidget*> shownChildren(const QWidget* view) {
    QList<QWidget*> shown;
    for (QObject* object : view->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(view) || child->size().isEmpty())
            continue;
        if (!child->geometry().intersects(view->rect()))
            continue;  // placed out of sight on purpose
        if (qobject_cast<ZRFocusRing*>(child))
            continue;  // drawn round its control, over what lies beside it
        shown.append(child);
    }
    return shown;
}

void walk(QWidget* view, QStringList& cuts);

void walkScrollDocument(QScrollArea* scroll, QStringList& cuts) {
    QWidget* document = scroll->widget();
    if (!document || !document->isVisibleTo(scroll))
        return;
    const QSize visible = scroll->viewport()->size();
    if (scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
        document->width() > visible.width() + kSlack)
        cuts << describe(document) +
                    QStringLiteral(
                        ": wider than its scroll area, which cannot "
                        "scroll sideways (") +
                    QString::number(document->width()) + QStringLiteral(" in ") +
                    QString::number(visible.width()) + QLatin1Char(')');
    if (QLayout* layout = document->layout()) {
        const int least = layout->totalMinimumSize().width();
        if (document->width() + kSlack < least)
            cuts << describe(document) + QStringLiteral(": squeezed to ") +
                        QString::number(document->width()) + QStringLiteral(" wide, needs ") +
                        QString::number(least);
        if (layout->hasHeightForWidth()) {
            const int tall = layout->totalHeightForWidth(document->width());
            if (document->height() + kSlack < tall)
                cuts << describe(document) + QStringLiteral(": its document is cut at ") +
                            QString::number(document->height()) + QStringLiteral(", needs ") +
                            QString::number(tall);
        }
    }
    walk(document, cuts);
}

void walk(QWidget* view, QStringList& cuts) {
    if (auto* scroll = qobject_cast<QScrollArea*>(view)) {
        walkScrollDocument(scroll, cuts);
        return;
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) {
        // A list or text view scrolls what it holds, unless it shows no scroll bar that way.
        if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
            area->verticalScrollBar()->maximum() > 0)
            cuts << describe(view) + QStringLiteral(": cuts ") +
                        QString::number(area->verticalScrollBar()->maximum()) +
                        QStringLiteral(" of what it shows, with no scroll bar");
        if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
            area->horizontalScrollBar()->maximum() > 0)
            cuts << describe(view) + QStringLiteral(": cuts ") +
                        QString::number(area->horizontalScrollBar()->maximum()) +
                        QStringLiteral(" of its width, with no scroll bar");
        return;
    }
    if (std::optional<QString> stale = staleLayout(view))
        cuts << describe(view) + QStringLiteral(": ") + *stale;
    const QList<QWidget*> children = shownChildren(view);
    const QRect inside = view->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack);
    for (QWidget* child : children) {
        if (!inside.contains(child->geometry()))
            cuts << describe(child) + QStringLiteral(": runs out of ") + describe(view) +
                        QStringLiteral(" (") + size(child->size()) + QStringLiteral(" at ") +
                        QString::number(child->x()) + QLatin1Char(',') +
                        QString::number(child->y()) + QStringLiteral(" in ") + size(view->size()) +
                        QLatin1Char(')');
        if (std::optional<QString> why = squeezed(child))
            cuts << describe(child) + QStringLiteral(": ") + *why;
    }
    // Texts drawn over one another or under a control, or under the switch their toggle paints.
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (!isText(children[i]))
            continue;
        const QRect a = children[i]->geometry().adjusted(kSlack, kSlack, -kSlack, -kSlack);
        if (auto* toggle = qobject_cast<ZRToggle*>(view);
            toggle && a.intersects(toggle->switchRect()))
            cuts << describe(children[i]) + QStringLiteral(": lies under its switch");
        for (qsizetype j = 0; j < children.size(); ++j)
            if (j != i && (j > i ? isText(children[j]) : isControl(children[j])) &&
                a.intersects(children[j]->geometry()))
                cuts << describe(children[i]) + QStringLiteral(" and ") + describe(children[j]) +
                            QStringLiteral(": drawn over one another");
    }
    for (QWidget* child : children) walk(child, cuts);
}

}  // namespace

QStringList findCuts(QWidget* root) {
    QStringList cuts;
    if (root)
        walk(root, cuts);
    return cuts;
}

}  // namespace zeto::UIGallery
