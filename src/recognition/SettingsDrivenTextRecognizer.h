#pragma once
#include <functional>
#include <memory>

#include "foundation/AppSettings.h"
#include "recognition/FallbackTextRecognizer.h"
#include "recognition/NetworkBoundRecognizer.h"

namespace zeto {

// Chooses at every call, from the settings, between the local recogniser and the hosted one in
// front of it; a change of setting or account applies from the next read.
class SettingsDrivenTextRecognizer : public TextRecognizing {
public:
    using HostedFactory = std::function<std::shared_ptr<NetworkBoundRecognizer>()>;

    SettingsDrivenTextRecognizer(std::shared_ptr<TextRecognizing> local,
                                 std::function<AppSettings()> settingsProvider,
                                 HostedFactory makeHostedOCR = {},
                                 FallbackTextRecognizer::FallbackHandler onCloudFallback = {})
        : local(std::move(local)),
          settingsProvider(std::move(settingsProvider)),
          makeHostedOCR(std::move(makeHostedOCR)),
          onCloudFallback(std::move(onCloudFallback)) {}

    std::shared_ptr<TextRecognizing> makeRecognizer() const;
    QString engineName() const override { return makeRecognizer()->engineName(); }
    RecognizedText recognize(const CaptureResult& capture) override {
        return makeRecognizer()->recognize(capture);
    }
    void prepare() override { makeRecognizer()->prepare(); }

    const std::shared_ptr<TextRecognizing> local;
    const std::function<AppSettings()> settingsProvider;
    const HostedFactory makeHostedOCR;
    const FallbackTextRecognizer::FallbackHandler onCloudFallback;
};

}  // namespace zeto
