#pragma once
#include <QString>
#include <initializer_list>
#include <utility>

namespace zeto::paths {

// Opens one of the application's own modules (`fileName`, e.g. "libzeto-poppler.so") and looks up
// `symbols`: beside the executable in a build, in ../lib/zetoreader when installed, else at
// `builtAt`, where this build made it (test programs live in folders of their own). Without
// `handle` it is never closed: what it makes may live as long as the process; with it, the caller
// gets the dlopen handle and closes it once nothing made by the module is left. False with `error`
// set when no candidate opens with every symbol.
bool openAppModule(const QString& fileName, const QString& builtAt,
                   std::initializer_list<std::pair<const char*, void**>> symbols, QString& error,
                   void** handle = nullptr);

// Opens a system library by its soname (e.g. "libespeak-ng.so.1") the loader's usual way, for a
// facility that needs it only on first use, and looks up `symbols`; never closed. False with
// `error` set when it cannot be opened or lacks one of them.
bool openSystemLibrary(const char* soname,
                       std::initializer_list<std::pair<const char*, void**>> symbols,
                       QString& error);

}  // namespace zeto::paths
