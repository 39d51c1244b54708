/*
 * Lets the user choose the highlight colour from preset swatches or a colour dialog. The stored
 * setting is the single source: a swatch click writes its hex text to the store, the dialog writes
 * through the model's binding, and refresh() reads the setting back to mark the matching swatch
 * and repaint the well. The swatches keep only a current flag, and the well holds no colour of its
 * own.
 */
#include "mainwindow/HighlightColorPicker.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPainter>

#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "designkit/WindowHosting.h"
#include "highlight/HighlightPolicy.h"
#include "mainwindow/SettingsModel.h"

namespace zeto {

HighlightSwatch::HighlightSwatch(const QString& hex, const QString& name, QWidget* parent)
    : ZRControl(parent), hex_(hex) {
    setAccessibleName(name);
    setCheckable(true);
    setFixedSize(28, 28);
}

// The flag drives the painting, while the checked state tells assistive technology the same thing,
// so both are set together. setChecked() does not emit clicked, so marking a swatch from refresh()
// never writes to the store.
void HighlightSwatch::setCurrent(bool current) {
    isCurrent_ = current;
    setChecked(current);
    update();
}

void HighlightSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(0, 0, 28, 28);
    // An inset of 3 on each side leaves 28 - 6 = 22 for the circle and room around it for the ring
    // of width 2.
    const QRectF circle = outer.adjusted(3, 3, -3, -3);
    zrpaint::fill(painter, circle, ZRShape::circle(), HighlightPolicy::color(hex_).current());
    zrpaint::innerBorder(painter, circle, ZRShape::circle(), zrcolor::color(ZRColor::ink, 0.15));
    if (isCurrent_) {
        zrpaint::innerBorder(painter, outer, ZRShape::circle(), zrcolor::color(ZRColor::accent), 2);
        const qreal side = 12;
        // Centred on 14 with a side of 12, the mark spans 8 to 20 in both directions.
        zrsymbol::paint(painter, QRectF(14 - side / 2, 14 - side / 2, side, side),
                        QStringLiteral("checkmark"), zrcolor::color(ZRColor::markInk));
    }
}

HighlightColorWell::HighlightColorWell(SettingsModel& model, QWidget* parent)
    : ZRControl(parent), model_(model) {
    const QString name = localizedString(QStringLiteral("Custom color"));
    setAccessibleName(name);
    setToolTip(name);
    setFixedSize(34, 24);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Created at the click, so it starts from the colour stored at that moment and takes the
        // window the well is in by then.
        auto* dialog = new QColorDialog(model_.customHighlightColor().get(), window());
        appLanguageEnvironment(dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setOption(QColorDialog::ShowAlphaChannel, false);
        dialog->setWindowTitle(localizedString(QStringLiteral("Custom color")));
        // Sent only when the dialog is accepted, so cancelling leaves the stored colour as it was.
        // With the well as context, the connection ends if the well is destroyed first.
        connect(dialog, &QColorDialog::colorSelected, this,
                [this](const QColor& color) { model_.customHighlightColor().set(color); });
        dialog->open();
    });
}

void HighlightColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 34 by 24 control gives a frame of 33 by 23, and the further inset of 4 leaves 25 by 15
    // for the colour itself.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    zrpaint::fill(painter, frame, ZRShape::rounded(6), zrcolor::color(ZRColor::surface));
    zrpaint::innerBorder(painter, frame, ZRShape::rounded(6), zrcolor::color(ZRColor::separator));
    zrpaint::fill(painter, frame.adjusted(4, 4, -4, -4), ZRShape::rounded(3),
                  model_.customHighlightColor().get());
}

const QList<QPair<QString, QString>>& HighlightColorPicker::presets() {
    // The names are localised on the first call and then kept, so the interface language must be
    // set before that call.
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("#FFD60A"), localizedString(QStringLiteral("Yellow"))},
        {QStringLiteral("#7ED957"), localizedString(QStringLiteral("Green"))},
        {QStringLiteral("#5AC8FA"), localizedString(QStringLiteral("Blue"))},
        {QStringLiteral("#FF8FB1"), localizedString(QStringLiteral("Pink"))},
        {QStringLiteral("#FFA94D"), localizedString(QStringLiteral("Orange"))},
        {QStringLiteral("#C3A6FF"), localizedString(QStringLiteral("Purple"))},
    };
    return list;
}

bool HighlightColorPicker::isCurrent(const QString& stored, const QString& preset) {
    return HighlightPolicy::hexMatches(stored, preset);
}

HighlightColorPicker::HighlightColorPicker(SettingsModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const auto& [hex, name] : presets()) {
        auto* swatch = new HighlightSwatch(hex, name, this);
        // A plain copy for the lambda, since a structured binding cannot be captured before C++20.
        const QString stored = hex;
        connect(swatch, &QAbstractButton::clicked, this, [this, stored] {
            model_.store().update([stored](AppSettings& s) { s.highlightColorHex = stored; });
            // A click flips a checkable button by itself. Reading the setting back corrects that,
            // so clicking the current swatch leaves it checked.
            refresh();
        });
        row->addWidget(swatch, 0, Qt::AlignVCenter);
        swatches_.append(swatch);
    }
    well_ = new HighlightColorWell(model_, this);
    row->addWidget(well_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Has to come last: refresh() uses well_, which has no value until it is assigned above.
    refresh();
}

// A custom colour that matches no preset leaves all the swatches unmarked. The well only needs a
// repaint, as it reads the colour while painting.
void HighlightColorPicker::refresh() {
    for (HighlightSwatch* swatch : swatches_)
        swatch->setCurrent(isCurrent(model_.settings().highlightColorHex, swatch->hex()));
    well_->update();
}

}  // namespace zeto
