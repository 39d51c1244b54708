#include "library/import/DocumentImportError.h"

#include "app/foundation/Format.h"
#include "app/foundation/Localization.h"

namespace zeto {

QString DocumentImportError::localizedDescription() const {
    switch (kind) {
        case Kind::unsupportedType: {
            const QString what =
                payload.isEmpty()
                    ? localizedString(QStringLiteral("this file"))
                    : formatted(localizedString(QStringLiteral(u"“.%@” files")), {payload});
            return formatted(
                localizedString(QStringLiteral(
                    "ZetoReader can't open %@. Supported formats are PDF, EPUB, and DOCX.")),
                {what});
        }
        case Kind::unreadable:
            return formatted(
                localizedString(QStringLiteral(
                    u"“%@” couldn't be opened. It may be corrupt or not a real document.")),
                {payload});
        case Kind::locked:
            return formatted(
                localizedString(QStringLiteral(
                    u"“%@” is password-protected. Remove the password and try again.")),
                {payload});
        case Kind::empty:
            return formatted(
                localizedString(QStringLiteral(
                    u"“%@” has no readable text. Scanned or image-only pages can't be read this "
                    u"way. Use Read Region on the page instead.")),
                {payload});
    }
    return {};
}

}  // namespace zeto
