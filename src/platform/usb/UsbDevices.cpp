#include "platform/usb/UsbDevices.h"

#include <QDir>
#include <QFile>

namespace zeto::usb {

namespace {

std::optional<std::uint16_t> hexFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const uint value = QString::fromLatin1(file.read(16)).trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xffff)
        return std::nullopt;
    return std::uint16_t(value);
}

}  // namespace

bool isDeviceAttached(std::uint16_t vendorID, std::uint16_t productID, const QString& root) {
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString device = dir.filePath(name);
        if (hexFile(device + QStringLiteral("/idVendor")) == vendorID &&
            hexFile(device + QStringLiteral("/idProduct")) == productID)
            return true;
    }
    return false;
}

}  // namespace zeto::usb
