#pragma once
#include <QString>
#include <QVariant>
#include <initializer_list>

namespace zeto {

// Fills a printf-style message ("%@", "%d", "%.1f", "%%", positional "%2$@") with `args` in order.
// Messages are localised first, then filled, so a translation may move its placeholders.
QString formatted(const QString& format, std::initializer_list<QVariant> args);

// The text cut to at most `graphemes` user-perceived characters, an ellipsis standing for the
// rest: a name or a message of any length costs a bounded time to lay out and to speak.
QString shortened(const QString& text, qsizetype graphemes);

}  // namespace zeto
