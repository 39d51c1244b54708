#pragma once
#include <QDateTime>
#include <QWidget>

#include "designkit/ZRSurface.h"
#include "history/HomeAccessibility.h"
#include "history/ReadingWeekSummary.h"

namespace zeto {

// Seven bars of daily listening, today marked; hidden from assistive technologies (the card's
// sentence speaks for it).
class HomeWeekSparkline : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarWidth = 14;
    static constexpr int kSlotHeight = 44;

    HomeWeekSparkline(QList<ReadingWeekSummary::Day> days, const QDateTime& today,
                      QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    struct Bar {
        qreal height = 0;
        bool isToday = false;
        bool isFilled = false;  // false: the 4-pt separator bar of a day under a second
    };
    // The bars for days and today: heights scale against the longest day (at least 1 s).
    static QList<Bar> bars(const QList<ReadingWeekSummary::Day>& days, const QDateTime& today);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<ReadingWeekSummary::Day> days_;
    QDateTime today_;
};

// The week's card: listening time, words heard and pages recognised beside (or above, when
// narrow) the chart.
class HomeWeekCard : public ZRCard, public ComposedAccessible {
    Q_OBJECT
public:
    HomeWeekCard(const ReadingWeekSummary& summary, const QDateTime& today,
                 QWidget* parent = nullptr);
    Description composedDescription() const override;
    bool isSideBySide() const;

private:
    ReadingWeekSummary summary_;
};

// The "This week" section.
class HomeWeekView : public QWidget {
    Q_OBJECT
public:
    HomeWeekView(const ReadingWeekSummary& summary, const QDateTime& today,
                 QWidget* parent = nullptr);
    HomeWeekCard* card() const { return card_; }

    // Whether the week has something to show: a second of listening, a word or a page.
    static bool hasActivity(const ReadingWeekSummary& summary);
    // "This week you listened for …, heard … and recognized …."
    static QString accessibilitySentence(const ReadingWeekSummary& summary);

private:
    HomeWeekCard* card_;
};

}  // namespace zeto
