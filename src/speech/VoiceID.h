#pragma once
#include <QHash>
#include <QString>

#include <functional>

namespace zeto {

// The identifier of a voice: a platform voice for the on-device engine, a roster name for cloud
// voices.
struct VoiceID {
    QString identifier;

    bool operator==(const VoiceID&) const = default;
};

inline size_t qHash(const VoiceID& voice, size_t seed = 0) {
    return qHash(voice.identifier, seed);
}

}  // namespace zeto

template <>
struct std::hash<zeto::VoiceID> {
    size_t operator()(const zeto::VoiceID& voice) const noexcept { return qHash(voice.identifier); }
};
