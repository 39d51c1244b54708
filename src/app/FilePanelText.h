#pragma once
#include <QString>
#include <QStringList>

class QFileDialog;

namespace zeto {

// A file panel's filter, "PDF, EPUB, DOCX (*.pdf *.epub *.docx)", as one left-to-right isolate:
// a right-to-left panel would otherwise show "pdf *.epub *.docx.*". The isolate is left open at
// the end, where the panel looks for the closing parenthesis of the patterns.
QString filePanelFilter(const QString& formats, const QStringList& extensions);

// Lays the panel's file name field and its folder path out left to right, as paths are typed and
// read, in a right-to-left interface ("/home/dana/a.pdf" rather than "home/dana/a.pdf/").
void setPathsLeftToRight(QFileDialog& panel);

}  // namespace zeto
