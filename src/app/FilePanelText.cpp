#include "app/FilePanelText.h"

#include <QFileDialog>
#include <QLineEdit>

namespace zeto {

QString filePanelFilter(const QString& formats, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    return QChar(0x2066) + formats + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

void setFileNameLeftToRight(QFileDialog& panel) {
    // Qt's own panel names it; a desktop's native panel has none.
    if (auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setLayoutDirection(Qt::LeftToRight);
}

}  // namespace zeto
