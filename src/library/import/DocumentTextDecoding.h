#pragma once
#include <QByteArray>
#include <QString>

namespace zeto {

// An archive entry's bytes as text; never fails. A byte-order mark decides first; then UTF-8;
// then the charset the file declares (an XML declaration's encoding or an HTML meta charset,
// such as windows-1255 or ISO-8859-8); then ISO Latin-1.
QString decodeDocumentText(const QByteArray& bytes);

}  // namespace zeto
