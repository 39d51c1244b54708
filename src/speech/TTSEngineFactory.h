#pragma once
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/AppSettings.h"
#include "foundation/ServiceEndpoints.h"
#include "platform/audio/AudioOutput.h"
#include "speech/CloudTTSDependencies.h"
#include "speech/OfflineAudioRendering.h"
#include "speech/ProxyTTSEngine.h"
#include "speech/TTSEngineRegistry.h"

namespace zeto {

using SettingsProvider = std::function<AppSettings()>;

// The on-device engine, and with dependencies one proxy engine per cloud tier sharing one client.
std::shared_ptr<TTSEngineRegistry> makeTTSEngineRegistry(
    const SettingsProvider& settingsProvider, const std::optional<CloudTTSDependencies>& cloud,
    const QUrl& proxy = proxyBaseURL(), AudioOutputKind output = AudioOutputKind::automatic);

// A stand-alone cloud engine of the kind for rendering documents; none for the on-device kind or
// without dependencies.
std::shared_ptr<ProxyTTSEngine> makeCloudVoiceEngine(
    TTSEngineKind kind, const SettingsProvider& settingsProvider,
    const std::optional<CloudTTSDependencies>& cloud, const QUrl& proxy = proxyBaseURL());

// The proxy engines' voice rule: the settings' choice for the tier through the roster.
QString settingsVoice(const AppSettings& settings, ProxyTTSTier tier, TextScript script);

// A client over a new network session and streaming transport.
ProxyTTSClient makeProxyTTSClient(const QUrl& baseURL, ProxyTTSClient::TokenProvider tokens);

}  // namespace zeto
