#pragma once
#include <QWidget>

namespace zeto {

class ZRText;

// A page of text being read, its current word lit, with a one-line caption under it.
class SetupReadingIllustration : public QWidget {
    Q_OBJECT
public:
    explicit SetupReadingIllustration(const QString& caption, QWidget* parent = nullptr);
    ZRText* caption() const { return caption_; }

private:
    ZRText* caption_;
};

}  // namespace zeto
