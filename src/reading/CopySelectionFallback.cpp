#include "reading/CopySelectionFallback.h"

#include <QTimer>

#include "platform/log/Log.h"

namespace zeto {

struct CopySelectionFallback::Poll {
    quint64 startCount = 0;
    x11::ClipboardSnapshot snapshot;
    int remaining = kPolls;
    std::function<void(std::optional<QString>)> completion;
};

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
    poll->completion = std::move(completion);
    // Ctrl+C in a terminal interrupts the user's program: never send it there.
    const x11::FrontWindow window = front_ ? front_->frontWindow() : x11::FrontWindow{};
    if (x11::isTerminalEmulator(window)) {
        qCInfo(log::highlight(), "⌘C: not sent, the front window is a terminal (%s)",
               qUtf8Printable(window.wmClass));
        poll->completion(std::nullopt);
        return;
    }
    waitForRelease(poll, 0);
}

void CopySelectionFallback::waitForRelease(std::shared_ptr<Poll> poll, int waitedMs) {
    // While the hot key's chord is held the synthetic chord would be swallowed or altered.
    if (keys_->anyKeyHeld()) {
        if (waitedMs >= kReleaseWaitMs) {
            qCInfo(log::highlight(), "⌘C: keys still held, nothing copied");
            poll->completion(std::nullopt);
            return;
        }
        QTimer::singleShot(kReleasePollMs, this, [this, poll, waitedMs] {
            waitForRelease(poll, waitedMs + kReleasePollMs);
        });
        return;
    }
    sendAndCheck(poll);
}

void CopySelectionFallback::sendAndCheck(std::shared_ptr<Poll> poll) {
    poll->startCount = clipboard_->changeCount();
    poll->snapshot = clipboard_->snapshot();
    keys_->sendCopyKeystroke();
    if (clipboard_->changeCount() != poll->startCount) {
        poll->remaining = kPolls;
        copied(poll);
        return;
    }
    poll->remaining = kPolls - 1;
    QTimer::singleShot(kPollIntervalMs, this, [this, poll] { check(poll); });
}

void CopySelectionFallback::check(std::shared_ptr<Poll> poll) {
    if (clipboard_->changeCount() != poll->startCount) {
        copied(poll);
        return;
    }
    if (poll->remaining < 1) {
        qCInfo(log::highlight(), "⌘C: nothing copied within the timeout");
        poll->completion(std::nullopt);
        return;
    }
    poll->remaining -= 1;
    QTimer::singleShot(kPollIntervalMs, this, [this, poll] { check(poll); });
}

void CopySelectionFallback::copied(std::shared_ptr<Poll> poll) {
    const std::optional<QString> text = clipboard_->text();
    clipboard_->restore(poll->snapshot);
    qCInfo(log::highlight(), "⌘C copied the selection (%ld polls left)", long(poll->remaining));
    poll->completion(text);
}

}  // namespace zeto
