#include "audiobooks/AudiobookRendering.h"

#include <stdexcept>

namespace zeto {

// Interim: cloud chapters are cut with the document sectioner, which comes with the library.
void renderCloudChapter(const QString&, const AppSettings&, OfflineAudioRendering&, const QString&,
                        const CancelFlag&) {
    throw std::logic_error("cloud chapters are not rendered yet");
}

}  // namespace zeto
