/*
 * Keeps file names, paths and filter patterns readable in file panels of a right-to-left
 * interface, through a direction mark in the filter and forced directions on the panel's own
 * widgets.
 */
#include "app/FilePanelText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyle>

namespace zeto {
namespace {

// Adds the left-to-right flag to item text and leaves the rest of the drawing to the base style.
class LeftToRightText final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole role = QPalette::NoRole) const override {
        QProxyStyle::drawItemText(painter, rect, flags | Qt::TextForceLeftToRight, palette, enabled,
                                  text, role);
    }
};

}  // namespace

QString filePanelFilter(const QString& formats, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    return QChar(0x2066) + formats + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

void setPathsLeftToRight(QFileDialog& panel) {
    // Qt's own panel names it; a desktop's native panel has none.
    if (auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setLayoutDirection(Qt::LeftToRight);
    if (auto* folder = panel.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        folder->setLayoutDirection(Qt::LeftToRight);
        // Qt draws the folder's path in the application's direction whatever the box's.
        auto* style = new LeftToRightText(folder->style()->name());
        // The proxy is made from the style's name because, given the object, it would take
        // ownership of a style others share. setStyle takes no ownership, so the box becomes its
        // parent and deletes it.
        style->setParent(folder);
        folder->setStyle(style);
    }
}

}  // namespace zeto
