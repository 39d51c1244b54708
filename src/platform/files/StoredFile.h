#pragma once
#include <sys/types.h>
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
                     // (storedFileError)
        tooLarge,    // a regular file larger than the limit; nothing was read
    };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    QString error;
};

// Our own words, in English, for why a file the application keeps could not be read or written
// (the errno it met): "the disk is full", "permission was denied", "the disk is read-only", "a
// folder on its path is missing", "the disk could not be read or written", "it is a folder, not a
// file", else "the system reported an error". They are keys of the interface's string table.
QString storedFileError(int code);

// Follows links; never blocks on a FIFO, which (like a folder or a device) is unreadable.
StoredFileRead readStoredFile(const QString& path, qint64 maxBytes);

// Replaces the file at `path` with `bytes` in one step: they go to a new file beside it (the
// name, a dot and six letters), which is written whole, flushed to the disk and only then renamed
// over it. A write that falls short, a flush or a close that fails (a full disk), leaves the old
// file as it was and removes the new one; `error` then says why (storedFileError), and errno
// holds the cause. Unlike
// a buffered QSaveFile, whose commit() can report a small file saved after its flush failed, no
// size escapes the check.
bool writeStoredFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                     mode_t mode = 0600);

// What a store found in its file at start, for the user to be told what went wrong.
struct StoredFileLoad {
    enum class Kind {
        read,         // the file was read (or there was none)
        setAside,     // undecodable or too large: kept at `copyPath`, and the store starts empty
        unopenable,   // there but not readable: left alone, and nothing is written over it
        rowsLeftOut,  // read, but `rowsLeftOut` rows were not: the whole file is kept at
                      // `copyPath`, and the store starts with the others
    };
    Kind kind = Kind::read;
    QString copyPath;  // setAside, rowsLeftOut: where a copy of the old file is
    QString error;     // unopenable: why
    int rowsLeftOut = 0;
    bool operator==(const StoredFileLoad&) const = default;
};

}  // namespace zeto
