#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "telemetry/TelemetryCrash.h"

// Reads this application's crash reports (written by our fatal-signal handler in the form the
// platform's reports take: a JSON header line, then a JSON body) into path-free crash rows.
namespace zeto {

inline constexpr qint64 maxCrashReportBytes = 4194304;

// "CrashReports" in the application's folder, where the fatal-signal handler writes.
QString diagnosticReportsFolder();

struct CrashReportFile {
    QString path;
    double modified = 0;  // seconds since 1970
    bool operator==(const CrashReportFile&) const = default;
};

// The application's reports in `folder` changed after `since`, oldest first: regular files named
// `name` + "-" ... + ".ips" whose header line names `bundleIdentifier` as its "bundleID", none
// over 4 MiB, no link followed.
QList<CrashReportFile> readCrashReports(const QString& folder, const QString& name,
                                        const QString& bundleIdentifier, double since);
// The text of one report, read once more within the size limit; nothing when it is not UTF-8.
std::optional<QString> readCrashReportText(const QString& path);

// The crash row of a report text, without owner; nothing when it is no usable report. The
// exception's type and signal and the processor are kept only with the names our handler writes.
std::optional<TelemetryCrash> crashSignature(const QString& text, double date, const QString& home,
                                             const QString& userName, const QString& id);
// One frame as "image+0xoffset" or "0xoffset", cleaned; or nothing. Only the members our handler
// writes are read: a frame's "symbol" is not.
std::optional<QString> describeCrashFrame(const QJsonObject& frame, const QJsonArray& images,
                                          const QString& home, const QString& userName);
// The home folder (plain and JSON-escaped) becomes "~" and a user name of 3 or more characters
// "user", ignoring case.
QString scrubCrashText(const QString& text, const QString& home, const QString& userName);
// Runs of characters outside A-Z a-z 0-9 . _ : + $ < > - become one "."; at most 200
// characters, starting with a letter or digit, no trailing "."; nothing when empty.
std::optional<QString> sanitizeTelemetryIdentifier(const QString& text);
// Whether a text has the shape sanitizeTelemetryIdentifier gives.
bool sanitizeCrashFrame(const QString& text);
TelemetryCrash::Kind crashKind(const QJsonObject& header, const QJsonObject& body);

}  // namespace zeto
