/*
 * Builds a search box as one fixed-height row: a magnifying glass, then a frameless line edit that
 * takes the remaining width. Edits and Return in the inner field go out again as this widget's own
 * signals. The colours are set at construction and again whenever the shared appearance reports a
 * change.
 */
#include "mainwindow/SettingsSearchField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

#include "app/foundation/Localization.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRSymbolView.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

SettingsSearchField::SettingsSearchField(int height, QWidget* parent) : ZRSearchFieldWell(parent) {
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    auto* glass =
        new ZRSymbolView(QStringLiteral("magnifyingglass"), 14, ZRColor::inkTertiary, this);
    row->addWidget(glass, 0, Qt::AlignVCenter);
    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setPlaceholderText(localizedString(QStringLiteral("Search")));
    field_->setAccessibleName(localizedString(QStringLiteral("Search settings")));
    field_->setFont(textstyle::font(ZRTextStyle::body));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    row->addWidget(field_, 1, Qt::AlignVCenter);
    // Needs field_, so it comes after the line edit is created; the connection below covers later
    // changes.
    applyColors();
    connect(&ZRAppearance::shared(), &ZRAppearance::changed, this,
            &SettingsSearchField::applyColors);
    connect(field_, &QLineEdit::textChanged, this, &SettingsSearchField::textChanged);
    connect(field_, &QLineEdit::returnPressed, this, &SettingsSearchField::submitted);
}

QString SettingsSearchField::text() const {
    return field_->text();
}

// A text that differs from the current one emits textChanged, just as typing does; setting the
// same text again emits nothing.
void SettingsSearchField::setText(const QString& text) {
    field_->setText(text);
}

void SettingsSearchField::changeEvent(QEvent* event) {
    ZRSearchFieldWell::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

// Starts from the field's current palette, so roles not named here keep their values. The
// transparent base lets the well behind the field show through.
void SettingsSearchField::applyColors() {
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, zrcolor::color(ZRColor::ink));
    palette.setColor(QPalette::PlaceholderText, zrcolor::color(ZRColor::inkTertiary));
    palette.setColor(QPalette::Highlight, zrcolor::color(ZRColor::accentSoft));
    palette.setColor(QPalette::HighlightedText, zrcolor::color(ZRColor::ink));
    field_->setPalette(palette);
    field_->setAutoFillBackground(false);
}

}  // namespace zeto
