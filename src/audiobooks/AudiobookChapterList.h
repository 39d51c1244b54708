#pragma once
#include "audiobooks/AudiobookPlayerModel.h"
#include "designkit/ZRControl.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace zeto {

// One chapter of the list: its number and start time, marked when it is the current one.
class AudiobookChapterRow : public ZRControl {
    Q_OBJECT
public:
    AudiobookChapterRow(int index, double start, QWidget* parent = nullptr);
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    QString titleText() const;
    QString timeText() const;
    QSize sizeHint() const override;

protected:
    ZRShape focusShape() const override { return ZRShape::rounded(7); }
    void paintEvent(QPaintEvent* event) override;
    void controlStateChanged() override { update(); }

private:
    int index_;
    double start_;
    bool current_ = false;
};

// The chapters in place of the cover; a click on a row seeks to its start.
class AudiobookChapterList : public QWidget {
    Q_OBJECT
public:
    AudiobookChapterList(AudiobookPlayerModel* model, AudiobookPlayerActions actions,
                         QWidget* parent = nullptr);
    const QList<AudiobookChapterRow*>& rows() const { return rows_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Centres the current chapter's row (done each time the list is shown).
    void scrollToCurrent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QPointer<AudiobookPlayerModel> model_;
    AudiobookPlayerActions actions_;
    QScrollArea* scroll_;
    QList<AudiobookChapterRow*> rows_;
};

}  // namespace zeto
