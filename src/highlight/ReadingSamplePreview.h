#pragma once
#include <QColor>
#include <QFont>
#include <QWidget>
#include <memory>
#include <optional>

#include "foundation/DyslexiaPaneStyle.h"
#include "highlight/ReadingTextView.h"

namespace zeto {

class Defaults;

// A small live sample of the reading pane for the settings and the setup wizard: one bilingual
// sentence in the chosen font, size and dyslexia style on the pane's page, with the spoken word
// and its sentence boxed as the pane boxes them.
class ReadingSamplePreview : public QWidget {
    Q_OBJECT
public:
    // Without preferences, the application's standard defaults (where the pane keeps its paper).
    explicit ReadingSamplePreview(std::shared_ptr<Defaults> preferences = {},
                                  QWidget* parent = nullptr);

    void update(const QFont& font, const std::optional<DyslexiaPaneStyle>& dyslexia,
                const QColor& highlight);
    using QWidget::update;

    ReadingTextView* textView() const { return textView_; }
    QColor borderColor() const { return border_; }

    static const QString kSample;
    static const QString kSpokenWord;
    static const QString kSentence;
    // The least height; a sample that wraps at a large size grows to show all its lines.
    static constexpr int kHeight = 86;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepLinesShown();
    struct Arguments {
        QFont font;
        std::optional<DyslexiaPaneStyle> dyslexia;
        QColor highlight;
    };
    std::shared_ptr<Defaults> preferences_;
    ReadingTextView* textView_;
    std::optional<Arguments> lastUpdate_;
    QColor border_;
};

// A static card showing the on-screen highlight in the chosen colour: a sentence on a neutral
// page, tinted with the sentence colour, its third word boxed with the word colour and ring.
class HighlightWordPreview : public QWidget {
    Q_OBJECT
public:
    explicit HighlightWordPreview(QWidget* parent = nullptr);
    void setHighlightHex(const std::optional<QString>& hex);
    std::optional<QString> highlightHex() const { return hex_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The words of the sentence and the boxed one's index.
    static QStringList words();
    static constexpr int kBoxedWord = 2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> hex_;
};

}  // namespace zeto
