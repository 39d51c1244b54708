#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Real documents made at test time with the tools a user's documents come from.
namespace zeto::test {

// A folder of this test process, removed when the process ends.
QString scratchFolder(const QString& name);

// Where a rendered image is written for a person to look at after the run.
QString renderPath(const QString& name);
// A zip archive made by the zip program from the given entries, in order.
QString makeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries);
// A minimal EPUB: container, package (with `title` and the spine `hrefs`) and the files.
QString makeEPUB(const QString& path, const QString& title,
                 const QList<std::pair<QString, QByteArray>>& chapters,
                 const QStringList& spineHrefs = {}, const QByteArray& extraManifest = {});
// A PDF with a text layer, one page per text ("" draws nothing on that page).
QString makePDF(const QString& path, const QStringList& pages, const QString& title = {});
// Runs a program; its standard output, or a null array when it failed.
QByteArray runTool(const QString& program, const QStringList& arguments, int* status = nullptr);

}  // namespace zeto::test
