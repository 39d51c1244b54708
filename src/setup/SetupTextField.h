#pragma once
#include <QWidget>
#include <functional>

#include "designkit/ZRBinding.h"

class QLineEdit;

namespace zeto {

class ZRText;

// A labelled input: the label above, the field under it, bound both ways to the owner's text.
class SetupTextField : public QWidget {
    Q_OBJECT
public:
    // The kind of text the field holds, for the desktop's input hints.
    enum class ContentType { none, username, password };

    SetupTextField(const QString& label, const QString& placeholder, ZRBinding<QString> text,
                   bool isSecure, ContentType contentType, std::function<void()> onSubmit,
                   QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    // Takes the owner's text again (the field keeps its cursor when nothing changed).
    void refresh();

private:
    ZRBinding<QString> text_;
    QLineEdit* field_;
};

}  // namespace zeto
