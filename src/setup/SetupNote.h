#pragma once
#include <QWidget>

namespace zeto {

class ZRText;

// A short note line: a symbol and a sentence.
class SetupNote : public QWidget {
    Q_OBJECT
public:
    SetupNote(const QString& symbol, const QString& text, QWidget* parent = nullptr);
    ZRText* text() const { return text_; }

private:
    ZRText* text_;
};

}  // namespace zeto
