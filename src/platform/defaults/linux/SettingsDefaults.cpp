/*
 * Keeps settings in an INI file through QSettings, either the standard file or a suite's own.
 * Setting an oversized standard file aside has to come before makeStandardDefaults, since
 * QSettings parses the file it is opened on. The path of the moved file stays in a variable behind
 * a mutex, for later callers to ask for.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include "platform/defaults/Defaults.h"

namespace zeto {
namespace {

class SettingsDefaults : public Defaults {
public:
    explicit SettingsDefaults(const QString& path) : settings_(path, QSettings::IniFormat) {}

    bool contains(const QString& key) const override { return settings_.contains(key); }
    QVariant value(const QString& key) const override { return settings_.value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        settings_.setValue(key, value);
    }
    void remove(const QString& key) override { settings_.remove(key); }
    bool sync() override {
        settings_.sync();
        return settings_.status() == QSettings::NoError;
    }

private:
    QSettings settings_;
};

QMutex setAsideMutex;
QString setAsideCopy;  // guarded by setAsideMutex

}  // namespace

void setAsideOversizedStandardDefaults() {
    const QFileInfo info(standardDefaultsFile());
    // A file of exactly 1048576 bytes stays where it is; one byte more and it is moved.
    if (!info.isFile() || info.size() <= maxSettingsFileBytes)
        return;
    const QString copy = info.dir().filePath(QStringLiteral("ZetoReader.unreadable.ini"));
    // QFile::rename refuses to overwrite, so a copy left by an earlier run has to go first, or the
    // move would fail.
    QFile::remove(copy);
    if (!QFile::rename(info.filePath(), copy))
        return;
    QMutexLocker lock(&setAsideMutex);
    setAsideCopy = copy;
}

QString standardDefaultsFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + QStringLiteral("/ZetoReader/ZetoReader.ini");
}

std::unique_ptr<Defaults> makeStandardDefaults() {
    return std::make_unique<SettingsDefaults>(standardDefaultsFile());
}

QString standardDefaultsSetAsideCopy() {
    QMutexLocker lock(&setAsideMutex);
    return setAsideCopy;
}

std::unique_ptr<Defaults> makeSuiteDefaults(const QString& filePath) {
    return std::make_unique<SettingsDefaults>(filePath);
}

}  // namespace zeto
