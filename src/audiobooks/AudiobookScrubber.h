#pragma once
#include "audiobooks/AudiobookPlayerModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace zeto {

class ZRFocusRing;

// The position bar: track, progress, a tick per chapter after the first and a knob, dragged with
// the pointer (the seek comes when the drag ends), stepped with the arrow keys. Runs left to
// right in every interface language.
class AudiobookScrubber : public QWidget {
    Q_OBJECT
public:
    AudiobookScrubber(AudiobookPlayerModel* model, AudiobookPlayerActions actions,
                      QWidget* parent = nullptr);

    QSize sizeHint() const override { return {300, 24}; }
    std::optional<double> dragTime() const { return dragTime_; }
    // Where 0...1 of the bar the time lies.
    double scrubFraction(double time) const;
    // The time under a horizontal position in the bar.
    double timeAt(double x) const;
    // The left edges of the chapter ticks.
    QList<double> tickPositions() const;
    // What assistive technologies' increment and decrement do: a skip by the seconds.
    void adjust(double seconds);
    // "%@ of %@" with the position and the length in words.
    QString accessibleValue() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshAccessibility();

    QPointer<AudiobookPlayerModel> model_;
    AudiobookPlayerActions actions_;
    std::optional<double> dragTime_;
    ZRFocusRing* ring_;
};

}  // namespace zeto
