#pragma once
#include <QHash>
#include <QList>
#include <QRectF>
#include <QTextEdit>
#include <functional>
#include <limits>
#include <optional>

#include "highlight/AttributedText.h"
#include "highlight/HighlightLayoutManager.h"
#include "highlight/HighlightPolicy.h"

namespace zeto {

// The text of the reading pane and of its sample preview: not editable, a comfortable line length
// by widening the side margins, the spoken word in a contrasting ink over boxes behind the word
// and the sentence, and a plain click asks to read from the clicked word. It scrolls itself.
class ReadingTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit ReadingTextView(QWidget* parent = nullptr);
    ~ReadingTextView() override;

    std::function<void(int offset)> onWordClicked;
    std::function<void()> onFrameChange;

    qreal minimumMargin() const { return minimumMargin_; }
    void setMinimumMargin(qreal margin);
    qreal verticalInset() const { return verticalInset_; }
    void setVerticalInset(qreal inset);
    bool capsMeasure() const { return capsMeasure_; }
    void setCapsMeasure(bool caps);
    qreal measureWidth() const { return measureWidth_; }
    void setMeasureWidth(qreal width);
    std::optional<TextRange> inkRange() const { return inkRange_; }

    HighlightLayoutManager& layoutManager() { return layoutManager_; }
    // The text the view shows (its storage), one document position per UTF-16 unit.
    const QString& text() const { return text_; }
    // Replaces the storage's contents.
    void setText(const AttributedText& text);

    void highlight(std::optional<TextRange> word, std::optional<TextRange> sentence,
                   std::optional<HighlightPolicy::Palette> palette);
    void clearHighlight(bool redraw);
    // Word-style boxes of a range in document coordinates (the text-container inset included).
    QList<QRectF> rectsForRange(const TextRange& range);
    // Applies the text-container inset for the current width and measure.
    void contentInsets();
    QSizeF textContainerInset() const;
    // The width of a 68-character line in the font with that letter spacing.
    static qreal measureSample(const QFont& font, qreal kern);
    // The start of the word that contains or ends at the offset.
    int wordStart(int offset) const;
    // The page behind the text.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const;
    // Document coordinates of the viewport's top left.
    QPointF scrollOffset() const;

    static const QString kMeasureSample;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<QRectF> highlightRects();
    // The boxes of a range, kept until the text or its layout changes (a spoken word asks for the
    // same few ranges several times: old and new boxes, the paint, the scroll).
    QList<QRectF> cachedBoxes(const TextRange& range);
    std::optional<TextRange> validated(std::optional<TextRange> range) const;
    void markDirty(const QList<QRectF>& rects);

    qreal minimumMargin_ = 24;
    qreal verticalInset_ = 24;
    bool capsMeasure_ = true;
    qreal measureWidth_ = std::numeric_limits<qreal>::max();
    std::optional<TextRange> inkRange_;
    QString text_;
    HighlightLayoutManager layoutManager_;
    std::optional<int> pendingClick_;
    QHash<std::pair<int, int>, QList<QRectF>> boxCache_;
    QList<QMetaObject::Connection> layoutWatch_;
};

}  // namespace zeto
