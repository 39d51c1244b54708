#pragma once
#include <QLabel>
#include <optional>

#include "designkit/ZRColor.h"
#include "designkit/ZRParagraph.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

// A text in a kit style and colour token; it wraps when asked and follows the appearance. A
// wrapping text is measured and painted through one paragraph layout: it asks for its one-line
// width, takes the height of every line it draws at the width it gets, and never loses a letter.
// Its paragraph runs in the interface's direction whatever the text's first letter: the text goes
// through `withDirectionMark` here, so no caller has to remember it.
class ZRText : public QLabel {
    Q_OBJECT
public:
    ZRText(const QString& text, ZRTextStyle style, ZRColor color, QWidget* parent = nullptr);
    void setText(const QString& text);
    // A text the user selects and copies (a command to paste into a terminal): shown as it
    // stands, without direction marks, so what is pasted is exactly the text.
    void setSelectable(bool selectable);
    void setStyle(ZRTextStyle style, std::optional<QFont::Weight> weight = std::nullopt);
    void setColorToken(ZRColor color, double opacity = 1.0);
    // The desktop's primary text colour instead of a token.
    void setSystemColor(SystemColor color);
    void setWraps(bool wraps);
    bool wraps() const { return wordWrap(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A wrapping text's measures, kept while its text, font and direction stay: layouts ask the
    // same few widths again and again, and a paint asks the height it was laid out at.
    struct Measures {
        QString text;
        QFont font;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int naturalWidth = -1;
        int widestWord = -1;
        QList<std::pair<int, int>> heights;  // the paragraph's width, its height
    };
    ZRParagraph paragraph() const;
    Measures& measures() const;
    int naturalWidth() const;
    int widestWord() const;
    int paragraphHeight(int width) const;
    void applyColor();
    mutable Measures measures_;
    QString text_;
    bool selectable_ = false;
    std::optional<ZRColor> token_;
    std::optional<SystemColor> system_;
    double opacity_ = 1.0;
};

}  // namespace zeto
