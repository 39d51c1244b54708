#pragma once
// libsecret is loaded and relocated at every start when linked into the executable, though nothing
// reads a secret before the first screen. It lives in a module of its own (libzeto-keychain.so),
// opened on the keychain's first use.
#include <QString>

#include "platform/keychain/Keychain.h"

#define ZETO_KEYCHAIN_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {
// The desktop's Secret Service as a Keychain (it falls back to memory itself when the service is
// unusable); the caller owns it. `warn` takes the one warning it may give.
using ZetoKeychainOpener = zeto::Keychain* (*)(void (*warn)(const QString&));
}
