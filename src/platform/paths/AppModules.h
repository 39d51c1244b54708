#pragma once
#include <QString>
#include <initializer_list>
#include <utility>

namespace zeto::paths {

// Opens one of the application's own modules (`fileName`, e.g. "libzeto-poppler.so") and looks up
// `symbols`: beside the executable in a build, in ../lib/zetoreader when installed, else at
// `builtAt`, where this build made it (test programs live in folders of their own). Never closed:
// what it makes may live as long as the process. False with `error` set when no candidate opens
// with every symbol.
bool openAppModule(const QString& fileName, const QString& builtAt,
                   std::initializer_list<std::pair<const char*, void**>> symbols, QString& error);

}  // namespace zeto::paths
