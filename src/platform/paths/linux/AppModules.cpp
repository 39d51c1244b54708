/*
 * Loads shared libraries at run time with dlopen and fills the caller's pointers through dlsym.
 * One function tries a list of file paths in order, the other hands a soname to the loader; both
 * report success only when every symbol resolves.
 */
#include "platform/paths/AppModules.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zeto::paths {

bool openAppModule(const QString& fileName, const QString& builtAt,
                   std::initializer_list<std::pair<const char*, void**>> symbols, QString& error,
                   void** handle) {
    QStringList candidates;
    // applicationDirPath needs the application object; without one only builtAt is tried.
    if (QCoreApplication::instance()) {
        const QString folder = QCoreApplication::applicationDirPath();
        candidates << folder + QLatin1Char('/') + fileName
                   << folder + QStringLiteral("/../lib/zetoreader/") + fileName;
    }
    candidates << builtAt;
    error.clear();
    for (const QString& path : candidates) {
        // A missing file leaves error alone, so an earlier candidate's load failure is still the
        // one reported.
        if (!QFileInfo(path).isFile())
            continue;
        void* opened = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!opened) {
            error = QString::fromLocal8Bit(dlerror());
            continue;
        }
        bool all = true;
        for (const auto& [name, slot] : symbols) {
            *slot = dlsym(opened, name);
            all = all && *slot;
        }
        if (all) {
            if (handle)
                *handle = opened;
            return true;
        }
        // No slot may keep an address from a rejected candidate.
        for (const auto& symbol : symbols) *symbol.second = nullptr;
        if (handle)
            dlclose(opened);
        error = QStringLiteral("%1 lacks its entry points").arg(path);
    }
    // Still empty when no candidate was an existing file.
    if (error.isEmpty())
        error = fileName + QStringLiteral(" was not found");
    return false;
}

bool openSystemLibrary(const char* soname,
                       std::initializer_list<std::pair<const char*, void**>> symbols,
                       QString& error) {
    void* opened = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!opened) {
        error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    for (const auto& [name, slot] : symbols) {
        *slot = dlsym(opened, name);
        // The first symbol that does not resolve ends the lookup and is named in error.
        if (!*slot) {
            error = QStringLiteral("%1 lacks %2").arg(QLatin1String(soname), QLatin1String(name));
            return false;
        }
    }
    error.clear();
    return true;
}

}  // namespace zeto::paths
