#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace zeto {

// A global key chord: a virtual key code and a modifier mask (command 0x100, shift 0x200,
// option 0x800, control 0x1000).
struct Hotkey {
    static constexpr std::uint32_t cmdKey = 0x100;
    static constexpr std::uint32_t shiftKey = 0x200;
    static constexpr std::uint32_t optionKey = 0x800;
    static constexpr std::uint32_t controlKey = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t carbonModifiers = 0;

    bool operator==(const Hotkey&) const = default;

    // {"keyCode": n, "carbonModifiers": n}
    QJsonObject toJson() const;
    QByteArray toJsonData() const;
    // Fails when either key is missing or is not an unsigned 32-bit whole number.
    static std::optional<Hotkey> fromJson(const QJsonObject& object);
    static std::optional<Hotkey> fromJsonData(const QByteArray& data);

    // The chord as this desktop names it: "Ctrl", "Alt", "Shift", "Super" (in that order, as set)
    // and the key's name, joined by "+" ("Shift+Super+S").
    QString displayString() const;
    // A key press as a chord; none for other events and for a press without Command (Super),
    // Option (Alt) or Control.
    static std::optional<Hotkey> fromKeyEvent(const QKeyEvent& event);
};

// The table name of a key, else "Key" and its decimal code ("Key10").
QString keyName(std::uint32_t keyCode);
// Shift, Control, Alt and Super as stored modifier bits; every other flag is dropped.
std::uint32_t carbonModifiers(Qt::KeyboardModifiers flags);

}  // namespace zeto
