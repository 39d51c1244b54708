// The crash-report reader over a report of the platform's shape: what may leave the machine.
#include <QDir>
#include <QJsonDocument>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzTelemetryFixtures.h"
#include "platform/crash/LoginName.h"
#include "telemetry/CrashReportReader.h"
#include "telemetry/TelemetryBatch.h"

namespace zeto::RuzSelfTest {

namespace {

// A header line, then the pretty-printed body, paths escaped as real reports write them.
// clang-format off
const char* const kFixtureReport =
R"ips({"app_name":"ZetoReader","timestamp":"2026-08-11 12:00:00.00 +0300","bug_type":"309","os_version":"macOS 15.5 (24F74)","name":"ZetoReader"}
{
  "uptime" : 903,
  "cpuType" : "ARM-64",
  "translated" : false,
  "procName" : "ZetoReader",
  "procPath" : "\/Users\/testuser\/Applications\/ZetoReader.app\/Contents\/MacOS\/ZetoReader",
  "osVersion" : { "train" : "macOS 15.5", "build" : "24F74" },
  "exception" : { "type" : "EXC_BAD_ACCESS", "signal" : "SIGSEGV" },
  "faultingThread" : 1,
  "threads" : [
    { "frames" : [ { "imageOffset" : 100, "imageIndex" : 1 } ] },
    { "triggered" : true, "frames" : [
        { "imageOffset" : 36872, "symbol" : "ZetoReader.ReadingSession.advance() -> ()", "symbolLocation" : 8, "imageIndex" : 0 },
        { "imageOffset" : 57356, "imageIndex" : 1 }
    ] }
  ],
  "usedImages" : [
    { "name" : "ZetoReader", "path" : "\/Users\/testuser\/Applications\/ZetoReader.app\/Contents\/MacOS\/ZetoReader" },
    { "name" : "libsystem_kernel.dylib", "path" : "\/usr\/lib\/system\/libsystem_kernel.dylib" }
  ]
})ips";
// clang-format on

const QString kHome = QStringLiteral("/Users/testuser");
const QString kUser = QStringLiteral("testuser");

bool noPathOrUser(const QString& text) {
    return !text.contains(u'/') && !text.toLower().contains(kUser);
}

}  // namespace

void runCrashReportChecks() {
    const std::optional<TelemetryCrash> row = crashSignature(
        QString::fromUtf8(kFixtureReport), 1700000000, kHome, kUser, newTelemetryID());
    check(QStringLiteral("a real .ips parses into a crash report"), row.has_value());
    if (!row)
        return;
    // The report's own frame, by image and offset: a symbol is another program's text, which
    // our handler never writes, and stays on the machine.
    check(QStringLiteral("the faulting frame becomes the signature"),
          row->signature == u"ZetoReader+0x9008");
    check(QStringLiteral("a symbol our handler never writes is not sent"),
          std::none_of(row->frames.cbegin(), row->frames.cend(), [](const QString& f) {
              return f.contains(QStringLiteral("ReadingSession"));
          }));
    check(QStringLiteral("the signature carries no path separator"),
          !row->signature.contains(u'/'));
    check(QStringLiteral("the signature carries no user name"),
          !row->signature.toLower().contains(kUser));
    check(QStringLiteral("the signature is a shape the server accepts"),
          sanitizeCrashFrame(row->signature));
    check(QStringLiteral("frames are bounded and symbol-shaped"),
          !row->frames.isEmpty() && row->frames.size() <= 20 &&
              std::all_of(row->frames.cbegin(), row->frames.cend(), sanitizeCrashFrame));
    check(QStringLiteral("no frame carries a path or a user name"),
          std::all_of(row->frames.cbegin(), row->frames.cend(), noPathOrUser));
    check(QStringLiteral("an unsymbolicated frame becomes image+offset"),
          std::any_of(row->frames.cbegin(), row->frames.cend(), [](const QString& f) {
              return f.startsWith(QStringLiteral("libsystem_kernel.dylib+0x"));
          }));
    check(QStringLiteral("the context is token-valued and snake_cased"),
          allTelemetryPropertiesAllowed(row->context));
    check(QStringLiteral("the context keeps the signal and the OS build"),
          row->context.value(QStringLiteral("signal")) == u"SIGSEGV" &&
              row->context.value(QStringLiteral("os_build")) == u"24F74");
    check(QStringLiteral("an exception name our handler never writes is not sent"),
          !row->context.contains(QStringLiteral("exception_type")) &&
              !row->context.contains(QStringLiteral("translated")));
    const QString uploaded = QString::fromUtf8(QJsonDocument(telemetryCrashPayload(*row)).toJson());
    check(QStringLiteral("the uploaded crash contains no raw report text"),
          !uploaded.isEmpty() && !uploaded.contains(QStringLiteral("procPath")) &&
              !uploaded.contains(QStringLiteral("Users")) && !uploaded.toLower().contains(kUser));
    check(QStringLiteral("there is no property a raw report could hide in"),
          !row->context.contains(QStringLiteral("report")));
    check(QStringLiteral("a memory fault is a crash"), row->kind == TelemetryCrash::Kind::crash);
    const QJsonObject abort{{QStringLiteral("exception"),
                             QJsonObject{{QStringLiteral("type"), QStringLiteral("EXC_CRASH")},
                                         {QStringLiteral("signal"), QStringLiteral("SIGABRT")}}}};
    check(QStringLiteral("an abort is a deliberate fatal error"),
          crashKind({}, abort) == TelemetryCrash::Kind::fatalError);
    check(QStringLiteral("a spin report is a hang"),
          crashKind({}, {{QStringLiteral("hangType"), QStringLiteral("cpu")}}) ==
              TelemetryCrash::Kind::hang);
    const double now = telemetryNow();
    check(QStringLiteral("an unparseable report is dropped"),
          !crashSignature(QStringLiteral("not a crash report at all"), now, QDir::homePath(),
                          currentLoginName(), newTelemetryID()));
    check(QStringLiteral("a report with no frames is dropped"),
          !crashSignature(QStringLiteral("{}\n{\"threads\":[]}"), now, QDir::homePath(),
                          currentLoginName(), newTelemetryID()));
    check(
        QStringLiteral("redaction matches the JSON-escaped home path a real .ips uses"),
        !scrubCrashText(QStringLiteral("\\/Users\\/testuser\\/Documents\\/notes.pdf"), kHome, kUser)
             .contains(kUser));
    check(QStringLiteral("redaction still matches an unescaped path"),
          scrubCrashText(QStringLiteral("/Users/testuser/Documents"), kHome, kUser) ==
              u"~/Documents");
    // "ad" is in "advance" (and, in any case, in "ZetoReader"): a rewrite would show.
    check(QStringLiteral("a one- or two-letter short name is not rewritten out of every symbol"),
          scrubCrashText(QStringLiteral("ZetoReader.advance"), QString(), QStringLiteral("ad")) ==
              u"ZetoReader.advance");
}

}  // namespace zeto::RuzSelfTest
