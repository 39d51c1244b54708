#pragma once
#include <QString>
#include <cstdint>

namespace zeto::usb {

// Whether a USB device with this vendor and product id is attached, from the kernel's device
// list (each device folder's "idVendor" and "idProduct", four hex digits). `root` is the list's
// folder, for tests.
bool isDeviceAttached(std::uint16_t vendorID, std::uint16_t productID,
                      const QString& root = QStringLiteral("/sys/bus/usb/devices"));

}  // namespace zeto::usb
