#include "platform/x11/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zeto::x11 {

namespace {

constexpr qint64 kLargestEntry = 1 << 20;

QStringList applicationFolders() {
    QStringList out;
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        out.append(QDir::cleanPath(data + QStringLiteral("/applications")));
    out.removeDuplicates();
    return out;
}

// "he_IL.UTF-8@mod" -> the keys to try, most specific first.
QStringList localeKeys(const QString& locale) {
    QString l = locale;
    QString modifier;
    if (const qsizetype at = l.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = l.mid(at + 1);
        l = l.left(at);
    }
    if (const qsizetype dot = l.indexOf(QLatin1Char('.')); dot >= 0)
        l = l.left(dot);
    const QString lang = l.section(QLatin1Char('_'), 0, 0);
    const QString country =
        l.contains(QLatin1Char('_')) ? l.section(QLatin1Char('_'), 1) : QString();
    QStringList keys;
    if (!country.isEmpty() && !modifier.isEmpty())
        keys << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
    if (!country.isEmpty())
        keys << lang + QLatin1Char('_') + country;
    if (!modifier.isEmpty())
        keys << lang + QLatin1Char('@') + modifier;
    if (!lang.isEmpty() && lang != QLatin1String("C") && lang != QLatin1String("POSIX"))
        keys << lang;
    return keys;
}

QString messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString unescape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[++i];
        if (n == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += n;
    }
    return out;
}

}  // namespace

bool isSafeApplicationID(const QString& id) {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    return id.size() <= 255 && form.match(id).hasMatch() && id != QLatin1String(".") &&
           id != QLatin1String("..");
}

DesktopEntries& DesktopEntries::shared() {
    static DesktopEntries entries;
    return entries;
}

std::optional<DesktopEntry> DesktopEntries::parse(const QByteArray& content, const QString& id,
                                                  const QString& locale) {
    bool inMain = false;
    bool isApplication = false;
    QHash<QString, QString> values;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!values.contains(key))
            values.insert(key, unescape(line.mid(eq + 1).trimmed()));
    }
    isApplication = values.value(QStringLiteral("Type")) == QLatin1String("Application");
    if (!isApplication)
        return std::nullopt;
    DesktopEntry entry;
    entry.id = id;
    for (const QString& key : localeKeys(locale)) {
        const QString name = values.value(QStringLiteral("Name[") + key + QLatin1Char(']'));
        if (!name.isEmpty()) {
            entry.name = name;
            break;
        }
    }
    if (entry.name.isEmpty())
        entry.name = values.value(QStringLiteral("Name"));
    entry.icon = values.value(QStringLiteral("Icon"));
    entry.startupWMClass = values.value(QStringLiteral("StartupWMClass"));
    return entry;
}

void DesktopEntries::refreshLocked() {
    const QStringList folders = applicationFolders();
    QHash<QString, QDateTime> stamps;
    for (const QString& folder : folders) stamps.insert(folder, QFileInfo(folder).lastModified());
    if (stamps == folders_ && !folders_.isEmpty())
        return;
    folders_ = stamps;
    byID_.clear();
    byWMClass_.clear();
    const QString locale = messagesLocale();
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(folder).relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (byID_.contains(id))
                continue;
            QFile file(path);
            if (file.size() > kLargestEntry || !file.open(QIODevice::ReadOnly))
                continue;
            std::optional<DesktopEntry> entry = parse(file.readAll(), id, locale);
            if (!entry)
                continue;
            if (!entry->startupWMClass.isEmpty() &&
                !byWMClass_.contains(entry->startupWMClass.toLower()))
                byWMClass_.insert(entry->startupWMClass.toLower(), id);
            byID_.insert(id, *entry);
        }
    }
}

std::optional<DesktopEntry> DesktopEntries::entryForID(const QString& id) {
    if (!isSafeApplicationID(id))
        return std::nullopt;
    QMutexLocker lock(&mutex_);
    refreshLocked();
    if (auto it = byID_.constFind(id); it != byID_.constEnd())
        return *it;
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::entryForWindow(const FrontWindow& window) {
    QString hint = window.desktopEntryHint;
    if (hint.endsWith(QLatin1String(".desktop")))
        hint.chop(int(qstrlen(".desktop")));
    if (auto entry = entryForID(hint))
        return entry;
    for (const QString& name : {window.wmClass, window.wmInstance})
        if (auto entry = entryForApplicationID(name))
            return entry;
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::entryForApplicationID(const QString& id) {
    if (!isSafeApplicationID(id))
        return std::nullopt;
    if (auto entry = entryForID(id))
        return entry;
    QMutexLocker lock(&mutex_);
    refreshLocked();
    if (auto it = byWMClass_.constFind(id.toLower()); it != byWMClass_.constEnd())
        return byID_.value(*it);
    if (auto it = byID_.constFind(id.toLower()); it != byID_.constEnd())
        return *it;
    return std::nullopt;
}

QIcon applicationIcon(const QString& applicationID) {
    const std::optional<DesktopEntry> entry =
        DesktopEntries::shared().entryForApplicationID(applicationID);
    if (!entry || entry->icon.isEmpty())
        return {};
    if (QFileInfo(entry->icon).isAbsolute())
        return QFileInfo(entry->icon).isFile() ? QIcon(entry->icon) : QIcon();
    return QIcon::fromTheme(entry->icon);
}

}  // namespace zeto::x11
