// Crash reports: what our handler writes when a process dies, and what the reader makes of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include <sys/stat.h>

#include "BuildSettings.h"
#include "support/TestEnvironment.h"
#include "telemetry/CrashReportReader.h"
#include "telemetry/TelemetryBatch.h"

namespace zeto {
namespace {

const QString kBundle = QString::fromUtf8(build::bundleIdentifier);

// A report in the platform's shape: a header line, then the body.
QString report(const QJsonObject& body, const QJsonObject& header = {{"app_name", "ZetoReader"}}) {
    // Compact JSON has no line breaks, so the first newline is certain to end the header; the body
    // may then be spread over many lines.
    return QString::fromUtf8(QJsonDocument(header).toJson(QJsonDocument::Compact)) + u'\n' +
           QString::fromUtf8(QJsonDocument(body).toJson());
}

// A symbol or location is written only when given. The default location is -1 because 0 is a value
// worth writing.
QJsonObject frame(int image, qint64 offset, const QString& symbol = {}, int location = -1) {
    QJsonObject f{{"imageIndex", image}, {"imageOffset", offset}};
    if (!symbol.isEmpty())
        f["symbol"] = symbol;
    if (location >= 0)
        f["symbolLocation"] = location;
    return f;
}

// Thread 1 is both named by faultingThread and marked as triggered, so a test can spoil the first
// and still expect the thread to be found by the second. With two used images, frame indexes 0 and
// 1 resolve and 7 does not.
QJsonObject segvBody() {
    return {
        {"uptime", 903},
        {"cpuType", "X86-64"},
        {"translated", false},
        {"procPath", "/home/testuser/apps/zetoreader"},
        {"osVersion", QJsonObject{{"build", "6.1.0-18-amd64"}}},
        {"exception", QJsonObject{{"type", "EXC_BAD_ACCESS"}, {"signal", "SIGSEGV"}}},
        {"faultingThread", 1},
        {"threads",
         QJsonArray{QJsonObject{{"frames", QJsonArray{frame(1, 100)}}},
                    QJsonObject{
                        {"triggered", true},
                        {"frames",
                         QJsonArray{frame(0, 36872, "ZetoReader.ReadingSession.advance() -> ()", 8),
                                    frame(1, 57356), frame(7, 12)}}}}},
        {"usedImages",
         QJsonArray{QJsonObject{{"name", "ZetoReader"}, {"path", "/home/testuser/ZetoReader"}},
                    QJsonObject{{"name", "libsystem_kernel.dylib"}}}},
    };
}

// The offsets are decimal in the report and hexadecimal in the row: 36872 is 0x9008, 57356 is
// 0xe00c and 12 is 0xc. The home folder and user name passed in are the ones that occur in the
// body's paths.
TEST(CrashReportReader, ARealShapedReportBecomesAPathFreeRow) {
    const std::optional<TelemetryCrash> crash =
        crashSignature(report(segvBody()), 1700000000.4, "/home/testuser", "testuser", "id-1");
    ASSERT_TRUE(crash);
    EXPECT_EQ(crash->id, "id-1");
    EXPECT_EQ(crash->kind, TelemetryCrash::Kind::crash);
    // The fraction of 1700000000.4 is dropped; the row carries whole seconds.
    EXPECT_EQ(crash->timestamp, 1700000000);
    // The faulting frame by its image and offset; the symbol beside them is not read.
    EXPECT_EQ(crash->signature, "ZetoReader+0x9008");
    // The out-of-range image loses its name; the offset of 12 stays.
    EXPECT_EQ(crash->frames,
              (QStringList{crash->signature, "libsystem_kernel.dylib+0xe00c", "0xc"}));
    // Neither "EXC_BAD_ACCESS" nor "translated" is anything our handler writes.
    EXPECT_EQ(crash->context, (TelemetryPropertyMap{{"frame_count", "3"},
                                                    {"thread_count", "2"},
                                                    {"signal", "SIGSEGV"},
                                                    {"cpu_type", "X86-64"},
                                                    {"os_build", "6.1.0-18-amd64"},
                                                    {"faulting_thread", "1"},
                                                    {"uptime_seconds", "903"}}));
    EXPECT_FALSE(crash->owner);
}

// Any program of the user can leave a report in the folder. What the row carries comes only from
// the members our handler writes, with the values it can write: a symbol, or a name of its own in
// the exception, the signal or the processor, never reaches the spool.
TEST(CrashReportReader, WhatOurHandlerNeverWritesIsLeftOut) {
    // The payload is searched for words of this text further down. The other cases plant "hunter2"
    // by itself, so one search serves them all.
    const QString secret = "user@example.com password=hunter2";
    // `change` spoils one thing in an otherwise good body. An empty `signature` means that the
    // case does not check it.
    struct Case {
        const char* what;
        std::function<void(QJsonObject&)> change;
        QString signature;
        QStringList gone;  // context keys left out
    };
    // Leaves a single thread, so faultingThread has to become 0 with it; the old index 1 would be
    // out of range.
    const auto triggered = [](QJsonObject& body, const QJsonObject& top) {
        body["faultingThread"] = 0;
        body["threads"] = QJsonArray{
            QJsonObject{{"triggered", true}, {"frames", QJsonArray{top, frame(1, 57356)}}}};
    };
    const Case cases[] = {
        {"a symbol",
         [&](QJsonObject& body) { triggered(body, frame(1, 36872, secret, 1)); },
         "libsystem_kernel.dylib+0x9008",
         {}},
        {"a symbol without an image",
         [&](QJsonObject& body) { triggered(body, frame(9, 36872, secret)); },
         "0x9008",
         {}},
        {"an exception of its own",
         [&](QJsonObject& body) {
             body["exception"] = QJsonObject{{"type", "hunter2"}, {"signal", "SIGSEGV"}};
         },
         "",
         {"exception_type"}},
        {"a signal of its own",
         [&](QJsonObject& body) {
             body["exception"] = QJsonObject{{"type", "SEGV_MAPERR"}, {"signal", "hunter2"}};
         },
         "",
         {"signal"}},
        {"a processor of its own",
         [&](QJsonObject& body) { body["cpuType"] = "hunter2"; },
         "",
         {"cpu_type"}},
        {"a translation mark",
         [&](QJsonObject& body) { body["translated"] = true; },
         "",
         {"translated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject body = segvBody();
        // Starts from values the handler does write. With EXC_BAD_ACCESS left in, exception_type
        // would be missing in every case and its absence would prove nothing.
        body["exception"] = QJsonObject{{"type", "SEGV_MAPERR"}, {"signal", "SIGSEGV"}};
        body.remove("translated");
        // Comes after the baseline is set, which would otherwise overwrite the case's own
        // exception.
        c.change(body);
        // Home folder and user name are empty, so the test does not lean on redaction by name to
        // remove the planted words.
        const std::optional<TelemetryCrash> crash =
            crashSignature(report(body, {{"bundleID", kBundle}}), 0, "", "", "x");
        ASSERT_TRUE(crash);
        if (!c.signature.isEmpty())
            EXPECT_EQ(crash->signature, c.signature);
        // The search runs over the whole payload and not over chosen fields, so a leak through any
        // member shows up.
        const QString sent =
            QString::fromUtf8(QJsonDocument(telemetryCrashPayload(*crash)).toJson());
        for (const char* word : {"hunter2", "password", "example"})
            EXPECT_FALSE(sent.contains(QLatin1String(word))) << sent.toStdString();
        for (const QString& key : c.gone) EXPECT_FALSE(crash->context.contains(key));
        // The rest of the report is still sent.
        EXPECT_EQ(crash->context.value("os_build"), "6.1.0-18-amd64");
        EXPECT_EQ(crash->context.value("uptime_seconds"), "903");
        // Each value is expected unless it is the one the case spoiled: dropping one member must
        // not take its neighbours along.
        if (!c.gone.contains("signal"))
            EXPECT_EQ(crash->context.value("signal"), "SIGSEGV");
        if (!c.gone.contains("exception_type"))
            EXPECT_EQ(crash->context.value("exception_type"), "SEGV_MAPERR");
        if (!c.gone.contains("cpu_type"))
            EXPECT_EQ(crash->context.value("cpu_type"), "X86-64");
    }
}

TEST(CrashReportReader, TheThreadKindAndDroppedReports) {
    QJsonObject body = segvBody();
    body["faultingThread"] = 5;  // out of range: the triggered thread, index still reported
    std::optional<TelemetryCrash> crash = crashSignature(report(body), 0, "", "", "x");
    ASSERT_TRUE(crash);
    EXPECT_EQ(crash->signature, "ZetoReader+0x9008");
    EXPECT_EQ(crash->context.value("faulting_thread"), "5");

    // faultingThread is still 5, so the triggered mark again selects the thread. Of its 25 frames
    // 20 are kept, and frame_count gives the number kept, not the number found.
    QJsonArray many;
    for (int i = 0; i < 25; ++i) many.append(frame(1, i));
    body["threads"] = QJsonArray{QJsonObject{{"triggered", true}, {"frames", many}}};
    crash = crashSignature(report(body), 0, "", "", "x");
    ASSERT_TRUE(crash);
    EXPECT_EQ(crash->frames.size(), 20);
    EXPECT_EQ(crash->context.value("frame_count"), "20");

    auto kindOf = [](const QJsonObject& header, const QJsonObject& body) {
        return crashKind(header, body);
    };
    using K = TelemetryCrash::Kind;
    const QJsonObject abort{
        {"exception", QJsonObject{{"type", "EXC_CRASH"}, {"signal", "SIGABRT"}}}};
    // A signal or an exception type is enough by itself for a fatal error, as the next two lines
    // show. A hangType in the header outranks even an abort, and one in the body counts too,
    // whether it is text or a number. With none of these the kind is a plain crash.
    EXPECT_EQ(kindOf({}, abort), K::fatalError);
    EXPECT_EQ(kindOf({}, {{"exception", QJsonObject{{"signal", "SIGTRAP"}}}}), K::fatalError);
    EXPECT_EQ(kindOf({}, {{"exception", QJsonObject{{"type", "EXC_BREAKPOINT"}}}}), K::fatalError);
    EXPECT_EQ(kindOf({{"hangType", "cpu"}}, abort), K::hang);
    EXPECT_EQ(kindOf({}, {{"hangType", 1}}), K::hang);
    EXPECT_EQ(kindOf({}, {}), K::crash);

    // A header that is no JSON only loses its hang mark.
    const QString noHeader = "not json\n" + QString::fromUtf8(QJsonDocument(segvBody()).toJson());
    EXPECT_TRUE(crashSignature(noHeader, 0, "", "", "x"));
    // Without a usable frame there is no row: a text with no body, an empty thread list, a body
    // that is an array, a triggered thread without frames, and one whose frame list is empty.
    for (const QString& text :
         {QString("not a crash report at all"), QString("{}\n{\"threads\":[]}"),
          QString("{}\n[1,2]"), report({{"threads", QJsonArray{QJsonObject{{"triggered", true}}}}}),
          report({{"threads",
                   QJsonArray{QJsonObject{{"triggered", true}, {"frames", QJsonArray{}}}}}})})
        EXPECT_FALSE(crashSignature(text, 0, "", "", "x")) << text.toStdString();
}

TEST(CrashReportReader, RedactionAndCleaning) {
    EXPECT_EQ(scrubCrashText("/Users/testuser/Documents", "/Users/testuser", "testuser"),
              "~/Documents");
    // JSON may write a slash as \/, so a home folder in that form has to be recognised as well.
    EXPECT_FALSE(
        scrubCrashText("\\/Users\\/testuser\\/Documents\\/notes.pdf", "/Users/testuser", "testuser")
            .contains("testuser"));
    // The user name is matched whatever its case and replaced by "user", even with no home folder
    // given.
    EXPECT_EQ(scrubCrashText("Lib.TESTUSER.run", "", "testuser"), "Lib.user.run");
    EXPECT_EQ(scrubCrashText("ZetoReader.advance", "", "al"), "ZetoReader.advance");

    // Nothing but separators leaves no identifier at all, hence no value instead of an empty
    // string.
    EXPECT_FALSE(sanitizeTelemetryIdentifier("/// ~~ ..."));
    // Identifiers are repaired: cut to 200 characters, slashes and white space turned into dots,
    // and separators trimmed from both ends, so "~/lib/x.so..." becomes "lib.x.so".
    EXPECT_EQ(sanitizeTelemetryIdentifier(QString(300, u'a')), QString(200, u'a'));
    EXPECT_EQ(sanitizeTelemetryIdentifier("~/lib/x.so..."), "lib.x.so");
    EXPECT_EQ(sanitizeTelemetryIdentifier("a b\tc"), "a.b.c");
    // Frames are refused, not repaired: 201 characters give no value here, where an identifier of
    // 300 is merely cut.
    for (const QString& text : {QString("a/b"), QString(".x"), QString(), QString(201, u'a')})
        EXPECT_FALSE(sanitizeCrashFrame(text)) << text.toStdString();
    EXPECT_TRUE(sanitizeCrashFrame("libc.so.6+0x1f<lambda>$1:2"));
}

// Gives each test a new folder inside the process's private root; QTemporaryDir removes it with
// the fixture.
class CrashFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    // Sets the modification time itself, so that comparisons with a mark do not depend on the
    // clock. A failed ASSERT ends only this helper; the calling test goes on with the failure
    // recorded.
    void write(const QString& name, const QByteArray& content, qint64 modified) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Buffered bytes written after setFileTime would move the modification time back to now.
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(modified),
                                     QFileDevice::FileModificationTime));
    }
    QTemporaryDir dir{test::privateRoot() + QStringLiteral("/crashes-XXXXXX")};
};

TEST_F(CrashFolder, OnlyTheApplicationsOwnNewRegularReportsAreListed) {
    const QByteArray ours = report(segvBody(), {{"bundleID", kBundle}}).toUtf8();
    const qint64 mark = 1700000000;
    // The newer report is written first, so the expected order, oldest first, cannot come from the
    // order of creation.
    write("ZetoReader-2026-02-01-000000.ips", ours, mark + 20);
    write("ZetoReader-2026-01-01-000000.ips", ours, mark + 10);
    // Shares the prefix but has no dash after the name, so it belongs to another program.
    write("ZetoReaderHelper-2026.ips", ours, mark + 10);
    write("ZetoReader-caps.IPS", ours, mark + 10);
    // A report exactly at the mark counts as already read; only later ones are listed.
    write("ZetoReader-at-mark.ips", ours, mark);
    // The default header has an app_name but no bundleID, so a fitting file name is not enough.
    write("ZetoReader-someone-else.ips", report(segvBody()).toUtf8(), mark + 10);
    // The identifier in a path or a symbol of another program's report does not make it ours.
    QJsonObject mentions = segvBody();
    mentions["procPath"] = "/opt/" + kBundle + "/helper";
    write("ZetoReader-mentions.ips", report(mentions, {{"name", kBundle}}).toUtf8(), mark + 10);
    write(".ZetoReader-hidden.ips", ours, mark + 10);
    // Padding with the full limit puts the file over it by the length of the report. Trailing
    // spaces keep the JSON valid, so size is the only ground for leaving it out.
    write("ZetoReader-huge.ips", ours + QByteArray(maxCrashReportBytes, ' '), mark + 10);
    // Points at a report that is accepted, so following links would list that report twice.
    ASSERT_TRUE(QFile::link(path("ZetoReader-2026-01-01-000000.ips"), path("ZetoReader-link.ips")));
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    // Its time is the present, so the mark does not exclude it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("ZetoReader-fifo.ips")).constData(), 0600), 0);

    QElapsedTimer clock;
    clock.start();
    const QList<CrashReportFile> found =
        readCrashReports(dir.path(), "ZetoReader", kBundle, static_cast<double>(mark));
    EXPECT_LT(clock.elapsed(), 5000);  // the FIFO never blocked it
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found[0].path.endsWith("ZetoReader-2026-01-01-000000.ips"));
    EXPECT_EQ(found[0].modified, mark + 10);
    EXPECT_TRUE(found[1].path.endsWith("ZetoReader-2026-02-01-000000.ips"));
    EXPECT_TRUE(readCrashReports(path("missing"), "ZetoReader", kBundle, 0).isEmpty());
    // The text reader is given these paths directly, so it must refuse them itself and not rely on
    // the listing having filtered them.
    EXPECT_FALSE(readCrashReportText(path("ZetoReader-fifo.ips")));
    EXPECT_FALSE(readCrashReportText(path("ZetoReader-link.ips")));
}

// The owner, group and other bits of a path.
QFile::Permissions modeOf(const QString& path) {
    // Qt reports the current user's rights in a set of bits apart from the owner's. The mask drops
    // that set (0x0700), without which a comparison with owner flags alone would fail.
    return QFileInfo(path).permissions() & QFile::Permissions(0x7077);
}

// Runs the child that dies as asked; returns how it ended.
QProcess::ExitStatus crashChild(const QString& folder, const QString& how) {
    // The crash needs a process of its own, since it would otherwise end the test run. A child
    // killed by a signal gives CrashExit, one that returns normally gives NormalExit.
    QProcess child;
    child.start(QStringLiteral(ZETO_TELEMETRY_CHILD), {"crash", folder, how});
    EXPECT_TRUE(child.waitForFinished(30000));
    return child.exitStatus();
}

TEST_F(CrashFolder, ACrashedChildLeavesAPrivateReportTheReaderTurnsIntoARow) {
    struct Case {
        QString how;
        TelemetryCrash::Kind kind;
        QString signal;
    };
    // A worker thread's stack overflow needs a stack of its own to be reported from; two threads
    // that fault at once must not end the process before the first has written its report.
    const Case cases[] = {{"segv", TelemetryCrash::Kind::crash, "SIGSEGV"},
                          {"abort", TelemetryCrash::Kind::fatalError, "SIGABRT"},
                          {"fpe", TelemetryCrash::Kind::crash, "SIGFPE"},
                          {"overflow", TelemetryCrash::Kind::crash, "SIGSEGV"},
                          {"together", TelemetryCrash::Kind::crash, "SIGSEGV"},
                          {"together", TelemetryCrash::Kind::crash, "SIGSEGV"},
                          {"together", TelemetryCrash::Kind::crash, "SIGSEGV"}};
    // All the children write into this one folder, so reports pile up from case to case.
    const QString folder = path("CrashReports");
    // Moves up to the last report's time, so each listing shows only what the latest child left.
    // It is a double because two children can die within one second, and whole seconds would then
    // hide the second report.
    double mark = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how.toStdString());
        // The handler must not swallow the fault: after writing its report the process still has
        // to die of the signal.
        EXPECT_EQ(crashChild(folder, c.how), QProcess::CrashExit);
        // Folder and report are open to their owner alone, 0700 here and 0600 for the file below.
        EXPECT_EQ(modeOf(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QList<CrashReportFile> found = readCrashReports(folder, "ZetoReader", kBundle, mark);
        // Exactly one, also for "together", where two threads fault but a single report is
        // expected.
        ASSERT_EQ(found.size(), 1);
        mark = found.first().modified;
        EXPECT_EQ(modeOf(found.first().path), QFile::ReadOwner | QFile::WriteOwner);
        const std::optional<QString> text = readCrashReportText(found.first().path);
        ASSERT_TRUE(text);
        const std::optional<TelemetryCrash> crash =
            crashSignature(*text, found.first().modified, QDir::homePath(), "", "id");
        ASSERT_TRUE(crash) << text->toStdString();
        EXPECT_EQ(crash->kind, c.kind);
        EXPECT_EQ(crash->context.value("signal"), c.signal);
        // One frame could come from the fault address alone; a second shows that the stack was
        // walked.
        EXPECT_GE(crash->frames.size(), 2);
        for (const QString& f : crash->frames)
            EXPECT_TRUE(sanitizeCrashFrame(f)) << f.toStdString();
        EXPECT_TRUE(crash->context.contains("os_build"));
        // Checked for "segv" alone, because the top frame need not lie in the child's image in the
        // other cases: an abort, for one, is raised inside the C library.
        if (c.how == "segv") {
            // The fault itself heads the report: an offset in the child's own image.
            EXPECT_TRUE(crash->signature.startsWith("zeto_telemetry_child+0x"))
                << crash->signature.toStdString();
            EXPECT_EQ(crash->context.value("exception_type"), "SEGV_MAPERR");
        }
    }
    // No half-written file is ever left under a report's name.
    EXPECT_TRUE(QDir(folder).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace zeto
