#pragma once
#include <QWidget>
#include <optional>

namespace zeto {

class ZRText;

// A page's heading: the title and an optional subtitle under it.
class SetupHeadline : public QWidget {
    Q_OBJECT
public:
    SetupHeadline(const QString& title, std::optional<QString> subtitle = std::nullopt,
                  QWidget* parent = nullptr);
    ZRText* titleText() const { return title_; }
    ZRText* subtitleText() const { return subtitle_; }

private:
    ZRText* title_;
    ZRText* subtitle_ = nullptr;
};

}  // namespace zeto
