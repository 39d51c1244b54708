#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace zeto::x11 {

// One entry per clipboard item: format (target name) -> its data.
using ClipboardSnapshot = QList<QMap<QString, QByteArray>>;

// The desktop clipboard (CLIPBOARD) and the PRIMARY selection.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Grows by one whenever the clipboard gets a new owner.
    virtual quint64 changeCount() = 0;
    virtual std::optional<QString> text() = 0;
    // Everything on the clipboard; nothing when it could not be read whole (an owner too slow,
    // too large or that would not answer), since putting back part of it would lose the rest.
    virtual std::optional<ClipboardSnapshot> snapshot() = 0;
    // Puts the snapshot back (an empty one leaves the clipboard empty).
    virtual void restore(const ClipboardSnapshot& snapshot) = 0;
    // The PRIMARY selection as text, read without any keystroke.
    virtual std::optional<QString> primaryText() = 0;
};

}  // namespace zeto::x11
