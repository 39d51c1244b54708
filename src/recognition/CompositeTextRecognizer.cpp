/*
 * Chains two recognisers behind one interface. A read goes to `primary` first, and `fallback` gets
 * the same capture when that read throws or returns an empty string. Whatever `fallback` returns
 * or throws reaches the caller unchanged.
 */
#include "recognition/CompositeTextRecognizer.h"

#include "platform/log/Log.h"
#include "recognition/OCRError.h"
#include "speech/CloudFailureDescribing.h"

namespace zeto {

QString chainedEngineName(const TextRecognizing& first, const TextRecognizing& second) {
    return first.engineName() + QStringLiteral(u" → ") + second.engineName();
}

// `error` must hold an exception, as rethrowing a null pointer is undefined. The rethrow is what
// lets the handlers below pick the text by type; the first that matches wins, so the specific
// types stand before `std::exception`.
QString recognitionErrorDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OCRError& e) {
        return e.errorDescription();
    } catch (const CaptureError& e) {
        return e.localizedDescription();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

QString CompositeTextRecognizer::engineName() const {
    return chainedEngineName(*primary, *fallback);
}

RecognizedText CompositeTextRecognizer::recognize(const CaptureResult& capture) {
    RecognizedText first;
    try {
        first = primary->recognize(capture);
    } catch (...) {
        qCCritical(log::ocr()).noquote()
            << QStringLiteral("Primary OCR (%1) failed: %2; falling back")
                   .arg(primary->engineName(),
                        recognitionErrorDescription(std::current_exception()));
        return fallback->recognize(capture);
    }
    // Only the string decides.
    if (!first.string.isEmpty())
        return first;
    qCInfo(log::ocr()).noquote() << QStringLiteral("Primary OCR found no text; trying fallback ") +
                                        fallback->engineName();
    return fallback->recognize(capture);
}

}  // namespace zeto
