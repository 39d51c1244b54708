/*
 * Runs one import and describes its outcome as lines of text plus an exit status. Building the
 * report is separate from printing it, so a report can be had without ending the process. A
 * DocumentImportError becomes a line and status 1, which the printing function then hands to
 * std::exit.
 */
#include "library/import/DocumentImportReport.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "library/import/DocumentImporter.h"
#include "library/import/TextSectioning.h"

namespace zeto {

DocumentImportReport documentImportReport(const QString& path) {
    DocumentImportReport report;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    report.lines << QStringLiteral(u"── Document import: ") + lastPathComponent(url.toLocalFile()) +
                        QStringLiteral(" ") + QString(14, QChar(0x2500));
    try {
        const ImportedDocument document = importDocument(url);
        const QStringList& sections = document.sections();
        report.lines << QStringLiteral("Title:    ") + document.title();
        report.lines << QStringLiteral("Sections: ") + QString::number(sections.size());
        report.lines << QStringLiteral("Total characters: ") +
                            QString::number(graphemeCount(sections.join(QStringLiteral("\n\n"))));
        report.lines << QString();
        for (qsizetype i = 0; i < std::min<qsizetype>(8, sections.size()); ++i) {
            QString preview = sections[i];
            preview.replace(QLatin1Char('\n'), QChar(0x23CE));
            if (graphemeCount(preview) > 160)
                preview = leadingCharacters(preview, 160) + QChar(0x2026);
            // The preview is filled in last, so a "%1" in the document's own text is not taken for
            // a placeholder. The count is that of the whole section, not of the shortened preview.
            report.lines << QStringLiteral("  [%1] (%2 chars) %3")
                                .arg(i)
                                .arg(graphemeCount(sections[i]))
                                .arg(preview);
        }
        // With 10 sections, [0] to [7] are listed and this line says 2 more; with 8 or fewer it is
        // left out.
        if (sections.size() > 8)
            report.lines << QStringLiteral(u"  … and %1 more").arg(sections.size() - 8);
        report.lines << QStringLiteral(u"\n✓ Imported successfully.");
    } catch (const DocumentImportError& error) {
        report.lines << QStringLiteral(u"✗ Import failed: ") + error.localizedDescription();
        report.status = 1;
    }
    return report;
}

void runDocumentImportDiagnostic(const QString& path) {
    const DocumentImportReport report = documentImportReport(path);
    for (const QString& line : report.lines) std::puts(line.toUtf8().constData());
    std::fflush(stdout);
    std::exit(report.status);
}

}  // namespace zeto
