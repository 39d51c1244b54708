#pragma once
#include <QString>
#include <QTextOption>
#include <QWidget>

#include "designkit/ZRColor.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

// A title that shortens itself at word boundaries ("…") to fit a fixed number of lines; read by
// assistive technologies as the whole title.
class ZRWrappedTitle : public QWidget {
    Q_OBJECT
public:
    ZRWrappedTitle(QString text, ZRTextStyle style, int lines, Qt::Alignment alignment,
                   bool reservesHeight, QWidget* parent = nullptr);
    void setColor(ZRColor color);
    // Two and a half lines of the style for two lines: room for descenders and accents.
    int boxHeight() const;
    // The candidate shown at `width`.
    QString shownText(int width) const;
    QString text() const { return text_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTextOption textOption() const;
    int textHeight(const QString& text, int width) const;
    QString text_;
    ZRTextStyle style_;
    int lines_;
    Qt::Alignment alignment_;
    bool reservesHeight_;
    ZRColor color_ = ZRColor::ink;
};

}  // namespace zeto
