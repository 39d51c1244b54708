#pragma once
#include <climits>
#include <cstdlib>
#include <cstring>

#include "SiblingProgram.h"
#include "platform/filelock/HeldLock.h"

// What `zetoreader` becomes, told with the C library alone: its start costs next to nothing.
namespace zeto {

// The single-instance lock where an instance with its usual data folder holds it, as Qt names
// the folder ("$XDG_DATA_HOME", else "$HOME/.local/share", then "/ZetoReader/instance.lock");
// false without a home, and for a relative "$XDG_DATA_HOME", which Qt versions read differently.
// An instance whose lock lies elsewhere (a read-only home) is not seen here: its second launch
// goes the application's way, as before.
inline bool usualInstanceLockPath(char (&out)[PATH_MAX]) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* suffix = "/ZetoReader/instance.lock";
    if (dataHome && *dataHome && dataHome[0] != '/')
        return false;
    if (!dataHome || !*dataHome) {
        dataHome = std::getenv("HOME");
        suffix = "/.local/share/ZetoReader/instance.lock";
        if (!dataHome || !*dataHome)
            return false;
    }
    if (std::strlen(dataHome) + std::strlen(suffix) + 1 > sizeof(out))
        return false;
    std::strcpy(out, dataHome);
    std::strcat(out, suffix);
    return true;
}

// The sibling for this command line: the extractor for `--extract`; the hand-over when a
// running application holds its lock and the command line is one a second launch hands over (no
// switches: those, and Qt's own options, are the application's to read); else the application.
// The hand-over goes on to the application itself at anything it does not expect.
inline const char* launchedProgram(int argc, char** argv) {
    bool switches = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--extract") == 0)
            return extractProgram;
        switches = switches || argv[i][0] == '-';
    }
    char lock[PATH_MAX];
    if (!switches && usualInstanceLockPath(lock) && filelock::heldElsewhere(lock))
        return handOverProgram;
    return applicationProgram;
}

}  // namespace zeto
