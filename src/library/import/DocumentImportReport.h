#pragma once
#include <QString>
#include <QStringList>

namespace zeto {

// The lines the --extract report prints for one document, and its exit status.
struct DocumentImportReport {
    QStringList lines;
    int status = 0;
};
DocumentImportReport documentImportReport(const QString& path);

// Prints the report of the document at `path` to standard output and ends the process: 0 after
// a successful import, 1 after a failed one.
[[noreturn]] void runDocumentImportDiagnostic(const QString& path);

}  // namespace zeto
