#pragma once

namespace zeto {

// What the pickers and the player say about a voice.
struct VoicePersona {
    enum class Gender { female, male, unspecified };
};

}  // namespace zeto
