/*
 * Formats the timeout message once, at construction, and keeps it so what() can return a pointer.
 */
#include "foundation/TimeoutError.h"

#include <cmath>
#include <limits>

namespace zeto {
namespace {

QString wholeSeconds(double seconds) {
    const double whole = std::trunc(seconds);
    if (!std::isfinite(whole))
        return QString::number(seconds);
    return QString::number(whole, 'f', 0);
}

}  // namespace

// description() reads seconds_ here, so that member must stay declared before message_.
TimeoutError::TimeoutError(double seconds)
    : seconds_(seconds), message_(description().toStdString()) {}

QString TimeoutError::description() const {
    return QStringLiteral("The operation timed out after ") + wholeSeconds(seconds_) +
           QStringLiteral(" seconds.");
}

}  // namespace zeto
