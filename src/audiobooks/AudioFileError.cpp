/*
 * Builds the error for a failed write, naming the file without its folder.
 */
#include "audiobooks/AudioFileError.h"

#include <QFileInfo>
#include <cerrno>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

namespace zeto {

AudioFileError AudioFileError::writeFailed(const QString& path, int error,
                                           const QString& otherwise) {
    const QString name = QFileInfo(path).fileName();
    // An exhausted user quota (EDQUOT) is reported as a full disk; in both cases the platform's
    // text in `otherwise` is left out.
    if (error == ENOSPC || error == EDQUOT)
        return AudioFileError(
            formatted(localizedString(QStringLiteral("Couldn't write “%@”: the disk is full.")),
                      {isolated(name)}));
    return AudioFileError(QStringLiteral("Couldn't write \u201C%1\u201D: %2").arg(name, otherwise));
}

}  // namespace zeto
