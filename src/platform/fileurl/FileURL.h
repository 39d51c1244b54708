#pragma once
#include <QString>
#include <QUrl>
#include <optional>

// The two forms a file URL takes when other programs hand one over.
namespace zeto::fileurl {

// The plain path form of a file URL: a URL that names this machine as its host
// ("file://localhost/…", "file://<host name>/…", as drag sources may send) becomes "file:///…".
// None when the URL is not a file URL or names another machine.
std::optional<QUrl> filePathURL(const QUrl& url);

// The host-qualified form of a local file, the one filePathURL turns back into a path; none for
// an empty path or when this machine has no name.
std::optional<QUrl> fileReferenceURL(const QString& path);

}  // namespace zeto::fileurl
