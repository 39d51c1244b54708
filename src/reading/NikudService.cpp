/*
 * Sends the Hebrew segments of a text through the client and passes the rest unchanged, falling
 * back to the whole input on failure.
 */
#include "reading/NikudService.h"

#include "platform/log/Log.h"
#include "reading/NikudError.h"
#include "reading/NikudSegmenter.h"
#include "reading/TextWords.h"

namespace zeto {

NikudService::NikudService(std::shared_ptr<NikudVocalizing> client,
                           std::function<AppSettings()> settingsProvider)
    : client_(std::move(client)), settingsProvider_(std::move(settingsProvider)) {}

// Settings are fetched at each call, so a switch applies to the next text; without a provider the
// feature is off.
bool NikudService::isEnabled() const {
    return settingsProvider_ && settingsProvider_().nikudEnabled;
}

bool NikudService::applies(const QString& text) const {
    return isEnabled() && textwords::containsHebrew(text);
}

QString NikudService::vocalize(const QString& text) const {
    if (!isEnabled() || !textwords::containsHebrew(text))
        return text;
    QString out;
    try {
        // Each Hebrew segment is a separate blocking client call, made in text order.
        for (const NikudSegmenter::Segment& s : NikudSegmenter::segments(text))
            out += s.isHebrew ? client_->vocalize(s.text) : s.text;
    } catch (const NikudError& e) {
        qCCritical(log::tts(), "nikud: vocalization failed, reading unvocalized — %s",
                   qUtf8Printable(e.localizedDescription()));
        // Segments already vocalised are discarded, so the result is never half pointed.
        return text;
    } catch (const std::exception& e) {
        qCCritical(log::tts(), "nikud: vocalization failed, reading unvocalized — %s", e.what());
        return text;
    }
    return out;
}

}  // namespace zeto
