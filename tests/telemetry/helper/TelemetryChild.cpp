// crash FOLDER segv|abort|fpe|overflow|together: installs the fatal-signal handler over FOLDER,
// then dies that way (overflow: a worker thread's stack overflows; together: two threads fault at
// the same moment).
// spool FILE: appends events to a spool at FILE forever, printing "write N" after each change.
#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "BuildSettings.h"
#include "platform/crash/FatalSignalHandler.h"
#include "telemetry/TelemetryQueue.h"

// The sanitizers' own fault handler would speak first; the handler under test must.
extern "C" const char* __asan_default_options() {
    // Nor its own signal stacks: a thread overflowing its stack must find ours.
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:detect_leaks=0:"
           "use_sigaltstack=0";
}

namespace {

// A real fault at an address nothing maps.
void fault() {
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

// Deeper and deeper until the stack ends; the frame is kept large so that it ends soon.
int recurse(int depth) {
    volatile char frame[4096];
    frame[0] = char(depth);
    return recurse(depth + 1) + frame[0];
}

[[noreturn]] void crash(const char* how) {
    if (std::strcmp(how, "abort") == 0)
        std::abort();
    if (std::strcmp(how, "fpe") == 0)
        std::raise(SIGFPE);
    if (std::strcmp(how, "overflow") == 0) {
        std::thread([] { recurse(0); }).join();
        std::abort();
    }
    if (std::strcmp(how, "together") == 0) {
        // Both threads fault as soon as both are ready: within microseconds of each other.
        std::atomic<int> ready{0};
        const auto both = [&ready] {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            fault();
        };
        std::thread first(both);
        std::thread second(both);
        first.join();
        second.join();
        std::abort();
    }
    fault();
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    QCoreApplication app(argc, argv);
    if (std::strcmp(argv[1], "crash") == 0) {
        if (!zeto::installFatalSignalHandler(QString::fromLocal8Bit(argv[2]), "ZetoReader",
                                             zeto::build::bundleIdentifier))
            return 3;
        crash(argc > 3 ? argv[3] : "segv");
    }
    if (std::strcmp(argv[1], "spool") == 0) {
        zeto::TelemetryQueue queue(QString::fromLocal8Bit(argv[2]));
        for (long n = 1;; ++n) {
            zeto::TelemetryEvent event{zeto::newTelemetryID(),
                                       QStringLiteral("read_started"),
                                       zeto::telemetryNow(),
                                       {{QStringLiteral("kind"), QStringLiteral("region")}},
                                       std::nullopt};
            queue.mutate([&](zeto::TelemetrySpool& spool) { spool.appendEvents({event}); });
            queue.writes().sync();
            std::printf("write %ld\n", n);
            std::fflush(stdout);
        }
    }
    return 2;
}
