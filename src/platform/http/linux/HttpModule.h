#pragma once
// Qt Network brings Kerberos, the proxy resolver and their kin with it, paid at every start when
// linked into the executable, though nothing is sent before the first screen. The transport lives
// in a module of its own (libzeto-http.so), opened when the first transport is made.
#include "platform/http/HttpTransport.h"

#define ZETO_HTTP_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {
// A new network transport; the caller owns it.
using ZetoHttpTransportMaker = zeto::HttpTransport* (*)();
}
