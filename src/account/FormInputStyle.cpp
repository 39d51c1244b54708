/*
 * Styles a text input with a fixed font and a palette taken from the current appearance, then
 * repaints it whenever ZRAppearance reports a change.
 */
#include "account/FormInputStyle.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {
namespace {

void paint(QWidget* input) {
    // Starts from the input's own palette, so roles not set here keep their colours.
    QPalette palette = input->palette();
    palette.setColor(QPalette::Base, zrcolor::color(ZRColor::surface));
    palette.setColor(QPalette::Window, zrcolor::color(ZRColor::surface));
    palette.setColor(QPalette::Text, zrcolor::color(ZRColor::ink));
    palette.setColor(QPalette::PlaceholderText, zrcolor::color(ZRColor::inkTertiary));
    palette.setColor(QPalette::Highlight, zrcolor::color(ZRColor::accent));
    palette.setColor(QPalette::HighlightedText, zrcolor::color(ZRColor::onAccent));
    palette.setColor(QPalette::Mid, zrcolor::color(ZRColor::separator));
    input->setPalette(palette);
}

}  // namespace

void applyFormInputStyle(QWidget* input) {
    textstyle::apply(input, ZRTextStyle::body);
    paint(input);
    QPointer<QWidget> guard(input);
    // A palette holds colours already looked up, so a new appearance needs them set again. The
    // input is the connection's context, which ends it with the widget. Each call adds a
    // connection, so one call per input is enough.
    QObject::connect(&ZRAppearance::shared(), &ZRAppearance::changed, input, [guard] {
        if (guard)
            paint(guard);
    });
}

}  // namespace zeto
