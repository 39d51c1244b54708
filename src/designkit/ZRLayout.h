#pragma once
#include <QHash>
#include <QLayout>
#include <QList>
#include <QWidget>
#include <functional>

#include "designkit/ZRColor.h"
#include "designkit/ZRParagraph.h"

namespace zeto {

// Shows exactly one child: the first candidate whose height at the given width stays within the
// height of the probe (the last child). The others are placed far out of sight.
class FirstFittingLayout : public QLayout {
public:
    explicit FirstFittingLayout(bool hugsWidth, QWidget* parent = nullptr);
    ~FirstFittingLayout() override;
    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    // The chosen child for a width (-1: unspecified width); -1 when there is no choice.
    int choice(int width) const;
    // The choice among `count` children, the last the probe, each child's height by `heightOf`.
    static int firstFitting(int count, const std::function<int(int)>& heightOf);

private:
    int heightOf(int index, int width) const;
    QList<QLayoutItem*> items_;
    bool hugsWidth_;
};

// Gives its child its natural width, but no more than `maxWidth` and no more than offered.
class ZRWrappingWidth : public QLayout {
public:
    explicit ZRWrappingWidth(int maxWidth, QWidget* parent = nullptr);
    ~ZRWrappingWidth() override;
    void addItem(QLayoutItem* item) override;
    int count() const override { return item_ ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    // The width the child is measured at for an offered width (-1: unspecified).
    int measuredWidth(int offered) const;

private:
    QLayoutItem* item_ = nullptr;
    int maxWidth_;
};

// A text that wraps onto lines; with a line limit, the last shown line ends in "…".
class ZRClampedText : public QWidget {
    Q_OBJECT
public:
    ZRClampedText(const QString& text, const QFont& font, int maxLines, QWidget* parent = nullptr);
    void setColorToken(ZRColor color) {
        color_ = color;
        update();
    }
    QString text() const { return text_; }
    // The user's own text: each paragraph ("\n") runs in the direction of its own first letter
    // and lines up at its own leading edge, not at the widget's.
    void setParagraphsInOwnDirection(bool own);
    // With the paragraphs in their own direction, they still line up at the widget's leading
    // edge: a title among the interface's own lines.
    void setLinedUpWithTheInterface(bool linedUp);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // What heightForWidth answers for such a text in a widget of that direction, without one.
    static int measuredHeight(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                              int maxLines, bool ownDirection, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One paragraph in the widget's direction, or each paragraph in its own.
    QList<ZRParagraph> paragraphs() const;
    static QList<ZRParagraph> paragraphsOf(const QString& text, const QFont& font,
                                           Qt::LayoutDirection direction, bool ownDirection,
                                           bool linedUpWithTheInterface);
    void forgetMeasures();
    QString text_;
    int maxLines_;
    bool ownDirection_ = false;
    bool linedUpWithTheInterface_ = false;
    ZRColor color_ = ZRColor::ink;
    // Layouts ask the same widths again and again (a word-boundary text asks each of its
    // candidates): each is laid out once until the font or the direction changes.
    mutable QHash<int, int> heights_;
    mutable int naturalWidth_ = -1;
};

// A text in at most `lines` lines; when it does not fit, the longest run of leading words that
// fits, followed by "…". Its accessible name and tooltip carry the whole text.
class WordBoundaryText : public QWidget {
    Q_OBJECT
public:
    WordBoundaryText(const QString& text, const QFont& font, int lines, bool hugsWidth,
                     QWidget* parent = nullptr);
    // The user's text of several paragraphs (a reading's preview), each in its own direction.
    WordBoundaryText(const QStringList& paragraphs, const QFont& font, int lines,
                     QWidget* parent = nullptr);
    void setColorToken(ZRColor color);
    // Each paragraph keeps its own direction but lines up at the interface's leading edge.
    void lineUpWithTheInterface();
    // The candidate shown at the current width.
    QString shownText() const;
    // The height a WordBoundaryText of these paragraphs in that direction takes at a width,
    // without making one (a list that makes rows only for what is in view lays out every row).
    static int paragraphsHeight(const QStringList& paragraphs, const QFont& font, int lines,
                                Qt::LayoutDirection direction, int width);
    FirstFittingLayout* fitting() const { return layout_; }
    // The font the text is drawn in.
    QFont textFont() const;

private:
    void build(const QStringList& candidates, const QFont& font, int lines, bool hugsWidth,
               bool ownDirection);
    FirstFittingLayout* layout_;
    QList<ZRClampedText*> candidates_;
};

}  // namespace zeto
