/*
 * Turns a failed import's kind and payload into one sentence for the user. The template is looked
 * up by localizedString before the payload fills its "%@", so the lookup key does not vary with
 * the file. The payload is a bare extension for unsupportedType and a file name for the other
 * kinds, which is why only those pass it through isolated().
 */
#include "library/import/DocumentImportError.h"

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

namespace zeto {

QString DocumentImportError::localizedDescription() const {
    switch (kind) {
        case Kind::unsupportedType: {
            // The sentence is built in two steps: "txt" first gives “.txt” files, and that phrase
            // fills the outer template. An empty extension gives "this file", so no lone dot is
            // shown.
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
                {isolated(payload)});
        case Kind::locked:
            return formatted(
                localizedString(QStringLiteral(
                    u"“%@” is password-protected. Remove the password and try again.")),
                {isolated(payload)});
        case Kind::empty:
            return formatted(
                localizedString(QStringLiteral(
                    u"“%@” has no readable text. Scanned or image-only pages can't be read this "
                    u"way. Use Read Region on the page instead.")),
                {isolated(payload)});
    }
    return {};
}

}  // namespace zeto
