#include "reading/CopySelectionFallback.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/log/Log.h"

namespace zeto {

namespace {

// One copy in flight. It holds what it uses, so it ends (and puts the clipboard back) even when
// the fallback that started it is gone.
struct Poll {
    std::shared_ptr<x11::Clipboard> clipboard;
    std::shared_ptr<x11::KeySynthesizer> keys;
    quint64 startCount = 0;
    // Nothing when the clipboard could not be read whole: then it is not put back.
    std::optional<x11::ClipboardSnapshot> snapshot;
    int remaining = CopySelectionFallback::kPolls;
    std::function<void(std::optional<QString>)> completion;
};
using PollPtr = std::shared_ptr<Poll>;

void check(PollPtr poll);

void copied(const PollPtr& poll) {
    const std::optional<QString> text = poll->clipboard->text();
    if (poll->snapshot)
        poll->clipboard->restore(*poll->snapshot);
    else
        qCInfo(log::highlight(), "⌘C: the clipboard could not be saved, so it keeps the copy");
    qCInfo(log::highlight(), "⌘C copied the selection (%ld polls left)", long(poll->remaining));
    poll->completion(text);
}

void later(int ms, std::function<void()> step) {
    QTimer::singleShot(ms, QCoreApplication::instance(), std::move(step));
}

void check(PollPtr poll) {
    if (poll->clipboard->changeCount() != poll->startCount) {
        copied(poll);
        return;
    }
    if (poll->remaining < 1) {
        qCInfo(log::highlight(), "⌘C: nothing copied within the timeout");
        poll->completion(std::nullopt);
        return;
    }
    poll->remaining -= 1;
    later(CopySelectionFallback::kPollIntervalMs, [poll] { check(poll); });
}

void sendAndCheck(const PollPtr& poll) {
    poll->startCount = poll->clipboard->changeCount();
    poll->snapshot = poll->clipboard->snapshot();
    poll->keys->sendCopyKeystroke();
    if (poll->clipboard->changeCount() != poll->startCount) {
        poll->remaining = CopySelectionFallback::kPolls;
        copied(poll);
        return;
    }
    poll->remaining = CopySelectionFallback::kPolls - 1;
    later(CopySelectionFallback::kPollIntervalMs, [poll] { check(poll); });
}

void waitForRelease(PollPtr poll, int waitedMs) {
    // While the hot key's chord is held the synthetic chord would be swallowed or altered.
    if (poll->keys->anyKeyHeld()) {
        if (waitedMs >= CopySelectionFallback::kReleaseWaitMs) {
            qCInfo(log::highlight(), "⌘C: keys still held, nothing copied");
            poll->completion(std::nullopt);
            return;
        }
        later(CopySelectionFallback::kReleasePollMs, [poll, waitedMs] {
            waitForRelease(poll, waitedMs + CopySelectionFallback::kReleasePollMs);
        });
        return;
    }
    sendAndCheck(poll);
}

}  // namespace

CopySelectionFallback::CopySelectionFallback(std::shared_ptr<x11::Clipboard> clipboard,
                                             std::shared_ptr<x11::KeySynthesizer> keys,
                                             std::shared_ptr<x11::FrontApplication> front,
                                             QObject* parent)
    : QObject(parent),
      clipboard_(std::move(clipboard)),
      keys_(std::move(keys)),
      front_(std::move(front)) {}

void CopySelectionFallback::copySelectionWithCommandC(
    std::function<void(std::optional<QString>)> completion) {
    auto poll = std::make_shared<Poll>();
    poll->clipboard = clipboard_;
    poll->keys = keys_;
    poll->completion = std::move(completion);
    // Ctrl+C in a terminal interrupts the user's program: never send it there, nor to a window
    // that cannot be told apart from one (no window, or one without WM_CLASS).
    const x11::FrontWindow window = front_ ? front_->frontWindow() : x11::FrontWindow{};
    if (!window.isValid() || (window.wmClass.isEmpty() && window.wmInstance.isEmpty())) {
        qCInfo(log::highlight(), "⌘C: not sent, the front window has no WM_CLASS");
        poll->completion(std::nullopt);
        return;
    }
    if (x11::isTerminalEmulator(window)) {
        qCInfo(log::highlight(), "⌘C: not sent, the front window is a terminal (%s)",
               qUtf8Printable(window.wmClass));
        poll->completion(std::nullopt);
        return;
    }
    waitForRelease(poll, 0);
}

}  // namespace zeto
