#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

// A path whose bytes are not valid UTF-8 (a file from an old disk or another system) decodes with
// replacement characters, and no file has that name. Such a path is reached through a link of a
// readable name in the process's private folder, pointing at the bytes as given.
namespace zeto {

// The path to open for a command-line argument's bytes, made absolute against
// `workingDirectory` (bytes too) when it is relative: the decoded path when the bytes decode,
// else the link's.
QString openablePath(const QByteArray& argument, const QByteArray& workingDirectory);
// A document's address for another process: a link made above gives its target's own bytes,
// percent-encoded; any other file its own address.
QString handOverAddress(const QUrl& document);
// A handed-over address as a file this process can open (a link of its own where the address
// holds bytes that do not decode).
QUrl openableURL(const QUrl& address);

}  // namespace zeto
