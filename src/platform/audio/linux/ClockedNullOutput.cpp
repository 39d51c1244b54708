/*
 * Stops the output while its overrides still exist; from the base destructor, virtual calls no
 * longer reach them.
 */
#include "platform/audio/linux/ClockedNullOutput.h"

namespace zeto {

ClockedNullOutput::~ClockedNullOutput() {
    stop();
}

}  // namespace zeto
