#pragma once
#include <memory>

#include "reading/ScreenCapturing.h"

namespace zeto {

// The first recogniser, and the second when the first fails or finds no text.
class CompositeTextRecognizer : public TextRecognizing {
public:
    CompositeTextRecognizer(std::shared_ptr<TextRecognizing> primary,
                            std::shared_ptr<TextRecognizing> fallback)
        : primary(std::move(primary)), fallback(std::move(fallback)) {}

    QString engineName() const override;
    RecognizedText recognize(const CaptureResult& capture) override;
    void prepare() override { primary->prepare(); }

    const std::shared_ptr<TextRecognizing> primary;
    const std::shared_ptr<TextRecognizing> fallback;
};

// The engine names of a chain, first to last.
QString chainedEngineName(const TextRecognizing& first, const TextRecognizing& second);

// The localised description of a recogniser's error.
QString recognitionErrorDescription(const std::exception_ptr& error);

}  // namespace zeto
