#pragma once
#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>

class QLabel;
class QHBoxLayout;

namespace zeto {

class ZRAnimatedValue;

// What a toolbar control asks for; the pane's owner changes the settings in answer.
struct ReadingPaneAction {
    enum class Kind { font, dyslexia, lineFocus, smaller, larger };
    Kind kind = Kind::smaller;
    QString fontName;  // font
    bool on = false;   // dyslexia, lineFocus
    static ReadingPaneAction font(const QString& name) { return {Kind::font, name, false}; }
    static ReadingPaneAction dyslexia(bool on) { return {Kind::dyslexia, {}, on}; }
    static ReadingPaneAction lineFocus(bool on) { return {Kind::lineFocus, {}, on}; }
    static ReadingPaneAction smaller() { return {Kind::smaller, {}, false}; }
    static ReadingPaneAction larger() { return {Kind::larger, {}, false}; }
    bool operator==(const ReadingPaneAction&) const = default;
};

struct ReadingPaneFontChoice {
    QString name;
    QString label;
    bool operator==(const ReadingPaneFontChoice&) const = default;
};

// The toolbar's state, written only by the pane controller; the toolbar redraws on every change.
class ReadingPaneToolbarModel : public QObject {
    Q_OBJECT
public:
    QString fontName() const { return fontName_; }
    void setFontName(const QString& name);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    QList<ReadingPaneFontChoice> fonts() const { return fonts_; }
    void setFonts(const QList<ReadingPaneFontChoice>& fonts);
    bool dyslexiaOn() const { return dyslexiaOn_; }
    void setDyslexiaOn(bool on);
    bool lineFocusOn() const { return lineFocusOn_; }
    void setLineFocusOn(bool on);
    bool paperOn() const { return paperOn_; }
    void setPaperOn(bool on);

    std::function<void(const ReadingPaneAction&)> onAction;
    std::function<void(bool)> onPaperToggled;

    // "%d pt" with the size rounded half away from zero.
    QString sizeLabel() const;
    // The label of the current font, or its identifier when no choice has it.
    QString currentFontLabel() const;

signals:
    void changed();

private:
    QString fontName_ = QStringLiteral("system");
    double fontSize_ = 26;
    QList<ReadingPaneFontChoice> fonts_;
    bool dyslexiaOn_ = false;
    bool lineFocusOn_ = false;
    bool paperOn_ = true;
};

// One square icon button of the toolbar; a switch shows its state from the model, never its own.
class PaneToolButton : public QAbstractButton {
    Q_OBJECT
public:
    PaneToolButton(QString symbol, QString label, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    QString symbol() const { return symbol_; }
    QString label() const { return label_; }
    // None: a plain button; a value: a switch in that state.
    void setOn(std::optional<bool> on);
    std::optional<bool> isOn() const { return on_; }
    void setValue(const QString& value);
    void setHelp(const std::optional<QString>& help);
    QSize sizeHint() const override;
    // The fill drawn for the current state (for the render checks).
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override {}

private:
    QString symbol_;
    QString label_;
    std::optional<bool> on_;
    bool hovered_ = false;
    ZRAnimatedValue* hover_;
};

// A button whose menu opens at a press; its chevron has room of its own at the trailing edge,
// clear of the text in either direction (the style's corner arrow would sit under the last
// letter).
class PaneMenuButton : public QToolButton {
public:
    explicit PaneMenuButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QRect chevronRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect iconRect() const;
};

// The row of controls above the pane's text: smaller, size, larger; the font menu; dyslexia
// mode, line focus and paper.
class ReadingPaneToolbar : public QWidget {
    Q_OBJECT
public:
    explicit ReadingPaneToolbar(ReadingPaneToolbarModel* model, QWidget* parent = nullptr);

    PaneToolButton* smallerButton() const { return smaller_; }
    PaneToolButton* largerButton() const { return larger_; }
    PaneToolButton* dyslexiaButton() const { return dyslexia_; }
    PaneToolButton* lineFocusButton() const { return lineFocus_; }
    PaneToolButton* paperButton() const { return paper_; }
    PaneMenuButton* fontMenuButton() const { return fontMenu_; }
    QLabel* sizeText() const { return size_; }
    // The menu's items as shown: (label, whether it carries the checkmark).
    QList<std::pair<QString, bool>> fontMenuItems() const;
    // Chooses a menu item as a click would.
    void chooseFont(int index);

private:
    void refresh();
    void act(const ReadingPaneAction& action);

    ReadingPaneToolbarModel* model_;
    PaneToolButton* smaller_;
    QLabel* size_;
    PaneToolButton* larger_;
    PaneMenuButton* fontMenu_;
    PaneToolButton* dyslexia_;
    PaneToolButton* lineFocus_;
    PaneToolButton* paper_;
};

}  // namespace zeto
