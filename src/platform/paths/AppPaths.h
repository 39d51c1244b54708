#pragma once
#include <QString>

// The application's folders. Diagnostic runs and tests redirect the root to a private folder so
// that they never touch the user's real files.
namespace zeto::paths {

// "<XDG data home>/ZetoReader" (created on demand); the same name inside the private temporary
// folder when there is no data folder or it cannot be created. Never ends with "/".
QString applicationSupportFolder();
// The folder applicationSupportFolder() should be, when it could not be created and a folder that
// logout clears (the runtime or the temporary one) stands in; empty otherwise.
QString unmadeApplicationSupportFolder();

// A private folder of this process (mode 0700), created on first use, removed at exit.
// Ends with "/", so that names can be appended directly.
QString temporaryFolder();

// Points applicationSupportFolder() at `root` + "/ZetoReader" for the rest of the process.
// An empty string restores the real location.
void setApplicationSupportRoot(const QString& root);

// Removes the private temporary folders of this user's earlier runs that ended without removing
// them (killed, or crashed); a folder whose process still runs is left alone. How many went.
int removeAbandonedTemporaryFolders();

// Makes a new private folder (mode 0700) under the temporary folder, or "" when that fails.
QString makePrivateFolder(const QString& prefix);

}  // namespace zeto::paths
