#include <sys/prctl.h>
#include <sys/resource.h>

#include "platform/crash/FatalSignalHandler.h"

namespace zeto {

bool disableCoreDumps() {
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    // Not dumpable: no core even through a core pipe, and no ptrace or /proc/PID/mem by others.
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && limited;
}

}  // namespace zeto
