/*
 * Reads with `primary` and turns to `local` when a network-bound `primary` is known to be offline
 * or when its read throws. A cancelled read ends there instead, and an empty result is returned as
 * it is.
 */
#include "recognition/FallbackTextRecognizer.h"

#include "platform/log/Log.h"
#include "recognition/CompositeTextRecognizer.h"
#include "recognition/NetworkBoundRecognizer.h"
#include "speech/CancellationError.h"

namespace zeto {

QString FallbackTextRecognizer::engineName() const {
    return chainedEngineName(*primary, *local);
}

RecognizedText FallbackTextRecognizer::recognize(const CaptureResult& capture) {
    const bool networkBound = dynamic_cast<NetworkBoundRecognizer*>(primary.get()) != nullptr;
    // Without a `connectivity` object the primary is tried. This skip does not call `onFallback`.
    if (networkBound && connectivity && !connectivity->isOnline())
        return local->recognize(capture);
    try {
        return primary->recognize(capture);
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qCCritical(log::ocr()).noquote()
            << QStringLiteral("Primary OCR (%1) failed: %2; using local engine")
                   .arg(primary->engineName(), recognitionErrorDescription(error));
        // Runs before the local read, on the calling thread: an exception thrown here would keep
        // that read from starting.
        if (onFallback)
            onFallback(error);
    }
    return local->recognize(capture);
}

}  // namespace zeto
