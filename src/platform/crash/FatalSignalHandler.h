#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zeto {

// Writes a crash report of this process into `folder` (created 0700) when it dies of SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE or SIGILL, then lets the signal end the process as it would have.
// The report is a one-line JSON header and a JSON body naming the faulting thread's frames as
// image file names and offsets; each file is 0600 and appears whole under its final name.
// `bundleIdentifier` goes into the header, so the reader can tell our reports apart. Call once,
// early, from the main thread; later calls only change the folder.
bool installFatalSignalHandler(const QString& folder, const QByteArray& appName,
                               const QByteArray& bundleIdentifier);

// The names a report of this handler gives the members that hold a name: any other value there
// comes from another program's report.
enum class FatalSignalReportMember { exceptionType, signal, cpuType };
QStringList fatalSignalReportNames(FatalSignalReportMember member);

// The session's tokens live in this process's memory: it leaves no core file, whatever limit the
// user set, and no other process of the user can read its memory. True when both held.
bool disableCoreDumps();

}  // namespace zeto
