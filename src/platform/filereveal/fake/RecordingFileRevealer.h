#pragma once
#include <QStringList>

#include "platform/filereveal/FileRevealer.h"

namespace zeto {

// Remembers every file it was asked to show.
class RecordingFileRevealer : public FileRevealer {
public:
    void reveal(const QString& path) override { revealed << path; }
    QStringList revealed;
};

}  // namespace zeto
