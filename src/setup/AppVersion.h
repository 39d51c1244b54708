#pragma once
#include <QString>
#include <QVariantHash>

namespace zeto {

// The application's short version text as its information list carries it, "dev" without one.
QString appVersionString();
// The same, from a given information list ("CFBundleShortVersionString").
QString appVersionString(const QVariantHash& info);

}  // namespace zeto
