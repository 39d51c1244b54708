#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace zeto {

// The user-defaults store: one key per setting, typed reads that convert as
// macOS's user defaults do (a value of another kind reads as empty, 0 or false).
class Defaults {
public:
    virtual ~Defaults() = default;

    virtual bool contains(const QString& key) const = 0;
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    // Writes pending changes to disk; false when they could not be written (they are kept in
    // memory, and the next sync tries again).
    virtual bool sync() { return true; }

    // A string value; nothing when the key is missing or holds no text.
    std::optional<QString> string(const QString& key) const;
    bool boolean(const QString& key) const;
    double number(const QString& key) const;
    // Binary data; empty when the key is missing or holds something else.
    QByteArray data(const QString& key) const;
    QStringList stringList(const QString& key) const;
};

// The application's standard defaults: "<XDG config home>/ZetoReader/ZetoReader.ini".
std::unique_ptr<Defaults> makeStandardDefaults();
QString standardDefaultsFile();
// A settings file larger than this, which no run of ours writes, would freeze every start and
// every save. The application's own start moves such a file aside to "ZetoReader.unreadable.ini"
// before it reads its settings, which then start over.
inline constexpr qint64 maxSettingsFileBytes = qint64(1) << 20;
void setAsideOversizedStandardDefaults();
// Where this process moved an oversized settings file, if it did.
QString standardDefaultsSetAsideCopy();
// A separate suite in a file of its own (self-tests and diagnostics).
std::unique_ptr<Defaults> makeSuiteDefaults(const QString& filePath);

}  // namespace zeto
