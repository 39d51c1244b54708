#pragma once
#include <functional>

#include "platform/x11/Clipboard.h"

namespace zeto::x11 {

class FakeClipboard final : public Clipboard {
public:
    quint64 changes = 0;
    ClipboardSnapshot contents;
    std::optional<QString> primary;
    int restores = 0;
    bool unreadable = false;  // snapshot() cannot read it whole
    // Called on each changeCount (lets a test land a copy after a given number of polls).
    std::function<void(FakeClipboard&)> onPoll;

    quint64 changeCount() override {
        if (onPoll)
            onPoll(*this);
        return changes;
    }
    std::optional<QString> text() override {
        for (const auto& item : contents)
            if (item.contains("UTF8_STRING"))
                return QString::fromUtf8(item.value("UTF8_STRING"));
        return std::nullopt;
    }
    std::optional<ClipboardSnapshot> snapshot() override {
        if (unreadable)
            return std::nullopt;
        return contents;
    }
    void restore(const ClipboardSnapshot& s) override {
        ++restores;
        contents.clear();
        for (const auto& item : s)
            if (!item.isEmpty())
                contents.append(item);
    }
    std::optional<QString> primaryText() override { return primary; }

    // What a Copy in the front application does.
    void copy(const QString& text) {
        contents = {{{"UTF8_STRING", text.toUtf8()}}};
        ++changes;
    }
};

}  // namespace zeto::x11
