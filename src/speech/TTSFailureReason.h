#pragma once

namespace zeto {

// Why a cloud voice gave up on a read.
enum class TTSFailureReason { signInAgain, other };

}  // namespace zeto
