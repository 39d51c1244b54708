#pragma once
#include <QString>

// The permission-assistant section of the --selftest runner: the pure pieces of the assistant,
// every fixture in memory.
namespace zeto {

bool runPermissionAssistantSection();
// Prints "  ok   label" or "  FAIL label"; returns `passed`.
bool permissionCheckLine(const QString& label, bool passed);

bool checkPermissionSettingsURLs();
bool checkSettingsWindowFinder();
bool checkAssistantDocking();
bool checkAppDragSource();
bool checkAssistantMachine();
bool checkLiveSignal();

}  // namespace zeto
