/*
 * Converts key chords between key events, JSON and display text. A key event yields a key code and
 * a modifier mask; the JSON readers accept only whole numbers in range, and the display text is
 * built from the mask and the key table.
 */
#include "app/foundation/Hotkey.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QKeyEvent>
#include <QStringList>
#include <cmath>
#include <limits>

#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/hotkeys/KeyTable.h"

namespace zeto {
namespace {

std::optional<std::uint32_t> unsigned32(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The range is checked before the cast because converting an out-of-range double is undefined.
    // 4294967295 passes; 4294967296, -1 and 1.5 do not.
    if (d < 0 || d > std::numeric_limits<std::uint32_t>::max() || std::floor(d) != d)
        return std::nullopt;
    return static_cast<std::uint32_t>(d);
}

}  // namespace

QJsonObject Hotkey::toJson() const {
    // QJsonValue has no unsigned constructor; qint64 holds every 32-bit value.
    return QJsonObject{{QStringLiteral("keyCode"), static_cast<qint64>(keyCode)},
                       {QStringLiteral("carbonModifiers"), static_cast<qint64>(carbonModifiers)}};
}

QByteArray Hotkey::toJsonData() const {
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<Hotkey> Hotkey::fromJson(const QJsonObject& object) {
    const auto key = unsigned32(object.value(QStringLiteral("keyCode")));
    const auto modifiers = unsigned32(object.value(QStringLiteral("carbonModifiers")));
    if (!key || !modifiers)
        return std::nullopt;
    return Hotkey{*key, *modifiers};
}

// Malformed text and a top-level array both give none before any field is read.
std::optional<Hotkey> Hotkey::fromJsonData(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QString Hotkey::displayString() const {
    // The order of these tests sets the order of the names, whatever the bit values: 0x1900 gives
    // "Ctrl+Alt+Super+" and the key.
    QStringList parts;
    if (carbonModifiers & controlKey)
        parts << QStringLiteral("Ctrl");
    if (carbonModifiers & optionKey)
        parts << QStringLiteral("Alt");
    if (carbonModifiers & shiftKey)
        parts << QStringLiteral("Shift");
    if (carbonModifiers & cmdKey)
        parts << QStringLiteral("Super");
    parts << keyName(keyCode);
    return parts.join(QLatin1Char('+'));
}

std::optional<Hotkey> Hotkey::fromKeyEvent(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return std::nullopt;
    // The key's place on the keyboard decides which key it is, so a Hebrew layout records the
    // Latin name; without a display the key Qt reports stands in.
    std::optional<std::uint32_t> code = hotkeys::keyCodeForScanCode(event.nativeScanCode());
    // Each later lookup runs only if the earlier ones found no code: scan code, then keysym, then
    // Qt key.
    if (!code)
        if (const auto entry = keys::entryForKeysym(event.nativeVirtualKey()))
            code = entry->keyCode;
    if (!code)
        if (const auto entry =
                keys::entryForQtKey(event.key(), event.modifiers() & Qt::KeypadModifier))
            code = entry->keyCode;
    if (!code)
        return std::nullopt;
    // The qualifier is needed because the member of the same name hides the free function here.
    const Hotkey hotkey{*code, zeto::carbonModifiers(event.modifiers())};
    // Shift alone does not count: Shift+S has the mask 0x200, which shares no bit with 0x1900.
    if ((hotkey.carbonModifiers & (cmdKey | optionKey | controlKey)) == 0)
        return std::nullopt;
    return hotkey;
}

QString keyName(std::uint32_t keyCode) {
    if (const auto entry = keys::entryForKeyCode(keyCode))
        return QString::fromUtf16(entry->name);
    return QStringLiteral("Key%1").arg(keyCode);
}

// Ctrl+Shift gives 0x1000 | 0x200 = 0x1200.
std::uint32_t carbonModifiers(Qt::KeyboardModifiers flags) {
    std::uint32_t bits = 0;
    if (flags & Qt::ShiftModifier)
        bits |= Hotkey::shiftKey;
    if (flags & Qt::ControlModifier)
        bits |= Hotkey::controlKey;
    if (flags & Qt::AltModifier)
        bits |= Hotkey::optionKey;
    if (flags & Qt::MetaModifier)
        bits |= Hotkey::cmdKey;
    return bits;
}

}  // namespace zeto
