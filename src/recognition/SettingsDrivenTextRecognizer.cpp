/*
 * Each call reads the setting once and builds the fallback wrapper anew; an empty factory, or one
 * that returns null, leaves the local recogniser alone.
 */
#include "recognition/SettingsDrivenTextRecognizer.h"

namespace zeto {

std::shared_ptr<TextRecognizing> SettingsDrivenTextRecognizer::makeRecognizer() const {
    if (settingsProvider().ocrEngine == OCREngineKind::cloudPremium && makeHostedOCR)
        if (std::shared_ptr<NetworkBoundRecognizer> hosted = makeHostedOCR())
            return std::make_shared<FallbackTextRecognizer>(
                hosted, local, std::make_shared<AlwaysOnlineConnectivity>(), onCloudFallback);
    return local;
}

}  // namespace zeto
