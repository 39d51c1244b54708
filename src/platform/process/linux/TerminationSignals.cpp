/*
 * Carries a signal out of its handler into the event loop through a pipe. The handler writes the
 * signal number as one byte, the notifier wakes on the read end, and the callback then runs as
 * ordinary code. The write end is a global shared with the handler, so it is set before the
 * handlers go in and cleared after they come out.
 */
#include "platform/process/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <csignal>

#include "platform/log/Log.h"

namespace zeto {
namespace {

// The write end, for the handler: the only thing it may touch is a file descriptor.
volatile std::sig_atomic_t signalWriteEnd = -1;

void onSignal(int signal) {
    // The handler can interrupt code that is about to read errno, and write() may change it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (signalWriteEnd >= 0) [[maybe_unused]]
        const auto n = ::write(signalWriteEnd, &byte, 1);
    errno = saved;
}

constexpr std::array<int, 2> kSignals{SIGTERM, SIGINT};

}  // namespace

struct TerminationSignals::State {
    int fds[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr;
    struct sigaction previous[kSignals.size()] = {};
};

TerminationSignals::TerminationSignals(std::function<void(int)> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), d(std::make_unique<State>()) {
    // Non-blocking on both ends: a full pipe cannot hang the handler, and the draining loop below
    // stops when the pipe is empty.
    if (::pipe2(d->fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(log::app(), "Termination signals: no pipe (errno %d); SIGTERM ends at once.",
                  errno);
        return;
    }
    signalWriteEnd = d->fds[1];
    d->notifier = new QSocketNotifier(d->fds[0], QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        // Reads all waiting bytes but reports the last one only: SIGTERM followed by SIGINT gives
        // one call, with SIGINT.
        int last = 0;
        while (::read(d->fds[0], &byte, 1) == 1) last = byte;
        if (last != 0 && handler_)
            handler_(last);
    });
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, &d->previous[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    // Still -1 when the pipe could not be made; then no handler was installed and there is nothing
    // to undo.
    if (d->fds[0] >= 0) {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &d->previous[i], nullptr);
        signalWriteEnd = -1;
        // The notifier goes before the descriptor it watches is closed.
        delete d->notifier;
        ::close(d->fds[0]);
        ::close(d->fds[1]);
    }
}

}  // namespace zeto
