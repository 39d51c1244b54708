#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "speech/PremiumVoiceCatalog.h"
#include "speech/ProxyTTSClient.h"

namespace zeto {

// `--render-voice-samples FOLDER`: one MP3 of a mixed Hebrew and English sentence per cloud
// voice, spoken by the proxy through the user's saved sign-in.
extern const QString voiceSampleSentence;

using VoiceSampleList = QList<std::pair<ProxyTTSTier, PremiumVoiceCatalog::Voice>>;

struct VoiceSampleResult {
    int rendered = 0;
    QStringList failures;  // one per failed voice, in voice order
};

// The medium voices in catalog order, then the best ones.
VoiceSampleList voiceSampleVoices();
// Requests the voices one after another and writes "<id>.mp3" for each answer that holds MP3
// frames; every request ends with the client's own time-out.
VoiceSampleResult renderVoiceSampleFiles(const VoiceSampleList& voices,
                                         const ProxyTTSClient& client, const QString& folder);
// Prints the run and returns its exit status: 1 when the folder cannot be made or any voice failed.
int renderVoiceSamplesWith(const QString& folder, const VoiceSampleList& voices,
                           const ProxyTTSClient& client);
[[noreturn]] void renderVoiceSamples(const QString& folder);

}  // namespace zeto
