#pragma once
#include "designkit/ZRSurface.h"

class QLineEdit;

namespace zeto {

// The search field of both settings lists: a magnifying glass and a plain field on the kit's
// well, `height` points high. Return reports `submitted`.
class SettingsSearchField : public ZRSearchFieldWell {
    Q_OBJECT
public:
    explicit SettingsSearchField(int height, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    QString text() const;
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);
    void submitted();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();
    QLineEdit* field_;
};

}  // namespace zeto
