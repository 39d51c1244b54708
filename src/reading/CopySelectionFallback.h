#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/x11/Clipboard.h"
#include "platform/x11/FrontApplication.h"
#include "platform/x11/KeySynthesizer.h"

namespace zeto {

// Copies the front application's selection with a synthetic Copy chord, takes the copied text
// and puts the clipboard back as it was.
class CopySelectionFallback : public QObject {
    Q_OBJECT
public:
    static constexpr int kPolls = 15;
    static constexpr int kPollIntervalMs = 20;
    // How long held keys (the hot key's chord) may delay the keystroke.
    static constexpr int kReleaseWaitMs = 1000;
    static constexpr int kReleasePollMs = 10;

    CopySelectionFallback(std::shared_ptr<x11::Clipboard> clipboard,
                          std::shared_ptr<x11::KeySynthesizer> keys,
                          std::shared_ptr<x11::FrontApplication> front, QObject* parent = nullptr);

    // Returns at once; `completion` runs exactly once on the main thread.
    void copySelectionWithCommandC(std::function<void(std::optional<QString>)> completion);

private:
    struct Poll;
    void waitForRelease(std::shared_ptr<Poll> poll, int waitedMs);
    void sendAndCheck(std::shared_ptr<Poll> poll);
    void check(std::shared_ptr<Poll> poll);
    void copied(std::shared_ptr<Poll> poll);

    std::shared_ptr<x11::Clipboard> clipboard_;
    std::shared_ptr<x11::KeySynthesizer> keys_;
    std::shared_ptr<x11::FrontApplication> front_;
};

}  // namespace zeto
