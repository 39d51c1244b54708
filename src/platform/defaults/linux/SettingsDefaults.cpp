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
    void sync() override { settings_.sync(); }

private:
    QSettings settings_;
};

}  // namespace

std::unique_ptr<Defaults> makeStandardDefaults() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<SettingsDefaults>(folder + QStringLiteral("/ZetoReader/ZetoReader.ini"));
}

std::unique_ptr<Defaults> makeSuiteDefaults(const QString& filePath) {
    return std::make_unique<SettingsDefaults>(filePath);
}

}  // namespace zeto
