/*
 * Finds this application's crash reports on disk and condenses a report into a short telemetry
 * row. readCrashReports filters files by name, time and header; the caller can then read a chosen
 * file with readCrashReportText and pass the text to crashSignature. That function picks the
 * crashed thread, describes its top frames and adds a few context values. Frame text is first
 * scrubbed of the home folder and user name, then reduced to a small set of characters. Input that
 * doesn't fit gives an empty result, not an error.
 */
#include "telemetry/CrashReportReader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStringDecoder>
#include <algorithm>

#include "platform/crash/FatalSignalHandler.h"
#include "platform/crash/RegularFile.h"
#include "platform/paths/AppPaths.h"
#include "telemetry/TelemetryEvent.h"

namespace zeto {

namespace {
constexpr qsizetype kMaxIdentifierLength = 200;

bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isIdentifierCharacter(QChar c) {
    return isAsciiLetterOrDigit(c) || c == u'.' || c == u'_' || c == u':' || c == u'+' ||
           c == u'$' || c == u'<' || c == u'>' || c == u'-';
}

// A JSON number that is a whole number, as a JSON decoder's integer reading would take it.
std::optional<qint64> integerOf(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Truncation must leave the number unchanged: 3.0 gives 3, while 3.5 becomes 3, differs and is
    // refused.
    if (number != static_cast<double>(static_cast<qint64>(number)))
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<QJsonObject> objectOf(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A value that is no array gives an empty list. Items of other types are dropped, so callers may
// call toObject() on each item without testing it.
QJsonArray objectsOf(const QJsonValue& value) {
    QJsonArray objects;
    for (const QJsonValue& item : value.toArray())
        if (item.isObject())
            objects.append(item);
    return objects;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    // Stateless makes a character cut off at the end count as an error, where the decoder would
    // otherwise wait for more bytes. The conversion runs when the result is assigned to the
    // QString, so hasError must be asked after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
// Our handler names the application in the header line's "bundleID"; the identifier met anywhere
// else (a path, a symbol) is no sign of whose report it is.
bool isOurCrashReport(const QString& text, const QString& bundleIdentifier) {
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0)
        return false;
    const std::optional<QJsonObject> header = objectOf(text.left(lineEnd).toUtf8());
    return header && header->value(QStringLiteral("bundleID")).toString() == bundleIdentifier;
}
}  // namespace

QString diagnosticReportsFolder() {
    return paths::applicationSupportFolder() + QStringLiteral("/CrashReports");
}

QList<CrashReportFile> readCrashReports(const QString& folder, const QString& name,
                                        const QString& bundleIdentifier, double since) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    QList<CrashReportFile> found;
    for (const QFileInfo& entry : entries) {
        // The hyphen is part of the prefix so that a program whose name merely begins with ours is
        // not matched: "App" accepts "App-1.ips" but not "Apple-1.ips".
        if (entry.suffix() != u"ips" || !entry.fileName().startsWith(name + QLatin1Char('-')))
            continue;
        const QDateTime modified = entry.lastModified();
        if (!modified.isValid())
            continue;
        // Dividing by 1000.0 keeps the milliseconds. The comparison is strict, so a caller passing
        // the time of the last report it handled does not get that one again.
        const double seconds = modified.toMSecsSinceEpoch() / 1000.0;
        if (seconds > since)
            found.append({entry.absoluteFilePath(), seconds});
    }
    // Files with equal times keep the order of the folder listing.
    std::stable_sort(
        found.begin(), found.end(),
        [](const CrashReportFile& a, const CrashReportFile& b) { return a.modified < b.modified; });
    QList<CrashReportFile> kept;
    for (const CrashReportFile& file : found) {
        // Contents are read last, only for files that passed the name and time tests. A file that
        // can't be read, is too large or isn't UTF-8 is left out silently, and the text is not
        // kept.
        const std::optional<QString> text = readCrashReportText(file.path);
        if (text && isOurCrashReport(*text, bundleIdentifier))
            kept.append(file);
    }
    return kept;
}

std::optional<QString> readCrashReportText(const QString& path) {
    const std::optional<QByteArray> bytes = readRegularFile(path, maxCrashReportBytes);
    if (!bytes)
        return std::nullopt;
    return decodeUtf8(*bytes);
}

std::optional<TelemetryCrash> crashSignature(const QString& text, double date, const QString& home,
                                             const QString& userName, const QString& id) {
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0)
        return std::nullopt;
    // A malformed header is tolerated as an empty object, since it serves only crashKind here;
    // without a valid body there is no row.
    const QJsonObject header = objectOf(text.left(lineEnd).toUtf8()).value_or(QJsonObject());
    const std::optional<QJsonObject> body = objectOf(text.mid(lineEnd + 1).toUtf8());
    if (!body)
        return std::nullopt;
    const QJsonArray images = objectsOf(body->value(QStringLiteral("usedImages")));
    const QJsonArray threads = objectsOf(body->value(QStringLiteral("threads")));

    std::optional<QJsonObject> thread;
    const std::optional<qint64> faulting = integerOf(body->value(QStringLiteral("faultingThread")));
    // The index is used only when it falls inside the list. With 5 threads a faultingThread of 7
    // is passed over, and the loop below takes the first thread whose "triggered" is true.
    if (faulting && *faulting >= 0 && *faulting < threads.size())
        thread = threads.at(*faulting).toObject();
    for (qsizetype i = 0; !thread && i < threads.size(); ++i) {
        const QJsonValue triggered = threads.at(i).toObject().value(QStringLiteral("triggered"));
        if (triggered.isBool() && triggered.toBool())
            thread = threads.at(i).toObject();
    }
    if (!thread)
        return std::nullopt;
    const QJsonValue frameList = thread->value(QStringLiteral("frames"));
    if (!frameList.isArray())
        return std::nullopt;
    const QJsonArray frameObjects = objectsOf(frameList);
    QStringList frames;
    // The limit applies to the frames examined, not to those kept, so a frame that can't be
    // described is not replaced by a deeper one.
    for (qsizetype i = 0; i < std::min<qsizetype>(frameObjects.size(), TelemetryCrash::maxFrames);
         ++i)
        if (std::optional<QString> frame =
                describeCrashFrame(frameObjects.at(i).toObject(), images, home, userName))
            frames.append(*frame);
    // The row takes its title from the first frame, so at least one is needed.
    if (frames.isEmpty())
        return std::nullopt;

    // frame_count is the number of frames kept in the row, while thread_count is the length of the
    // report's whole thread array. Numbers are stored as text, like the other values.
    TelemetryPropertyMap context{
        {QStringLiteral("frame_count"), QString::number(frames.size())},
        {QStringLiteral("thread_count"),
         QString::number(body->value(QStringLiteral("threads")).toArray().size())}};
    const QJsonObject exception = body->value(QStringLiteral("exception")).toObject();
    // Values of another type are left out, so a missing member gives no entry and not an empty
    // one.
    auto putString = [&context](const QString& key, const QJsonValue& value) {
        if (value.isString())
            context.insert(key, value.toString());
    };
    // A member that holds a name is sent only with a name our handler writes there.
    auto putName = [&context](const QString& key, const QJsonValue& value,
                              FatalSignalReportMember member) {
        if (value.isString() && fatalSignalReportNames(member).contains(value.toString()))
            context.insert(key, value.toString());
    };
    putName(QStringLiteral("exception_type"), exception.value(QStringLiteral("type")),
            FatalSignalReportMember::exceptionType);
    putName(QStringLiteral("signal"), exception.value(QStringLiteral("signal")),
            FatalSignalReportMember::signal);
    putName(QStringLiteral("cpu_type"), body->value(QStringLiteral("cpuType")),
            FatalSignalReportMember::cpuType);
    putString(QStringLiteral("os_build"),
              body->value(QStringLiteral("osVersion")).toObject().value(QStringLiteral("build")));
    // This is the number as the report gives it, even if the thread above was found by its
    // "triggered" flag.
    if (faulting)
        context.insert(QStringLiteral("faulting_thread"), QString::number(*faulting));
    if (const std::optional<qint64> uptime = integerOf(body->value(QStringLiteral("uptime"))))
        context.insert(QStringLiteral("uptime_seconds"), QString::number(*uptime));

    return TelemetryCrash(id, crashKind(header, *body), frames.first(), wholeTelemetrySeconds(date),
                          frames, sanitizeTelemetryProperties(context));
}

// An image named "/usr/lib/libdemo.so" with offset 4660 becomes "libdemo.so+0x1234". Without a
// usable image only the offset remains, and a missing offset counts as 0.
std::optional<QString> describeCrashFrame(const QJsonObject& frame, const QJsonArray& images,
                                          const QString& home, const QString& userName) {
    QString image;
    const std::optional<qint64> index = integerOf(frame.value(QStringLiteral("imageIndex")));
    if (index && *index >= 0 && *index < images.size()) {
        const QJsonValue name = images.at(*index).toObject().value(QStringLiteral("name"));
        if (name.isString())
            image = name.toString().section(QLatin1Char('/'), -1);
    }
    // Our handler names no symbol: a "symbol" is another program's text, and is not read.
    const qint64 offset = integerOf(frame.value(QStringLiteral("imageOffset"))).value_or(0);
    const QString hex = QStringLiteral("0x") + QString::number(offset, 16);
    const QString text = image.isEmpty() ? hex : image + QLatin1Char('+') + hex;
    // Scrubbing has to come first: sanitising turns slashes into dots, after which the home path
    // would no longer be recognised.
    return sanitizeTelemetryIdentifier(scrubCrashText(text, home, userName));
}

QString scrubCrashText(const QString& text, const QString& home, const QString& userName) {
    QString scrubbed = text;
    // The home folder goes before the user name, which it often contains. With user "tester",
    // replacing the name first would turn "/home/tester" into "/home/user", and the folder would
    // no longer match. An empty home is skipped because replacing an empty string would insert "~"
    // throughout the text.
    if (!home.isEmpty()) {
        scrubbed.replace(home, QStringLiteral("~"));
        QString escaped = home;
        escaped.replace(QLatin1Char('/'), QStringLiteral("\\/"));
        scrubbed.replace(escaped, QStringLiteral("~"));
    }
    // Shorter names are left alone, as they would match inside ordinary words.
    if (userName.size() >= 3)
        scrubbed.replace(userName, QStringLiteral("user"), Qt::CaseInsensitive);
    return scrubbed;
}

// A refused character only sets a flag, and the dot is written when the next accepted character
// arrives. So "~/my app (1)" becomes "my.app.1", with no dot at the start or end.
std::optional<QString> sanitizeTelemetryIdentifier(const QString& text) {
    QString out;
    bool gap = false;
    for (QChar c : text) {
        if (!isIdentifierCharacter(c)) {
            gap = true;
        } else {
            if (gap && !out.isEmpty())
                out.append(QLatin1Char('.'));
            out.append(c);
            gap = false;
        }
        if (out.size() >= kMaxIdentifierLength)
            break;
    }
    // Accepted punctuation can still lead the text, so it is cut up to the first letter or digit:
    // "<main>" becomes "main>". Text made of punctuation alone ends up empty and gives nothing.
    qsizetype start = 0;
    while (start < out.size() && !isAsciiLetterOrDigit(out[start])) ++start;
    out.remove(0, start);
    while (out.endsWith(QLatin1Char('.'))) out.chop(1);
    if (out.isEmpty())
        return std::nullopt;
    return out.left(kMaxIdentifierLength);
}

// Only tests and changes nothing: the text must start with a letter or digit, stay within 200
// characters and hold accepted characters only.
bool sanitizeCrashFrame(const QString& text) {
    if (text.isEmpty() || !isAsciiLetterOrDigit(text.front()) || text.size() > kMaxIdentifierLength)
        return false;
    return std::all_of(text.cbegin(), text.cend(), isIdentifierCharacter);
}

// A hang marker in either object wins over any exception. Next, a breakpoint or trap, or the
// SIGABRT that abort() raises, counts as a fatal error. Everything else is a crash, for example
// SIGSEGV with another type, or a report with no exception at all.
TelemetryCrash::Kind crashKind(const QJsonObject& header, const QJsonObject& body) {
    if (body.contains(QStringLiteral("hangType")) || header.contains(QStringLiteral("hangType")))
        return TelemetryCrash::Kind::hang;
    const QJsonObject exception = body.value(QStringLiteral("exception")).toObject();
    const QString type = exception.value(QStringLiteral("type")).toString();
    const QString signal = exception.value(QStringLiteral("signal")).toString();
    if (type == u"EXC_BREAKPOINT" || signal == u"SIGTRAP" || signal == u"SIGABRT")
        return TelemetryCrash::Kind::fatalError;
    return TelemetryCrash::Kind::crash;
}

}  // namespace zeto
