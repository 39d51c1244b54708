/*
 * Builds the error and turns its kind into a localized message, filling in the reason for network
 * failures and the status for HTTP ones.
 */
#include "reading/NikudError.h"

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

namespace zeto {

// what() is the fixed text "nikud"; the details live in the fields.
NikudError::NikudError(Kind kind, int status, const QString& reason)
    : std::runtime_error("nikud"), kind_(kind), status_(status), reason_(reason) {}

QString NikudError::localizedDescription() const {
    switch (kind_) {
        case Kind::network:
            return formatted(localizedString("Network error reaching the nikud service: %@"),
                             {isolated(reason_)});
        case Kind::http:
            return formatted(localizedString("Nikud service returned HTTP %d."), {status_});
        case Kind::parse:
            return localizedString("Couldn't read the nikud response.");
    }
    // Reached only if the kind holds a value outside the enumeration.
    return {};
}

}  // namespace zeto
