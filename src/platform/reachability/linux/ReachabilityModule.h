#pragma once
// The desktop's reachability service is Qt Network's, which is not loaded at start (see
// platform/http/linux/HttpModule.h): the monitor lives in a module of its own
// (libzeto-reachability.so), opened when the first monitor is made.
#include <QString>

#include "platform/reachability/NetworkPathMonitor.h"

#define ZETO_REACHABILITY_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {
// A new monitor; the caller owns it. `info` takes its one note when no service answers.
using ZetoNetworkPathMonitorMaker = zeto::NetworkPathMonitor* (*)(void (*info)(const QString&));
}
