/*
 * Builds a row for choosing a voice: a large button with a selection mark, name, badges and
 * optional description, and beside it an optional preview button. Clicks only run the callbacks
 * held in the row's fields; the row's look changes when its owner calls setSelected or
 * setPreviewing. Selection shows in two places, the mark and an animated background tint, both fed
 * from setSelected. The badge helpers give each badge its text, tone and symbol, and the text also
 * goes into the row's accessible name.
 */
#include "designkit/ZRVoiceRow.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"

namespace zeto {
namespace {

// Holds no state of its own: it reads the row's flag through a pointer at each paint. The flag
// must stay at its address while the mark can paint, and whoever changes it must call update() on
// the mark.
class SelectionMark : public QWidget {
public:
    SelectionMark(const bool* selected, QWidget* parent) : QWidget(parent), selected_(selected) {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF r(rect());
        if (*selected_) {
            zrpaint::selectionFill(painter, r, ZRShape::circle(), 1.0);
            // The inset of 4 on each side leaves a 10 × 10 checkmark in the 18 × 18 circle.
            zrsymbol::paint(painter, r.adjusted(4, 4, -4, -4), QString::fromLatin1(sym::checkmark),
                            zrcolor::color(ZRColor::onAccent));
        } else {
            zrpaint::innerBorder(painter, r, ZRShape::circle(),
                                 zrcolor::color(ZRColor::inkTertiary, 0.6), 1.5);
        }
    }

private:
    const bool* selected_;
};

}  // namespace

namespace ZRVoiceBadges {
QList<ZRVoiceBadge> all() {
    return {ZRVoiceBadge::onDevice, ZRVoiceBadge::cloud, ZRVoiceBadge::premium,
            ZRVoiceBadge::enhanced};
}
QString text(ZRVoiceBadge badge) {
    switch (badge) {
        case ZRVoiceBadge::onDevice:
            return localizedString(QStringLiteral("On device"));
        case ZRVoiceBadge::cloud:
            return localizedString(QStringLiteral("Cloud"));
        case ZRVoiceBadge::premium:
            return localizedString(QStringLiteral("Premium"));
        case ZRVoiceBadge::enhanced:
            return localizedString(QStringLiteral("Enhanced"));
    }
    // Reached only by a value outside the enumerators.
    return {};
}
ZRBadgeTone tone(ZRVoiceBadge badge) {
    return badge == ZRVoiceBadge::premium ? ZRBadgeTone::accent : ZRBadgeTone::neutral;
}
QString symbol(ZRVoiceBadge badge) {
    switch (badge) {
        case ZRVoiceBadge::onDevice:
            return QString::fromLatin1(sym::laptopcomputer);
        case ZRVoiceBadge::cloud:
            return QString::fromLatin1(sym::cloud);
        case ZRVoiceBadge::premium:
            return QString::fromLatin1(sym::sparkles);
        case ZRVoiceBadge::enhanced:
            return QString::fromLatin1(sym::waveform);
    }
    return {};
}
}  // namespace ZRVoiceBadges

ZRRowButton::ZRRowButton(QWidget* parent) : ZRControl(parent) {}

void ZRRowButton::controlStateChanged() {
    if (controlState().isPressed) {
        // The effect fades the button with all its child labels and badges, which a painter
        // opacity in the button alone would not reach. The widget owns the effect: setting another
        // one, or null on release, deletes the one before.
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.7);
        setGraphicsEffect(effect);
    } else {
        setGraphicsEffect(nullptr);
    }
}

// The parameter is moved from, so everything after reads `fields_`. The tint's starting value
// comes from there too, which needs `fields_` to be declared before `tint_`. A row that is
// selected from the start begins at 1.0, with no fade in.
ZRVoiceRow::ZRVoiceRow(Fields fields, QWidget* parent)
    : QWidget(parent),
      fields_(std::move(fields)),
      tint_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, fields_.isSelected ? 1.0 : 0.0)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);

    // The button holds the mark and the texts but not the preview button, which is a child of the
    // row; a click on the preview therefore does not select the voice.
    main_ = new ZRRowButton(this);
    auto* label = new QHBoxLayout(main_);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(12);
    mark_ = new SelectionMark(&fields_.isSelected, main_);
    label->addWidget(mark_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* nameLine = new QHBoxLayout();
    nameLine->setSpacing(8);
    auto* name = new ZRText(fields_.name, ZRTextStyle::body, ZRColor::ink, main_);
    name->setStyle(ZRTextStyle::body, QFont::DemiBold);
    name->setWraps(true);
    // Lets clicks on the text fall through to the button beneath; the badges and the description
    // do the same.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLine->addWidget(name, 0, Qt::AlignTop);
    for (ZRVoiceBadge badge : fields_.badges) {
        auto* b = new ZRBadge(ZRVoiceBadges::text(badge), ZRVoiceBadges::tone(badge),
                              ZRVoiceBadges::symbol(badge), main_);
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        nameLine->addWidget(b, 0, Qt::AlignTop);
    }
    // Takes up the spare width, so the badges stay next to the name.
    nameLine->addStretch(1);
    column->addLayout(nameLine);
    if (fields_.descriptor) {
        auto* descriptor = new WordBoundaryText(
            *fields_.descriptor, textstyle::font(ZRTextStyle::callout), 2, false, main_);
        descriptor->setColorToken(ZRColor::inkSecondary);
        descriptor->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(descriptor);
    }
    label->addLayout(column, 1);
    main_->setAccessibleName(accessibilityLabel());
    main_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(main_, &QAbstractButton::clicked, this, [this] {
        if (fields_.onSelect)
            fields_.onSelect();
    });
    row->addWidget(main_, 1);

    // Whether there is a preview button is settled here, once; without a callback `preview_` has
    // to stay null, which applyPreview checks for.
    if (fields_.onPreview) {
        preview_ = new ZRButton(QString(), ZRButtonKind::secondary, ZRButtonSize::small, this);
        connect(preview_, &QAbstractButton::clicked, this, [this] {
            if (fields_.onPreview)
                fields_.onPreview();
        });
        row->addWidget(preview_, 0, Qt::AlignVCenter);
        applyPreview();
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The flag already has this value, so the tint is set without animation.
    setSelected(fields_.isSelected);
}

// Joins name, description and badge texts in that order, such as "Voice A, Warm, Cloud, Premium".
// The child labels are separate widgets, so the button needs the whole text as its own name.
QString ZRVoiceRow::accessibilityLabel() const {
    QStringList parts{fields_.name};
    if (fields_.descriptor)
        parts.append(*fields_.descriptor);
    for (ZRVoiceBadge badge : fields_.badges) parts.append(ZRVoiceBadges::text(badge));
    return parts.join(QStringLiteral(", "));
}

void ZRVoiceRow::setSelected(bool selected) {
    // Compared before the flag is overwritten; afterwards the two would be equal and the tint
    // would never animate.
    const bool changed = selected != fields_.isSelected;
    fields_.isSelected = selected;
    tint_->setTarget(selected ? 1.0 : 0.0, changed);
    // The mark reads the flag only when it paints, so it has to be told of the change.
    mark_->update();
    update();
}

void ZRVoiceRow::setPreviewing(bool previewing) {
    fields_.isPreviewing = previewing;
    applyPreview();
}

void ZRVoiceRow::applyPreview() {
    // setPreviewing may be called on a row without a preview button; the flag is stored and
    // nothing is shown.
    if (!preview_)
        return;
    preview_->setSymbol(
        QString::fromLatin1(fields_.isPreviewing ? sym::stop_fill : sym::play_fill));
    // The button has an empty title, so its spoken name has to say what a click will do now, and
    // changes along with the symbol.
    preview_->setAccessibleName(
        fields_.isPreviewing
            ? localizedString(QStringLiteral("Stop preview"))
            : formatted(localizedString(QStringLiteral("Preview %@")), {fields_.name}));
}

void ZRVoiceRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF r(rect());
    zrpaint::fill(painter, r, ZRShape::rounded(8), zrcolor::color(ZRColor::surface));
    // Laid over the plain surface at the tint's current value: 0 shows the surface alone, 0.5 is
    // halfway through the change, and 1 is the full selected colour.
    zrpaint::fill(painter, r, ZRShape::rounded(8),
                  zrcolor::color(ZRColor::accentSoft, tint_->real()));
    if (ZRAppearance::shared().increasedContrast())
        zrpaint::innerBorder(painter, r, ZRShape::rounded(8), zrcolor::color(ZRColor::inkTertiary));
}

}  // namespace zeto
