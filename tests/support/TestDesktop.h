#pragma once
// Tests that use the real desktop run only inside the private one that tools/ci/with-desktop.sh
// starts (and `./zeto test` always uses). That script runs the tests only once every piece is up,
// so inside it a missing service is a fault to report, never a reason to skip.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>

namespace zeto::test {

// Whether this process runs on the private test desktop: the script's folder exists and DISPLAY is
// the display it started.
inline bool insideTestDesktop() {
    const QString folder = qEnvironmentVariable("ZETO_DESKTOP_DIR");
    const QString display = qEnvironmentVariable("ZETO_TEST_DISPLAY");
    return !folder.isEmpty() && QFileInfo(folder).isDir() && !display.isEmpty() &&
           qEnvironmentVariable("DISPLAY") == display;
}

}  // namespace zeto::test

// First line of a test that touches the X display (selections, clipboard, focus, synthetic keys),
// the keyring, the session bus or the sound server: anywhere but the private desktop it skips, so a
// run from a user's own session leaves that session alone.
#define ZETO_SKIP_OUTSIDE_TEST_DESKTOP()     \
    if (::zeto::test::insideTestDesktop()) { \
    } else                                   \
        GTEST_SKIP() << "uses the real desktop; runs inside tools/ci/with-desktop.sh only"

// For what the test machine provides (a package of tools/packages.txt): without it the test fails
// on the test desktop and skips elsewhere.
#define ZETO_NEEDS(available, what)                    \
    if (available) {                                   \
    } else if (::zeto::test::insideTestDesktop())      \
        FAIL() << "the test desktop lacks " << (what); \
    else                                               \
        GTEST_SKIP() << "needs " << (what)
