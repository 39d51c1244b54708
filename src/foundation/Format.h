#pragma once
#include <QString>
#include <QVariant>
#include <initializer_list>

namespace zeto {

// Fills a printf-style message ("%@", "%d", "%.1f", "%%", positional "%2$@") with `args` in order.
// Messages are localised first, then filled, so a translation may move its placeholders.
QString formatted(const QString& format, std::initializer_list<QVariant> args);

}  // namespace zeto
