/*
 * Builds the documents that the library tests import, by way of the zip program and Qt's PDF
 * writer. An EPUB is put together in memory as a list of named entries and handed to makeZip,
 * which lays them out on disk, archives them in list order and clears the loose files away. The
 * makers return the path they were given, so a call can stand directly inside the import under
 * test. runTool is separate from them and hands back a program's output.
 */
#include "library/DocumentFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include "support/TestEnvironment.h"

namespace zeto::test {

QString scratchFolder(const QString& name) {
    const QString folder = privateRoot() + QStringLiteral("/scratch/") + name;
    // Files left by an earlier call with the same name would mix with the new ones, so a second
    // call for a name also empties what the first one gave out.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QString renderPath(const QString& name) {
    const QString folder = QStringLiteral(ZETO_BINARY_DIR "/test-renders/library");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

QByteArray runTool(const QString& program, const QStringList& arguments, int* status) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    // The caller can tell a crash (-1) from a program's own exit code, which the null result alone
    // does not show.
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QByteArray out = process.readAllStandardOutput();
    // Null means failure to the caller, so a program that succeeded and printed nothing must give
    // an empty array that is not null.
    return out.isNull() ? QByteArray("") : out;
}

QString makeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries) {
    const QString staging = path + QStringLiteral(".staging");
    QDir(staging).removeRecursively();
    QStringList names;
    for (const auto& [name, bytes] : entries) {
        const QString file = staging + QLatin1Char('/') + name;
        // Entry names may hold folders, such as "META-INF/container.xml", and QFile does not
        // create them.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        names << name;
    }
    // zip adds to an archive that already exists, so old entries would survive beside the new
    // ones.
    QFile::remove(path);
    QProcess zip;
    // The entry names are relative to the staging folder. A relative `path` would be resolved
    // there too, so callers pass an absolute one.
    zip.setWorkingDirectory(staging);
    // "--": names such as "-x" are names, not options.
    zip.start(QStringLiteral("/usr/bin/zip"),
              QStringList{QStringLiteral("-X"), QStringLiteral("-q"), path, QStringLiteral("--")} +
                  names);
    zip.waitForFinished(120000);
    QDir(staging).removeRecursively();
    return path;
}

QString makeEPUB(const QString& path, const QString& title,
                 const QList<std::pair<QString, QByteArray>>& chapters,
                 const QStringList& spineHrefs, const QByteArray& extraManifest) {
    QByteArray manifest, spine;
    int n = 0;
    QStringList hrefs;
    // Links in the package are relative to its own folder, so "OEBPS/big.xhtml" becomes
    // "big.xhtml". The prefix is cut by length alone: each chapter name has to begin with it.
    for (const auto& chapter : chapters)
        hrefs << chapter.first.mid(QStringLiteral("OEBPS/").size());
    for (const QString& href : spineHrefs.isEmpty() ? hrefs : spineHrefs) {
        const QByteArray id = "c" + QByteArray::number(++n);
        manifest += "<item id=\"" + id + "\" href=\"" + href.toUtf8() +
                    "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
    }
    // The title and the extra manifest go in as they stand, so they must already be valid XML.
    const QByteArray package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
        "version=\"3.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
        title.toUtf8() + "</dc:title></metadata><manifest>" + manifest + extraManifest +
        "</manifest><spine>" + spine + "</spine></package>";
    QList<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("mimetype"), "application/epub+zip"},
        {QStringLiteral("META-INF/container.xml"),
         "<?xml version=\"1.0\"?><container version=\"1.0\" "
         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
         "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
         "</rootfiles></container>"},
        {QStringLiteral("OEBPS/content.opf"), package}};
    entries += chapters;
    return makeZip(path, entries);
}

QString makePDF(const QString& path, const QStringList& pages, const QString& title) {
    QPdfWriter writer(path);
    writer.setTitle(title);
    // At 72 dots per inch one unit is one point, so the 500 by 760 text rectangle fits on an A4
    // page of about 595 by 842.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The writer starts on its first page, so a break is needed only before the later ones.
        if (i > 0)
            writer.newPage();
        if (!pages[i].isEmpty())
            painter.drawText(QRect(40, 40, 500, 760), Qt::TextWordWrap, pages[i]);
    }
    painter.end();
    return path;
}

}  // namespace zeto::test
