/*
 * Exercises Subprocess against real programs, mostly small /bin/sh scripts whose exit status,
 * signal and output are known beforehand. Failures to launch, time-outs and output limits must
 * arrive as exceptions, while a non-zero exit or a death by signal is an ordinary Result. The two
 * DISABLED_ tests end or cripple their own process, so childTest starts this same binary again to
 * run one of them in a child, and the last two tests judge what that child printed. Several tests
 * leave marker or pid files under the private root as evidence of what did or did not run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "foundation/Subprocess.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {
// The script travels as a single argument after -c, so quoting inside it is the shell's business
// alone. Leaving out input passes an empty optional, which differs from passing an empty byte
// array.
Subprocess::Result shell(const char* script, const std::optional<QByteArray>& input = {}) {
    return Subprocess::run(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QString::fromUtf8(script)}, input);
}
}  // namespace

TEST(Subprocess, ReportsStatusAndBothOutputs) {
    const auto result = shell("printf 'out put'; printf 'err' >&2; exit 3");
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.standardOutput, QByteArray("out put"));
    EXPECT_EQ(result.standardError, QByteArray("err"));

    EXPECT_FALSE(result.signalled);
}

// A program ended by a signal is told apart from one that exited with that number.
TEST(Subprocess, ASignalIsNotAnExitStatus) {
    // $$ is the shell's own process id, so the shell itself dies and the runner sees the signal
    // directly. Had a child of the shell died instead, the shell would have turned that into an
    // ordinary exit status.
    const auto crashed = shell("kill -SEGV $$");
    EXPECT_TRUE(crashed.signalled);
    EXPECT_EQ(crashed.status, SIGSEGV);
    const auto killed = shell("kill -TERM $$");
    EXPECT_TRUE(killed.signalled);
    EXPECT_EQ(killed.status, SIGTERM);
    // SIGSEGV is 11 on Linux, so this status equals the one of the crash above and signalled alone
    // tells the two apart.
    const auto exited = shell("exit 11");
    EXPECT_FALSE(exited.signalled);
    EXPECT_EQ(exited.status, 11);
}

TEST(Subprocess, ArgumentsAreNeverInterpretedByAShell) {
    // A shell would expand $HOME and *, and would start a second command at the semicolon. Here
    // echo receives two literal arguments and joins them with a space.
    const auto result = Subprocess::run(QStringLiteral("/bin/echo"),
                                        {QStringLiteral("$HOME; rm -rf x"), QStringLiteral("*")});
    EXPECT_EQ(result.standardOutput, QByteArray("$HOME; rm -rf x *\n"));
}

TEST(Subprocess, MissingProgramIsNotAnErrorOfTheRunner) {
    // The program that is launched is which, and it exists. Its failure to find the name is its
    // own non-zero exit status, so no launch error may be thrown.
    const auto result = Subprocess::run(QStringLiteral("/usr/bin/which"),
                                        {QStringLiteral("zeto-no-such-program-anywhere")});
    EXPECT_NE(result.status, 0);
    EXPECT_TRUE(result.standardOutput.isEmpty());
}

TEST(Subprocess, ProgramThatCannotStartThrows) {
    EXPECT_THROW(Subprocess::run(QStringLiteral("/nonexistent/zeto-program"), {}),
                 SubprocessLaunchError);
    // QFile creates the file without execute permission, so the path exists and has a valid script
    // in it, yet executing it fails. Passing input as well checks that the launch failure is still
    // what gets reported when there are bytes waiting to be written.
    const QString plain = test::privateRoot() + QStringLiteral("/not-executable");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hi\n");
    file.close();
    EXPECT_THROW(Subprocess::run(plain, {}, QByteArray("input")), SubprocessLaunchError);
    EXPECT_THROW(Subprocess::run(QString(), {}), SubprocessLaunchError);
}

// Only absolute paths run: a bare or relative name would find whatever program of that name sits
// in the working folder.
TEST(Subprocess, ANameThatIsNotAnAbsolutePathIsRefused) {
    const QString folder = test::privateRoot() + QStringLiteral("/cwd");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The planted sh creates this marker if it ever runs. The marker therefore catches a runner
    // that throws but has already started the program.
    const QString marker = folder + QStringLiteral("/hijacked");
    QFile fake(folder + QStringLiteral("/sh"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\ntouch \"" + marker.toUtf8() + "\"\n");
    fake.close();
    fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The working folder belongs to the whole process, so it must be put back for later tests. The
    // loop uses EXPECT_THROW, which records a failure and carries on, so the restoring line is
    // still reached when a name is wrongly accepted.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    for (const char* name : {"sh", "./sh", "cwd/../cwd/sh", "echo"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Subprocess::run(QString::fromLatin1(name), {QStringLiteral("-c"), {}}),
                     SubprocessLaunchError);
    }
    QDir::setCurrent(before);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Subprocess, ATimeOutThatIsNotAPositiveNumberIsRefused) {
    // touch would create this file, so its absence at the end shows that the bad time-out was
    // refused before the launch.
    const QString marker = test::privateRoot() + QStringLiteral("/ran");
    // NaN needs its own case because every ordered comparison with it is false: a plain test for
    // seconds <= 0 would let it through.
    for (double seconds : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 0.0, -1.0}) {
        SCOPED_TRACE(seconds);
        EXPECT_THROW(
            Subprocess::run(QStringLiteral("/usr/bin/touch"), {marker}, std::nullopt, seconds),
            SubprocessLaunchError);
    }
    EXPECT_FALSE(QFile::exists(marker));
}

// An output past its limit ends the program at once, from either stream, with an error of its
// own (not a time-out, not a cut-off success).
TEST(Subprocess, AnOutputPastItsLimitEndsTheProgram) {
    // exec replaces the shell with yes, so the process being stopped is the writer itself and no
    // shell is left between it and the runner.
    for (const char* script : {"exec yes", "exec yes >&2"}) {
        SCOPED_TRACE(script);
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(Subprocess::run(QStringLiteral("/bin/sh"),
                                     {QStringLiteral("-c"), QString::fromLatin1(script)},
                                     std::nullopt, 60.0, {}, 1 << 20),
                     SubprocessOutputLimitError);
        // Half of the 60 second time-out: finishing below this shows that the limit ended the run
        // and not the clock.
        EXPECT_LT(clock.elapsed(), 30000);
    }
    // The limit is inclusive: 1000 bytes against a limit of 1000 is a normal result.
    const auto within = Subprocess::run(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("head -c 1000 /dev/zero")},
        std::nullopt, 60.0, {}, 1000);
    EXPECT_EQ(within.standardOutput.size(), 1000);
}

// A child that writes a full mebibyte to standard error before it reads any input, then echoes
// its mebibyte of input: a runner that fed or drained one pipe at a time would stall.
TEST(Subprocess, LargeInputAndOutputsDoNotDeadlock) {
    // The bytes vary with their position so that a lost, repeated or swapped block shows up in the
    // comparison. For i = 1 the value is 7919 >> 3 = 989, stored as 221; for i = 2 it is 1979,
    // stored as 187. The product outgrows 32 bits near the end, which is why it is computed
    // unsigned, where wrapping is well defined.
    QByteArray input(1 << 20, '\0');
    for (int i = 0; i < input.size(); ++i)
        input[i] = static_cast<char>((static_cast<unsigned>(i) * 7919u) >> 3);
    // Standard output ends up as the echoed input followed by a mebibyte of zeros, 2 << 20 bytes
    // in all, and the checks below split it at 1 << 20. tr turns zeros into the letter e so that
    // the two streams cannot be mistaken for each other.
    const auto result = shell(
        "head -c 1048576 /dev/zero | tr '\\000' e >&2; cat; head -c 1048576 /dev/zero", input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standardError, QByteArray(1 << 20, 'e'));
    ASSERT_EQ(result.standardOutput.size(), 2 << 20);
    EXPECT_EQ(result.standardOutput.left(1 << 20), input);
    EXPECT_EQ(result.standardOutput.mid(1 << 20), QByteArray(1 << 20, '\0'));
}

TEST(Subprocess, ProgramThatIgnoresItsInputStillReports) {
    // /bin/true exits without reading, and 4 MiB does not fit into a default pipe buffer, so the
    // runner is left writing to a closed pipe. That must neither fail the run nor kill this
    // process with SIGPIPE.
    const auto result = Subprocess::run(QStringLiteral("/bin/true"), {}, QByteArray(4 << 20, 'x'));
    EXPECT_EQ(result.status, 0);
}

TEST(Subprocess, WithoutInputTheProgramReadsAnEmptyInput) {
    // cat ends when its input ends. If it were left with an open or inherited input it could wait
    // until the 60 seconds ran out, and the run would throw.
    const auto result = Subprocess::run(QStringLiteral("/bin/cat"), {}, std::nullopt, 60.0);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.standardOutput.isEmpty());
}

TEST(Subprocess, ChildOutlivingItsTimeOutIsKilled) {
    const QString pidFile = test::privateRoot() + QStringLiteral("/sleeper.pid");
    try {
        // The first argument after the script becomes $0, which is how the file name reaches the
        // shell without being quoted into the script. exec keeps the process id, so the number
        // written is that of the sleep.
        Subprocess::run(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 60"), pidFile},
            std::nullopt, 0.5);
        FAIL() << "no time-out";
    } catch (const TimeoutError& error) {
        EXPECT_EQ(error.seconds(), 0.5);
        EXPECT_STREQ(error.what(), "The operation timed out after 0 seconds.");
    }
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and merely asks whether the process exists. A killed child that
    // has not been waited for would still be found, so ESRCH requires that it was both killed and
    // reaped before the exception got here.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(Subprocess, EnvironmentEntriesAreAddedToTheInheritedOne) {
    // Set in this process so that the child can inherit it. The output "kept 1" needs both: the
    // inherited variable and the one passed in the call, which shows that the extra entries do not
    // replace the environment.
    qputenv("ZETO_SUBPROCESS_INHERITED", "kept");
    const auto result =
        Subprocess::run(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("echo \"$ZETO_SUBPROCESS_INHERITED $OMP_THREAD_LIMIT\"")},
                        std::nullopt, 30.0, {QStringLiteral("OMP_THREAD_LIMIT=1")});
    EXPECT_EQ(result.standardOutput, QByteArray("kept 1\n"));
    qunsetenv("ZETO_SUBPROCESS_INHERITED");
}

TEST(Subprocess, FinishingWithinTheTimeOutIsNormal) {
    const auto result =
        Subprocess::run(QStringLiteral("/bin/echo"), {QStringLiteral("hi")}, std::nullopt, 30.0);
    EXPECT_EQ(result.standardOutput, QByteArray("hi\n"));
}

TEST(TimeoutError, DescriptionGivesWholeSeconds) {
    // The text cuts the fraction off and does not round: 2.9 reads as 2 and 0.05 as 0.
    const std::vector<std::pair<double, const char*>> cases = {
        {20, "The operation timed out after 20 seconds."},
        {2.9, "The operation timed out after 2 seconds."},
        {0.05, "The operation timed out after 0 seconds."},
        {60, "The operation timed out after 60 seconds."},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(TimeoutError(seconds).description(), QString::fromUtf8(text));
        EXPECT_STREQ(TimeoutError(seconds).what(), text);
    }
    EXPECT_EQ(TimeoutError(12), TimeoutError(12));
    // Equality looks at the exact seconds, although both of these would read as 12 in the text.
    EXPECT_FALSE(TimeoutError(12) == TimeoutError(12.5));
}

TEST(Subprocess, AStreamedOutputComesInOrderAndCanBeStopped) {
    QByteArray seen;
    // How the output is cut into pieces is up to the runner, so the test compares the joined
    // pieces. The numbers come to 108894 bytes, more than a default 64 KiB Linux pipe holds. The
    // Result keeps no copy of what went to the reader.
    const Subprocess::Result whole = Subprocess::stream(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("seq 1 20000; exit 4")},
        60, [&](const QByteArray& piece) {
            seen += piece;
            return true;
        });
    EXPECT_EQ(whole.status, 4);
    EXPECT_TRUE(whole.standardOutput.isEmpty());
    QByteArray expected;
    for (int i = 1; i <= 20000; ++i) expected += QByteArray::number(i) + '\n';
    EXPECT_EQ(seen, expected);

    // An endless writer stops when told, and an error of the reader comes out once it has gone.
    qint64 taken = 0;
    // Returning false is a normal way to finish: stream returns a Result and does not throw. yes
    // would never exit by itself, so it is reported as ended by a signal.
    const Subprocess::Result stopped =
        Subprocess::stream(QStringLiteral("/usr/bin/yes"), {}, 60, [&](const QByteArray& piece) {
            taken += piece.size();
            return taken < (1 << 20);
        });
    EXPECT_TRUE(stopped.signalled);
    EXPECT_THROW(
        Subprocess::stream(QStringLiteral("/usr/bin/yes"), {}, 60,
                           [](const QByteArray&) -> bool { throw std::out_of_range("enough"); }),
        std::out_of_range);
}

TEST(Subprocess, AProgramHasASessionOfItsOwnAndNoTerminalToPromptOn) {
    // Field 6 of the shell's own stat line is its session; a session leader's is its process id.
    const Subprocess::Result run = shell(
        "read -r pid name state ppid group session rest < /proc/self/stat; "
        "[ \"$session\" = \"$$\" ] && echo leader; "
        "{ : < /dev/tty; } 2>/dev/null && echo terminal; exit 0");
    EXPECT_EQ(run.standardOutput, QByteArray("leader\n"));
}

// Run alone as a child below: abandoning is for the rest of the process.
TEST(Subprocess, DISABLED_AbandonedRunsEndAtOnce) {
    bool started = false;
    try {
        // The reader calls abandonAll once the first output has arrived, which guarantees that the
        // program is running at that moment. The run should then leave by exception, long before
        // its 60 second sleep or 120 second limit.
        Subprocess::stream(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("echo started; exec sleep 60")},
                           120, [&](const QByteArray&) {
                               started = true;
                               Subprocess::abandonAll();
                               return true;
                           });
        std::puts("not abandoned");
    } catch (const SubprocessAbandonedError&) {
        std::puts(started ? "abandoned" : "abandoned before it started");
    }
    try {
        // A harmless program, started after the abandoning, shows that the refusal also covers new
        // runs.
        shell("exit 0");
        std::puts("ran after");
    } catch (const SubprocessAbandonedError&) {
        std::puts("refused after");
    }
}

// Run alone as a child below: its thread ends while its program runs.
TEST(Subprocess, DISABLED_ProgramOfAThreadThatEnds) {
    Subprocess::stream(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("echo $$; exec sleep 60")}, 120,
                       [](const QByteArray& piece) {
                           std::printf("%s", piece.constData());
                           // _Exit does not flush stdio buffers, so without this line the process
                           // id could be lost. It also skips destructors and exit handlers, so no
                           // cleanup code in this process gets a chance to end the sleeping
                           // program.
                           std::fflush(stdout);
                           std::_Exit(0);
                           return true;
                       });
}

// Runs one disabled test in a fresh process of this same binary. The name is given without its
// DISABLED_ prefix, and the extra flag is needed because GoogleTest skips such tests even when the
// filter selects them.
Subprocess::Result childTest(const char* name) {
    return Subprocess::run(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=Subprocess.DISABLED_") + QLatin1String(name)},
        std::nullopt, 120.0);
}

TEST(Subprocess, QuittingEndsWhatIsRunningAndRefusesMore) {
    const Subprocess::Result child = childTest("AbandonedRunsEndAtOnce");
    // Looked for as a part of the output because GoogleTest writes its own report to the same
    // stream.
    EXPECT_TRUE(child.standardOutput.contains("abandoned\nrefused after\n"))
        << child.standardOutput.toStdString();
}

TEST(Subprocess, NothingStartedOutlivesUs) {
    const Subprocess::Result child = childTest("ProgramOfAThreadThatEnds");
    const QByteArray pid = child.standardOutput.split('\n').value(0).trimmed();
    ASSERT_FALSE(pid.isEmpty()) << child.standardOutput.toStdString();
    // Gone, or at most a zombie waiting for whoever adopted it.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            QFile status(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(pid)));
            return !status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ");
        },
        10000));
}
