/*
 * Builds the message of a recognition failure from its kind and detail, in the interface language.
 */
#include "recognition/OCRError.h"

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

namespace zeto {

// errorDescription() reads kind_ and detail_, so both must stay declared before message_, which
// owns the bytes that what() points to.
OCRError::OCRError(Kind kind, QString detail)
    : kind_(kind), detail_(std::move(detail)), message_(errorDescription().toUtf8()) {}

OCRError OCRError::requestFailed(const QString& detail) {
    return {Kind::requestFailed, detail};
}

OCRError OCRError::noText() {
    return {Kind::noText, {}};
}

QString OCRError::errorDescription() const {
    switch (kind_) {
        case Kind::requestFailed:
            return formatted(localizedString(QStringLiteral("Text recognition failed: %@")),
                             {isolated(detail_)});
        case Kind::noText:
            return localizedString(QStringLiteral("No readable text was found."));
    }
    return {};
}

}  // namespace zeto
