#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace zeto {

// The whole content of a regular file of at most `maxBytes`; nothing for a link, a FIFO, a
// device, a folder, a larger file or one that cannot be read. Never blocks on a special file.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

}  // namespace zeto
