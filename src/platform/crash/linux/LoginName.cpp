/*
 * Asks the password database for the real user's login name; failing that, takes USER, and LOGNAME
 * only when USER is not set at all.
 */
#include "platform/crash/LoginName.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace zeto {

QString currentLoginName() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
}

}  // namespace zeto
