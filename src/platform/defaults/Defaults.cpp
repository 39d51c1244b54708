/*
 * Turns the untyped variant from a store's value() into text, a boolean, a number, bytes or a
 * list. The readers keep no state and report no errors: a value that does not fit gives the
 * reader's empty result.
 */
#include "platform/defaults/Defaults.h"

namespace zeto {

std::optional<QString> Defaults::string(const QString& key) const {
    const QVariant v = value(key);
    if (!v.isValid()) return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::QString: return v.toString();
        case QMetaType::QByteArray: return std::nullopt;
        case QMetaType::QStringList:
        case QMetaType::QVariantList:
        case QMetaType::QVariantMap: return std::nullopt;
        default: return v.canConvert<QString>() ? std::optional<QString>(v.toString()) : std::nullopt;
    }
}

bool Defaults::boolean(const QString& key) const {
    const QVariant v = value(key);
    // Text is judged here because QVariant's own conversion takes any string but an empty one, "0"
    // and "false" as true. With this branch "no" and "0.0" read as false, and " YES " and "2" as
    // true.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes")) return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0.0;
    }
    return v.toBool();
}

double Defaults::number(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QByteArray Defaults::data(const QString& key) const {
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QStringList Defaults::stringList(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    if (v.typeId() == QMetaType::QVariantList) return v.toStringList();
    return {};
}

}  // namespace zeto
