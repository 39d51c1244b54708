#pragma once
#include <QString>
#include <memory>

namespace zeto {

// Shows a file selected in a window of the desktop's file manager.
class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    // Main thread; returns at once. A file manager that cannot select opens the file's folder;
    // with none at all a log line says so.
    virtual void reveal(const QString& path) = 0;
};

// The session's file manager over the freedesktop file-manager interface, else the desktop's
// opener on the folder.
std::shared_ptr<FileRevealer> systemFileRevealer();

}  // namespace zeto
