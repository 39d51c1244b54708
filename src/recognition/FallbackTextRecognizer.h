#pragma once
#include <exception>
#include <functional>
#include <memory>

#include "reading/ScreenCapturing.h"
#include "speech/ConnectivityProviding.h"

namespace zeto {

// The preferred (usually hosted) recogniser, and the local one when it is skipped for being
// offline or fails; `onFallback` hears of each failure that sent a read to the local one.
class FallbackTextRecognizer : public TextRecognizing {
public:
    using FallbackHandler = std::function<void(const std::exception_ptr& error)>;

    FallbackTextRecognizer(std::shared_ptr<TextRecognizing> primary,
                           std::shared_ptr<TextRecognizing> local,
                           std::shared_ptr<ConnectivityProviding> connectivity,
                           FallbackHandler onFallback = {})
        : primary(std::move(primary)),
          local(std::move(local)),
          connectivity(std::move(connectivity)),
          onFallback(std::move(onFallback)) {}

    QString engineName() const override;
    RecognizedText recognize(const CaptureResult& capture) override;
    // The local one is loaded only when the preferred one fails.
    void prepare() override { primary->prepare(); }

    const std::shared_ptr<TextRecognizing> primary;
    const std::shared_ptr<TextRecognizing> local;
    const std::shared_ptr<ConnectivityProviding> connectivity;
    const FallbackHandler onFallback;
};

}  // namespace zeto
