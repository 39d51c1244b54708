#pragma once
#include <QByteArray>
#include <QString>

namespace zeto {

// One read of a file the application keeps for itself. Only a missing file is empty: a file that
// is there but cannot be read must be neither replaced nor read as empty.
struct StoredFileRead {
    enum class Outcome {
        read,        // `bytes` holds the whole file
        missing,     // there is no file (nor a link to one)
        unreadable,  // there is something, but it cannot be opened or read; `error` says why
        tooLarge,    // a regular file larger than the limit; nothing was read
    };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    QString error;
};

// Follows links; never blocks on a FIFO, which (like a folder or a device) is unreadable.
StoredFileRead readStoredFile(const QString& path, qint64 maxBytes);

// What a store found in its file at start, for the user to be told what went wrong.
struct StoredFileLoad {
    enum class Kind {
        read,        // the file was read (or there was none)
        setAside,    // undecodable or too large: kept at `copyPath`, and the store starts empty
        unopenable,  // there but not readable: left alone, and nothing is written over it
    };
    Kind kind = Kind::read;
    QString copyPath;  // setAside: where the old file is now
    QString error;     // unopenable: why
    bool operator==(const StoredFileLoad&) const = default;
};

}  // namespace zeto
