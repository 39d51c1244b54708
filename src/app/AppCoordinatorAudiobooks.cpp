// Audio export and audiobooks. Seams until that coordinator work is built: "Save Reading as
// Audio" does nothing and no audiobook player is open at quit.
#include "app/AppCoordinator.h"

namespace zeto {

void AppCoordinator::exportSpokenAudio() {}

void AppCoordinator::saveAudiobookPositions() {}

}  // namespace zeto
