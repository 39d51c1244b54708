// `zetoreader` itself: links nothing but the C library, so that starting it costs next to
// nothing, and becomes (execv: same process, same arguments) either the document extractor or
// the application proper.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "SiblingProgram.h"

int main(int argc, char** argv) {
    const char* program = zeto::applicationProgram;
    // The extractor goes on to the application itself when the arguments turn out to ask for
    // another mode.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--extract") == 0)
            program = zeto::extractProgram;
    char path[PATH_MAX];
    if (!zeto::siblingProgramPath(program, path)) {
        std::fputs("zetoreader: cannot find its own folder.\n", stderr);
        return 127;
    }
    ::execv(path, argv);
    std::fprintf(stderr, "zetoreader: cannot start %s: %s\n", path, std::strerror(errno));
    return 127;
}
