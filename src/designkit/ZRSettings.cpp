/*
 * Builds the rows and sections of a settings page. A row joins a column of wrapping text with a
 * trailing widget, or is a single toggle tied to a binding; a section stacks rows on one rounded
 * background. The base class paints the separator, but addRow decides which rows show it. Widgets
 * are parented to the row or section that holds them and are deleted with it.
 */
#include "designkit/ZRSettings.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/TextDirection.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "designkit/ZRToggle.h"

namespace zeto {
namespace {

// The column comes back without a parent, and the caller must add it to a layout; the texts
// already belong to the owner. A subtitle that holds an empty string still gets a text widget.
QVBoxLayout* textColumn(QWidget* owner, ZRText*& title, const QString& titleText,
                        const std::optional<QString>& subtitle) {
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    title = new ZRText(withDirectionMark(titleText), ZRTextStyle::body, ZRColor::ink, owner);
    title->setWraps(true);
    column->addWidget(title);
    if (subtitle) {
        auto* sub = new ZRText(withDirectionMark(*subtitle), ZRTextStyle::callout,
                               ZRColor::inkSecondary, owner);
        sub->setWraps(true);
        column->addWidget(sub);
    }
    return column;
}

}  // namespace

void ZRRowSeparatorHost::setSeparatorShown(bool shown) {
    separatorShown_ = shown;
    update();
}

void ZRRowSeparatorHost::paintEvent(QPaintEvent*) {
    if (!separatorShown_)
        return;
    QPainter painter(this);
    // The line starts 16 in from the leading edge, level with the row's content, and runs to the
    // far edge: in a row 300 wide it covers 16 to 300, or 0 to 284 right to left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    painter.fillRect(QRectF(rtl ? 0 : 16, height() - 1, width() - 16, 1),
                     zrcolor::color(ZRColor::separator));
}

ZRSettingsRow::ZRSettingsRow(const QString& title, std::optional<QString> subtitle,
                             QWidget* trailing, QWidget* parent)
    : ZRRowSeparatorHost(parent), trailing_(trailing) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addLayout(textColumn(this, title_, title, subtitle), 1);
    if (trailing) {
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

ZRSettingsToggleRow::ZRSettingsToggleRow(const QString& title, std::optional<QString> subtitle,
                                         ZRBinding<bool> isOn, QWidget* parent)
    : ZRRowSeparatorHost(parent), isOn_(std::move(isOn)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    toggle_ = new ZRToggle(withDirectionMark(title), this);
    toggle_->setAccessibleName(title);
    if (subtitle)
        toggle_->setSubtitle(withDirectionMark(*subtitle));
    row->addWidget(toggle_);
    // Done before the connection, so that taking over the stored value is not reported back as a
    // change.
    refresh();
    connect(toggle_, &QAbstractButton::toggled, this, [this](bool on) {
        // A later refresh can also fire toggled, but then the getter already answers the same
        // state and nothing is written. Without a getter, each change goes to the setter.
        if (isOn_.set && (!isOn_.get || isOn_.get() != on))
            isOn_.set(on);
    });
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ZRSettingsToggleRow::refresh() {
    if (isOn_.get)
        toggle_->setChecked(isOn_.get());
}

ZRSettingsSection::ZRSettingsSection(const QString& title, std::optional<QString> footer,
                                     QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* header = new ZRText(withDirectionMark(title), ZRTextStyle::body, ZRColor::ink, this);
    header->setStyle(ZRTextStyle::body, QFont::DemiBold);
    header->setContentsMargins(4, 0, 4, 0);
    stack->addWidget(header);
    container_ = new ZRGroupBackground(11, this);
    rows_ = new QVBoxLayout(container_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    stack->addWidget(container_);
    if (footer) {
        auto* note = new ZRText(withDirectionMark(*footer), ZRTextStyle::callout,
                                ZRColor::inkSecondary, this);
        note->setWraps(true);
        note->setContentsMargins(4, 0, 4, 0);
        stack->addWidget(note);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Keeps separators between rows and none under the last: a row gets its own only when another
// follows, so after three calls the first two show one.
void ZRSettingsSection::addRow(ZRRowSeparatorHost* row) {
    if (last_)
        last_->setSeparatorShown(true);
    row->setParent(container_);
    row->setSeparatorShown(false);
    rows_->addWidget(row);
    last_ = row;
}

}  // namespace zeto
