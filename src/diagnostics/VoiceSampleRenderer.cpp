/*
 * Asks the speech proxy for one sample sentence in each catalog voice and saves every usable
 * answer as an MP3 file. The outermost function builds the network, session and client. The next
 * one prepares the folder, prints the summary and chooses the exit status, while the innermost
 * goes through the voices one by one. A proxy error, an unusable answer or a failed write is
 * recorded for its voice, and the loop moves on.
 */
#include "diagnostics/VoiceSampleRenderer.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>

#include "account/CloudSessionService.h"
#include "account/SupabaseAuthClient.h"
#include "foundation/SecretStore.h"
#include "foundation/ServiceEndpoints.h"
#include "audiobooks/MP3FrameScanner.h"
#include "diagnostics/ConsoleOutput.h"
#include "platform/http/HttpTransport.h"
#include "speech/ProxyStreamingTransport.h"

namespace zeto {

const QString voiceSampleSentence = QStringLiteral(u"שלום. Hello. כך ZetoReader מקריא טקסט מעורב.");

namespace {

QString tierWord(ProxyTTSTier tier) {
    return tier == ProxyTTSTier::best ? QStringLiteral("best") : QStringLiteral("medium");
}

// An answer counts as audio only if the scanner finds at least one frame. Empty data is rejected
// first, without a scan.
bool holdsMP3Frames(const QByteArray& data) {
    return !data.isEmpty() && !MP3FrameScanner::audioFrames(
                                   reinterpret_cast<const uint8_t*>(data.constData()), data.size())
                                   .frames.isEmpty();
}

}  // namespace

VoiceSampleList voiceSampleVoices() {
    VoiceSampleList list;
    // This order of tiers fixes the order of requests, printed lines and failures.
    for (ProxyTTSTier tier : {ProxyTTSTier::medium, ProxyTTSTier::best})
        for (const PremiumVoiceCatalog::Voice& voice : PremiumVoiceCatalog::voices(tier))
            list.append({tier, voice});
    return list;
}

VoiceSampleResult renderVoiceSampleFiles(const VoiceSampleList& voices,
                                         const ProxyTTSClient& client, const QString& folder) {
    VoiceSampleResult result;
    for (const auto& [tier, voice] : voices) {
        // The parts of the pair are captured by name because a structured binding is not reliably
        // covered by a default capture before C++20. Both are used within the same turn of the
        // loop, so the reference stays valid.
        auto fail = [&, tier = tier, &voice = voice](const QString& why) {
            result.failures.append(voice.name + QStringLiteral(" (") + voice.id +
                                   QStringLiteral("): ") + why);
            printLine(QStringLiteral(u"   ✗ ") + voice.name + QStringLiteral(" (") +
                      tierWord(tier) + QStringLiteral(u") — ") + why);
        };
        QByteArray mp3;
        try {
            mp3 = client.synthesize(voiceSampleSentence, tier, voice.id).mp3;
        } catch (const ProxyTTSClient::ProxyTTSError& error) {
            fail(error.localizedDescription());
            continue;
        }
        // A proxy that answers with something else (an error page, an empty body) made no sample.
        if (!holdsMP3Frames(mp3)) {
            fail(QStringLiteral("the answer is not MP3 audio (%1 bytes)").arg(mp3.size()));
            continue;
        }
        const QString name = voice.id + QStringLiteral(".mp3");
        QSaveFile file(folder + QLatin1Char('/') + name);
        // QSaveFile replaces the target only on commit, so a failed open or short write leaves an
        // earlier sample as it was. The tests run in order, and commit is reached only after every
        // byte was accepted.
        if (!file.open(QIODevice::WriteOnly) || file.write(mp3) != mp3.size() || !file.commit()) {
            fail(file.errorString());
            continue;
        }
        // Counted only after the commit, so rendered and failures together add up to the number of
        // voices.
        ++result.rendered;
        printLine(QStringLiteral(u"   ✓ ") + voice.name + QStringLiteral(" (") + tierWord(tier) +
                  QStringLiteral(u") → ") + name + QLatin1Char(' ') + QString::number(mp3.size()) +
                  QStringLiteral(" bytes"));
    }
    return result;
}

int renderVoiceSamplesWith(const QString& folder, const VoiceSampleList& voices,
                           const ProxyTTSClient& client) {
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        printLine(QStringLiteral("Cannot create the folder ") + folder);
        return 1;
    }
    printLine(QStringLiteral(u"── Rendering ") + QString::number(voices.size()) +
              QStringLiteral(u" voice sample(s) → ") + QDir(folder).absolutePath());
    printLine(QStringLiteral("   sentence: ") + voiceSampleSentence);
    // The requests run on the transport's own network thread, so this thread may wait on them.
    const VoiceSampleResult result = renderVoiceSampleFiles(voices, client, folder);
    printLine(QLatin1Char('\n') +
              (result.failures.isEmpty() ? QStringLiteral(u"✓") : QStringLiteral(u"✗")) +
              QLatin1Char(' ') + QString::number(result.rendered) + QLatin1Char('/') +
              QString::number(voices.size()) + QStringLiteral(" rendered"));
    for (const QString& failure : result.failures) printLine(QStringLiteral("   ") + failure);
    // One failed voice is enough for status 1: with 2 of 3 rendered, the summary reads 2/3 and the
    // failure is listed below it. An empty voice list gives 0/0 and status 0.
    return result.failures.isEmpty() ? 0 : 1;
}

void renderVoiceSamples(const QString& folder) {
    auto network = makeNetworkHttpTransport();
    // Sign-in and speech requests share one transport.
    auto session = std::make_shared<CloudSessionService>(
        SupabaseAuthClient{authBackendBaseURL(), authBackendAPIKey(), network},
        std::make_shared<KeychainSecretStore>());
    // The closure shares ownership of the session, keeping it alive as long as the client may ask
    // for a token. The token is fetched when the client calls it, not stored here.
    ProxyTTSClient client{proxyBaseURL(), [session] { return session->validAccessToken(); },
                          network, std::make_shared<ProxyStreamingTransport>()};
    const int status = renderVoiceSamplesWith(folder, voiceSampleVoices(), client);
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace zeto
