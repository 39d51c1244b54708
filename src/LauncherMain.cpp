// `zetoreader` itself: links nothing but the C library, so that starting it costs next to
// nothing, and becomes (execv: same process, same arguments) the document extractor, the
// hand-over to a running instance, or the application proper.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "LaunchChoice.h"
#include "SiblingProgram.h"

int main(int argc, char** argv) {
    const char* program = zeto::launchedProgram(argc, argv);
    char path[PATH_MAX];
    if (!zeto::siblingProgramPath(program, path)) {
        std::fputs("zetoreader: cannot find its own folder.\n", stderr);
        return 127;
    }
    ::execv(path, argv);
    // A hand-over that cannot start leaves the second launch to the application.
    if (program == zeto::handOverProgram &&
        zeto::siblingProgramPath(zeto::applicationProgram, path))
        ::execv(path, argv);
    std::fprintf(stderr, "zetoreader: cannot start %s: %s\n", path, std::strerror(errno));
    return 127;
}
