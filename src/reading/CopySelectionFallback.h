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

    // Returns at once; `completion` runs exactly once on the main thread, also when this object
    // goes away before the copy was found (the clipboard is still put back).
    void copySelectionWithCommandC(std::function<void(std::optional<QString>)> completion);

private:
    std::shared_ptr<x11::Clipboard> clipboard_;
    std::shared_ptr<x11::KeySynthesizer> keys_;
    std::shared_ptr<x11::FrontApplication> front_;
};

}  // namespace zeto
