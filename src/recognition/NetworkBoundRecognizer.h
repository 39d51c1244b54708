#pragma once
#include "reading/ScreenCapturing.h"

namespace zeto {

// Marks a recogniser that needs the network; the fallback recogniser asks before calling it.
class NetworkBoundRecognizer : public TextRecognizing {};

}  // namespace zeto
