#pragma once
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "designkit/ZRSymbolNames.h"

class QPainter;

namespace zeto::zrsymbol {

// Every mapped symbol name.
QStringList names();
bool exists(const QString& name);
// Draws the symbol's icon tinted with `color`, fitted into `rect`; an unmapped name draws nothing
// (and is logged once).
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
// Reads the drawings of the named symbols now rather than at their first paint.
void prepare(const QStringList& names);
// The side of a symbol set next to text of a font's pixel size.
qreal sideForFont(int pixelSize);

}  // namespace zeto::zrsymbol
