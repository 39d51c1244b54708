#pragma once
#include <QHash>

#include "platform/defaults/Defaults.h"

namespace zeto {

// Defaults held in memory, with the value types as stored.
class MemoryDefaults : public Defaults {
public:
    bool contains(const QString& key) const override { return values_.contains(key); }
    QVariant value(const QString& key) const override { return values_.value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        values_.insert(key, value);
    }
    void remove(const QString& key) override { values_.remove(key); }
    bool sync() override { return !failsToSync; }
    QStringList keys() const { return values_.keys(); }
    // A disk that takes nothing: every sync fails, and the values stay in memory.
    bool failsToSync = false;

private:
    QHash<QString, QVariant> values_;
};

}  // namespace zeto
