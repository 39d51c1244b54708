/*
 * Runs real system programs through Subprocess::runCapped to pin down its limits. Output up to the
 * cap comes back with the exit status, while output past it, a run past its time, and a program
 * that cannot be launched each raise an error type of their own.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/foundation/Subprocess.h"

namespace zeto {
namespace {

TEST(SubprocessCapped, KeepsNoMoreThanTheCapAndKillsTheWriter) {
    // An endless writer: it must be stopped at the cap, not drained to its end.
    try {
        Subprocess::runCapped(QStringLiteral("/usr/bin/yes"), {}, 1 << 20, 60);
        FAIL() << "an endless output was accepted";
    } catch (const SubprocessOutputLimitError&) {
    }
    // The cap is inclusive: "abc" is exactly 3 bytes and passes with its status 3, while the 4
    // bytes of "abcd" below throw.
    const Subprocess::Result fits =
        Subprocess::runCapped(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QStringLiteral("printf abc; exit 3")}, 3, 60);
    EXPECT_EQ(fits.standardOutput, QByteArray("abc"));
    EXPECT_EQ(fits.status, 3);
    EXPECT_THROW(
        Subprocess::runCapped(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QStringLiteral("printf abcd")}, 3, 60),
        SubprocessOutputLimitError);
}

TEST(SubprocessCapped, OutlivingTheTimeOutIsAnError) {
    EXPECT_THROW(
        Subprocess::runCapped(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, 10, 0.2),
        TimeoutError);
}

TEST(SubprocessCapped, RunsOnlyProgramsNamedByTheirPath) {
    EXPECT_THROW(Subprocess::runCapped(QStringLiteral("unzip"), {}, 10, 1), SubprocessLaunchError);
    EXPECT_THROW(Subprocess::runCapped(QStringLiteral("/nonexistent/program"), {}, 10, 1),
                 SubprocessLaunchError);
}

}  // namespace
}  // namespace zeto
