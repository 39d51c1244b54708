#pragma once
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The programs `zetoreader` starts in its own place (same process, same arguments) are found
// beside the running executable, however it was called.
namespace zeto {

// The path of `name` in the running executable's folder, in `out`; false when it does not fit.
inline bool siblingProgramPath(const char* name, char (&out)[PATH_MAX]) {
    const ssize_t length = ::readlink("/proc/self/exe", out, sizeof(out) - 1);
    if (length <= 0)
        return false;
    out[length] = 0;
    char* slash = std::strrchr(out, '/');
    if (!slash)
        return false;
    const size_t folder = size_t(slash - out) + 1;
    if (folder + std::strlen(name) + 1 > sizeof(out))
        return false;
    std::strcpy(out + folder, name);
    return true;
}

// The application proper, which every mode but a document's extraction runs.
inline constexpr const char* applicationProgram = "zetoreader-app";
// Qt Core and the document readers alone: `--extract` without the application's start.
inline constexpr const char* extractProgram = "zetoreader-extract";
// The name the application gives its process (prctl), whatever program it was started as.
inline constexpr const char* runningApplicationName = "zetoreader";
// Qt Core and D-Bus alone: a second launch's hand-over to the running instance.
inline constexpr const char* handOverProgram = "zetoreader-handover";

// Becomes the application proper in this same process, with the same arguments; when it cannot,
// says why and ends with status 127.
[[noreturn]] inline void becomeTheApplication(char** argv) {
    std::fflush(nullptr);
    char path[PATH_MAX];
    if (siblingProgramPath(applicationProgram, path))
        ::execv(path, argv);
    std::fprintf(stderr, "zetoreader: cannot start %s: %s\n", applicationProgram,
                 std::strerror(errno));
    std::_Exit(127);
}

}  // namespace zeto
