/*
 * Maps a translation failure to one user-facing sentence, chosen by its kind and filled with the
 * status or the reason.
 */
#include "reading/TranslateError.h"

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

namespace zeto {

// The base message is the fixed string "translate", so what() tells no kinds apart; callers need
// kind() or localizedDescription().
TranslateError::TranslateError(Kind kind, int status, const QString& reason)
    : std::runtime_error("translate"), kind_(kind), status_(status), reason_(reason) {}

QString TranslateError::localizedDescription() const {
    switch (kind_) {
        case Kind::http:
            return formatted(localizedString("Translation service returned HTTP %d."), {status_});
        case Kind::network:
            // The transport's reason in the interface language where it is one of ours.
            return formatted(localizedString("Network error reaching the translation service: %@"),
                             {isolated(localizedString(reason_))});
        case Kind::parse:
            return localizedString("Couldn't read the translation response.");
    }
    return {};
}

}  // namespace zeto
