/*
 * Draws the wizard's sections as a row of names joined by chevrons, with the current one
 * underlined. The current stage and the optional position within it are the only state; a change
 * to either rebuilds the whole row, and each section's look follows from comparing its stage with
 * the current one. The same rebuild renews the accessible name and description, so what is spoken
 * matches what is drawn.
 */
#include "setup/SetupStepBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRSymbolView.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

namespace zeto {
namespace {

// "chevron.forward" pointing in the reading direction.
class ForwardChevron : public QWidget {
public:
    ForwardChevron() { setFixedSize(11, 11); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (layoutDirection() == Qt::RightToLeft) {
            // Together with the scale this maps x to width minus x. Without the shift the mirrored
            // symbol would land left of the widget and not be seen.
            p.translate(width(), 0);
            p.scale(-1, 1);
        }
        zrsymbol::paint(p, QRectF(rect()), QStringLiteral("chevron.forward"),
                        zrcolor::color(ZRColor::inkTertiary, 0.7));
    }
};

// The line under a section. An unfilled one paints nothing but keeps its height of 2, so all the
// sections stay equally laid out whichever is current.
class Capsule : public QWidget {
public:
    Capsule(ZRColor color, bool filled) : color_(color), filled_(filled) { setFixedHeight(2); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!filled_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        zrpaint::fill(p, QRectF(rect()), ZRShape::capsule(), zrcolor::color(color_));
    }

private:
    ZRColor color_;
    bool filled_;
};

// The count on a soft capsule beside the current section's name. Its caption font replaces the one
// of the mono style passed to the base class.
class CountBadge : public ZRText {
public:
    explicit CountBadge(const QString& text) : ZRText(text, ZRTextStyle::mono, ZRColor::link) {
        setFont(textstyle::font(ZRTextStyle::caption));
        // Keeps the position before the total in a right-to-left interface too.
        setLayoutDirection(Qt::LeftToRight);
        setContentsMargins(4, 0, 4, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        zrpaint::fill(p, QRectF(rect()), ZRShape::capsule(), zrcolor::color(ZRColor::accentSoft));
        // Only one painter may be active on a widget at a time, so this one ends before the base
        // class opens its own for the text.
        p.end();
        ZRText::paintEvent(event);
    }
};

}  // namespace

SetupStepBar::SetupStepBar(SetupStage current, std::optional<std::pair<int, int>> subStep,
                           QWidget* parent)
    : QWidget(parent), current_(current), subStep_(subStep) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Must follow the creation of the row, which rebuild() fetches through layout().
    rebuild();
}

void SetupStepBar::setCurrent(SetupStage current, std::optional<std::pair<int, int>> subStep) {
    // Equal values return early, so a repeated call does not replace the widgets.
    if (current == current_ && subStep == subStep_)
        return;
    current_ = current;
    subStep_ = subStep;
    rebuild();
}

QString SetupStepBar::stageName(SetupStage stage) {
    switch (stage) {
        case SetupStage::intro:
            return localizedString(QStringLiteral("Introduction"));
        case SetupStage::permissions:
            return localizedString(QStringLiteral("Permissions"));
        case SetupStage::voices:
            return localizedString(QStringLiteral("Voices"));
        case SetupStage::reading:
            return localizedString(QStringLiteral("Reading"));
        case SetupStage::done:
            return localizedString(QStringLiteral("Finish"));
    }
    return {};
}

// A sub-step of (2, 4) gives "2/4"; without one the text is empty.
QString SetupStepBar::countText() const {
    if (!subStep_)
        return {};
    return QString::number(subStep_->first) + QLatin1Char('/') + QString::number(subStep_->second);
}

// Stages count from 0, hence the 1 added: voices has raw value 2 and reads "Step 3 of 5" in
// English.
QString SetupStepBar::accessibilityLabel() const {
    return formatted(localizedString(QStringLiteral("Step %d of %d")),
                     {rawValue(current_) + 1, int(allSetupStages().size())});
}

// In English, voices with a sub-step of (2, 4) reads "Voices, part 2 of 4"; without a sub-step it
// is the name alone.
QString SetupStepBar::accessibilityValue() const {
    QString value = stageName(current_);
    if (subStep_)
        value += QStringLiteral(", ") + formatted(localizedString(QStringLiteral("part %d of %d")),
                                                  {subStep_->first, subStep_->second});
    return value;
}

void SetupStepBar::rebuild() {
    QLayout* row = layout();
    // The old items go first, or the new sections would be added after them.
    removeLayoutItems(row);
    for (SetupStage stage : allSetupStages()) {
        // Each section but the first is preceded by a chevron, so five sections get four.
        if (stage != SetupStage::intro)
            row->addWidget(new ForwardChevron);
        const bool isCurrent = stage == current_;
        // Relies on raw values rising in bar order. With voices (2) current, intro (0) and
        // permissions (1) count as passed and get the checkmark and the secondary ink, while
        // reading and done get the tertiary.
        const bool before = rawValue(stage) < rawValue(current_);
        const ZRColor color =
            isCurrent ? ZRColor::link : (before ? ZRColor::inkSecondary : ZRColor::inkTertiary);
        auto* section = new QWidget;
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 6, 0, 0);
        column->setSpacing(4);
        auto* label = new QHBoxLayout;
        label->setSpacing(4);
        if (before)
            label->addWidget(new ZRSymbolView(QStringLiteral("checkmark"), 11, color));
        auto* name = new ZRText(withDirectionMark(stageName(stage)), ZRTextStyle::callout, color);
        if (isCurrent)
            name->setStyle(ZRTextStyle::callout, QFont::DemiBold);
        label->addWidget(name);
        // The count belongs to the current section only, and progress() supplies one only when
        // that section shows at least two pages.
        if (isCurrent && subStep_)
            label->addWidget(new CountBadge(countText()));
        column->addLayout(label);
        column->addWidget(new Capsule(ZRColor::accent, isCurrent));
        row->addWidget(section);
    }
    // Set on the bar as a whole, from the same members the row was just built from.
    setAccessibleName(accessibilityLabel());
    setAccessibleDescription(accessibilityValue());
}

}  // namespace zeto
