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
    virtual ClipboardSnapshot snapshot() = 0;
    // Puts the snapshot back (an empty one leaves the clipboard empty).
    virtual void restore(const ClipboardSnapshot& snapshot) = 0;
    // The PRIMARY selection as text, read without any keystroke.
    virtual std::optional<QString> primaryText() = 0;
};

}  // namespace zeto::x11
