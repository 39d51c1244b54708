#pragma once
#include <QWidget>
#include <optional>

#include "designkit/ZRBinding.h"

class QVBoxLayout;

namespace zeto {

class ZRText;
class ZRToggle;
class ZRGroupBackground;

// A settings row's hairline along its bottom edge, 16 pt in from the leading edge.
class ZRRowSeparatorHost : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setSeparatorShown(bool shown);
    bool separatorShown() const { return separatorShown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool separatorShown_ = true;
};

// A title, an optional subtitle under it, and the caller's control at the trailing edge.
class ZRSettingsRow : public ZRRowSeparatorHost {
    Q_OBJECT
public:
    ZRSettingsRow(const QString& title, std::optional<QString> subtitle, QWidget* trailing,
                  QWidget* parent = nullptr);
    ZRText* titleText() const { return title_; }
    QWidget* trailing() const { return trailing_; }

private:
    ZRText* title_;
    QWidget* trailing_;
};

// The same two lines as a switch's label: a click anywhere on the row toggles the setting.
class ZRSettingsToggleRow : public ZRRowSeparatorHost {
    Q_OBJECT
public:
    ZRSettingsToggleRow(const QString& title, std::optional<QString> subtitle, ZRBinding<bool> isOn,
                        QWidget* parent = nullptr);
    ZRToggle* toggle() const { return toggle_; }
    // Reads the binding again (after the owner changed it).
    void refresh();

private:
    ZRToggle* toggle_;
    ZRBinding<bool> isOn_;
};

// A titled group of rows on one rounded background, with an optional footer note.
class ZRSettingsSection : public QWidget {
    Q_OBJECT
public:
    ZRSettingsSection(const QString& title, std::optional<QString> footer,
                      QWidget* parent = nullptr);
    // Rows stack without gaps; only separators between rows show.
    void addRow(ZRRowSeparatorHost* row);
    ZRGroupBackground* container() const { return container_; }

private:
    ZRGroupBackground* container_;
    QVBoxLayout* rows_;
    ZRRowSeparatorHost* last_ = nullptr;
};

}  // namespace zeto
