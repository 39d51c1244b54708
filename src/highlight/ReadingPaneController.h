#pragma once
#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/AppSettings.h"
#include "foundation/DyslexiaPaneStyle.h"
#include "highlight/ReadingPaneToolbar.h"
#include "highlight/ReadingTextView.h"
#include "speech/TextRange.h"

namespace zeto {

class Defaults;

// What the pane shows its text with, made from the settings by its owner.
struct ReadingPaneConfiguration {
    QFont font;
    QString fontName;
    double fontSize = 26;
    QList<ReadingPaneFontChoice> fonts;
    std::optional<DyslexiaPaneStyle> dyslexia;
    bool dyslexiaOn = false;
    bool lineFocusOn = false;
    QString highlightHex;
};

ReadingPaneConfiguration makeReadingPaneConfiguration(const AppSettings& settings);

// The pane's window content: the page colour behind everything; a press on it moves the window.
class ReadingPaneRootView : public QWidget {
    Q_OBJECT
public:
    explicit ReadingPaneRootView(QWidget* parent = nullptr);
    QColor pageColor() const { return pageColor_; }
    void setPageColor(const QColor& color);
    std::function<void()> onAppearanceChange;
    std::function<void()> onLayout;
    std::function<bool()> onClose;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QColor pageColor_;
};

// Dims everything but the spoken word's line; clicks pass through to the text.
class LineFocusOverlay : public QWidget {
    Q_OBJECT
public:
    explicit LineFocusOverlay(ReadingTextView* text);
    // Document coordinates of the clear band, or none.
    std::optional<QRectF> band() const { return band_; }
    void setBand(std::optional<QRectF> band);
    QColor pageColor() const { return pageColor_; }
    void setPageColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReadingTextView* text_;
    std::optional<QRectF> band_;
    QColor pageColor_;
};

// The floating reading pane: the text of a read with the sentence being read and the spoken word
// boxed in the user's highlight colour, the toolbar above it, following the spoken word. It never
// reads the settings itself; it keeps one default of its own, the paper switch. Main thread.
class ReadingPaneController : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds

    // Without preferences, the application's standard defaults.
    explicit ReadingPaneController(std::shared_ptr<Defaults> preferences = {},
                                   QObject* parent = nullptr);
    ~ReadingPaneController() override;

    std::function<void(int offset)> onWordClicked;
    std::function<void(const ReadingPaneAction&)> onAction;
    // The frames (desktop coordinates) of the application's own ordinary windows on screen (its
    // main and settings windows), which the pane does not open over where it can open beside.
    std::function<QList<QRect>()> ownWindowFrames;
    // The parts of those windows the user reaches for (the main window's sidebar), which the pane
    // never opens over.
    std::function<QList<QRect>()> ownWindowControls;
    bool userDismissed = false;

    void show(const QString& text, const ReadingPaneConfiguration& configuration);
    // For a read that asks for the pane: opens it where the user last put it on the screen of the
    // read (clear of our windows' controls) and brings it forward, under our floating windows
    // (the player) and never over a dialog of ours.
    void present();
    void highlight(const TextRange& word, std::optional<TextRange> sentence);
    void setPaper(bool on);
    // Orders the window out; text, configuration and highlight stay for the next present.
    void orderOut();

    QWidget* window() const { return root_; }
    ReadingPaneRootView* root() const { return root_; }
    ReadingTextView* textView() const { return textView_; }
    ReadingPaneToolbarModel* toolbarModel() { return &toolbarModel_; }
    ReadingPaneToolbar* toolbar() const { return toolbar_; }
    QWidget* separator() const { return separator_; }
    LineFocusOverlay* lineFocusOverlay() const { return lineFocusOverlay_; }
    bool lineFocusEnabled() const { return lineFocusEnabled_; }
    std::optional<QString> currentText() const { return currentText_; }
    std::optional<TextRange> wordRange() const { return wordRange_; }
    std::optional<TextRange> sentenceRange() const { return sentenceRange_; }
    bool hasPositioned() const { return hasPositioned_; }
    // Whether the pane floats above other windows: it does, except while one of the
    // application's own windows is in use or one of its dialogs is up, which it must not cover.
    bool isFloating() const;
    bool isSeparatorVisible() const;

    QColor currentPageColor() const;
    QColor currentInkColor() const;
    bool paperEnabled() const;

    // For tests: the clock of the manual-scroll pause.
    Clock clock;
    static constexpr qint64 kManualScrollPauseMs = 6000;

private:
    void buildLayout();
    void applyHighlight(bool scroll);
    void scrollToWord(const TextRange& range);
    void updateLineFocus(const TextRange& range);
    void applyPageColors();
    void updateToolbar(const ReadingPaneConfiguration& configuration);
    void layoutRoot();
    void place();
    void keepClearOfOwnWindows(const QRect& visible);
    void setFloating(bool floating);
    void followActiveWindow(QWindow* active);
    void comeForward();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<Defaults> preferences_;
    QPointer<ReadingPaneRootView> root_;
    ReadingTextView* textView_ = nullptr;
    ReadingPaneToolbarModel toolbarModel_;
    ReadingPaneToolbar* toolbar_ = nullptr;
    QWidget* separator_ = nullptr;
    LineFocusOverlay* lineFocusOverlay_ = nullptr;
    bool hasPositioned_ = false;
    std::optional<qint64> lastManualScroll_;
    bool lineFocusEnabled_ = false;
    std::optional<QString> currentText_;
    std::optional<ReadingPaneConfiguration> configuration_;
    std::optional<TextRange> wordRange_;
    std::optional<TextRange> sentenceRange_;
    bool isAutoScrolling_ = false;
    // Where the user left the pane on each screen (by screen name), and where we last put it.
    QHash<QString, QPoint> places_;
    std::optional<QPoint> placedAt_;
};

// The pane's text for a configuration: the dyslexia style, or the plain style with each
// paragraph's own direction. Shared with the sample preview.
struct PaneText {
    AttributedText text;
    QFont measureFont;
    qreal measureKern = 0;
};
PaneText makePaneText(const QString& text, const QFont& font,
                      const std::optional<DyslexiaPaneStyle>& dyslexia, const QColor& ink);
// The paper switch as stored: on unless the key holds a Boolean false.
bool paperSwitch(const Defaults& preferences);
inline constexpr char kReadingPanePaperKey[] = "readingPanePaper";

}  // namespace zeto
