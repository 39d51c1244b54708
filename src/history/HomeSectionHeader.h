#pragma once
#include <QWidget>
#include <functional>
#include <optional>

namespace zeto {

class HomeHeading;
class ZRButton;

// The heading row of a home section, with a trailing button when both its title and action are
// given. Titles come localised.
class HomeSectionHeader : public QWidget {
    Q_OBJECT
public:
    HomeSectionHeader(const QString& title, std::optional<QString> actionTitle = std::nullopt,
                      std::function<void()> action = {}, QWidget* parent = nullptr);
    HomeHeading* title() const { return title_; }
    ZRButton* actionButton() const { return button_; }

private:
    HomeHeading* title_;
    ZRButton* button_ = nullptr;
};

}  // namespace zeto
