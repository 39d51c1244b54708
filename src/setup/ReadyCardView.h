#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace zeto {

class ZRButton;

// "ZetoReader is running": the main shortcuts, an optional notice, Open Settings… and Dismiss.
class ReadyCardView : public QWidget {
    Q_OBJECT
public:
    struct Shortcut {
        QString label;  // localised
        QString chord;  // the hot key's display text
        bool operator==(const Shortcut&) const = default;
    };

    ReadyCardView(QList<Shortcut> shortcuts, std::optional<QString> notice,
                  std::function<void()> onOpenSettings, std::function<void()> onDismiss,
                  QWidget* parent = nullptr);
    const QList<Shortcut>& shortcuts() const { return shortcuts_; }
    ZRButton* settingsButton() const { return settings_; }
    ZRButton* dismissButton() const { return dismiss_; }
    QWidget* noticeText() const { return notice_; }

private:
    QList<Shortcut> shortcuts_;
    ZRButton* settings_;
    ZRButton* dismiss_;
    QWidget* notice_ = nullptr;
};

}  // namespace zeto
