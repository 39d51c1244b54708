/*
 * Shows the week's listening as three totals and a bar chart on one card under a section heading.
 * HomeView asks hasActivity() first and makes the view only for a week with something to show.
 * HomeWeekCard builds the figures and the chart from the summary and gives both to
 * WeekCardContent, which sets them side by side or stacked according to the width. The summary is
 * copied in and not followed afterwards, so new data means a new view.
 */
#include "history/HomeWeekView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "app/foundation/Format.h"
#include "app/foundation/Localization.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRText.h"
#include "history/HomeFormatting.h"
#include "history/HomeSectionHeader.h"

namespace zeto {

namespace {

// Used both in sizeHint() and in paintEvent(), so that the width asked for and the columns painted
// agree.
constexpr int kColumnGap = 8;
constexpr int kLabelGap = 4;

QWidget* figure(const QString& value, const QString& label, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    // Noto Sans's figures are of one width already.
    auto* v = new ZRText(value, ZRTextStyle::title, ZRColor::ink, box);
    auto* l = new ZRText(label, ZRTextStyle::caption, ZRColor::inkTertiary, box);
    // Fixed sizes hold each text at its natural size, and the fit test in WeekCardContent relies
    // on those size hints.
    for (ZRText* t : {v, l}) {
        t->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        stack->addWidget(t, 0, Qt::AlignLeading);
    }
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// The first of two arrangements that fits: figures beside the chart, else above it.
class WeekCardContent : public QWidget {
public:
    // Takes over both widgets as children. No layout manages them: resizeEvent() places them by
    // hand.
    WeekCardContent(QWidget* figures, QWidget* chart, QWidget* parent)
        : QWidget(parent), figures_(figures), chart_(chart) {
        figures_->setParent(this);
        chart_->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Side by side needs both natural widths and a gap of at least 40. Figures 300 wide and a
    // chart 200 wide fit from 540 on; at 539 they are stacked.
    bool sideBySideFits(int width) const {
        return figures_->sizeHint().width() + 24 + 16 + chart_->sizeHint().width() <= width;
    }
    bool isSideBySide() const { return sideBySideFits(width()); }
    bool hasHeightForWidth() const override { return true; }
    // Must follow the same choice and gaps as resizeEvent(), or the card would clip or leave a
    // hole. Heights of 50 and 90 give 90 side by side and 50 + 16 + 90 = 156 stacked.
    int heightForWidth(int width) const override {
        const int f = figures_->sizeHint().height(), c = chart_->sizeHint().height();
        return sideBySideFits(width) ? std::max(f, c) : f + 16 + c;
    }
    // Asks for exactly the width at which sideBySideFits() turns true, so the wide arrangement is
    // the preferred one.
    QSize sizeHint() const override {
        const int w = figures_->sizeHint().width() + 40 + chart_->sizeHint().width();
        return {w, heightForWidth(w)};
    }
    // The stacked arrangement is the narrowest. Side by side cannot fit at the wider part's width
    // alone, so the height here is the stacked one.
    QSize minimumSizeHint() const override {
        const int w = std::max(figures_->sizeHint().width(), chart_->sizeHint().width());
        return {w, heightForWidth(w)};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        const QSize f = figures_->sizeHint(), c = chart_->sizeHint();
        QRect fr, cr;
        if (sideBySideFits(width())) {
            // Bottom-aligned, the chart at the trailing edge.
            const int h = std::max(f.height(), c.height());
            // The shorter part is moved down to share the taller one's bottom edge: with heights
            // 50 and 90 the figures start at 40. Spare height in the widget stays below both.
            fr = QRect(0, h - f.height(), f.width(), f.height());
            cr = QRect(width() - c.width(), h - c.height(), c.width(), c.height());
        } else {
            fr = QRect(QPoint(0, 0), f);
            cr = QRect(QPoint(0, f.height() + 16), c);
        }
        // The rectangles above are worked out left to right; visualRect() mirrors them for a
        // right-to-left layout.
        figures_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), fr));
        chart_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), cr));
    }

private:
    QWidget* figures_;
    QWidget* chart_;
};

}  // namespace

HomeWeekSparkline::HomeWeekSparkline(QList<ReadingWeekSummary::Day> days, const QDateTime& today,
                                     QWidget* parent)
    : QWidget(parent), days_(std::move(days)), today_(today) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The chart has no name of its own; the card's sentence gives the week's totals.
    setAccessibleName(QString());
}

QSize HomeWeekSparkline::sizeHint() const {
    const int n = static_cast<int>(days_.size());
    // n columns have n - 1 gaps between them; the test for no days keeps the width at 0 instead of
    // -8.
    const int width = n > 0 ? n * kBarWidth + (n - 1) * kColumnGap : 0;
    return {width, kSlotHeight + kLabelGap + textstyle::lineHeight(ZRTextStyle::caption)};
}

QList<HomeWeekSparkline::Bar> HomeWeekSparkline::bars(const QList<ReadingWeekSummary::Day>& days,
                                                      const QDateTime& today) {
    // The longest day sets the scale. Starting from one second keeps the division below from
    // meeting zero in an idle week.
    double scale = 1.0;
    for (const auto& day : days) scale = std::max(scale, day.seconds);
    QList<Bar> out;
    // Days are compared as local dates, so the time of day in `today` does not matter.
    const QDate todayDate = today.toLocalTime().date();
    for (const auto& day : days) {
        Bar bar;
        bar.isToday = day.date.toLocalTime().date() == todayDate;
        // Less than a second counts as no listening, the same threshold as in hasActivity(), and
        // leaves an unfilled stub.
        if (day.seconds < 1) {
            bar.height = 4;
        } else {
            const double r = day.seconds / scale;
            // Heights are in proportion to the longest day: if that is 3600 s, a day of 1800 s
            // gets half the slot. The floor of 8 keeps a very short day taller than the stub of 4
            // for an idle one.
            bar.height = r > 1 ? kSlotHeight : std::max(8.0, r * kSlotHeight);
            bar.isFilled = true;
        }
        out.append(bar);
    }
    return out;
}

void HomeWeekSparkline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // bars() returns one bar for each day in the same order, so the index below serves for both
    // `all` and days_.
    const QList<Bar> all = bars(days_, today_);
    const int labelTop = kSlotHeight + kLabelGap;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Bar& bar = all[i];
        const QRect column(static_cast<int>(i) * (kBarWidth + kColumnGap), 0, kBarWidth, height());
        // Mirroring whole columns puts the first day at the right in a right-to-left layout, and
        // the label follows because it is centred on this rectangle.
        const QRect visual = QStyle::visualRect(layoutDirection(), rect(), column);
        // Today with no listening yet takes the separator colour like any idle day; only its bold,
        // darker letter marks it.
        const QColor fill = !bar.isFilled ? zrcolor::color(ZRColor::separator)
                            : bar.isToday ? zrcolor::color(ZRColor::accent)
                                          : zrcolor::color(ZRColor::accent, 0.4);
        // The y axis points down, so the top is the slot height less the bar's, and all bars stand
        // on one line.
        zrpaint::fill(painter,
                      QRectF(visual.left(), kSlotHeight - bar.height, kBarWidth, bar.height),
                      ZRShape::rounded(6), fill);
        QFont font =
            textstyle::font(ZRTextStyle::caption, bar.isToday ? QFont::Bold : QFont::Medium);
        painter.setFont(font);
        painter.setPen(zrcolor::color(bar.isToday ? ZRColor::ink : ZRColor::inkTertiary));
        const QRect label(visual.center().x() - 20, labelTop, 40,
                          textstyle::lineHeight(ZRTextStyle::caption));
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         weekdayLetter(days_[i].date.toLocalTime().date()));
    }
}

HomeWeekCard::HomeWeekCard(const ReadingWeekSummary& summary, const QDateTime& today,
                           QWidget* parent)
    : ZRCard(16, new QWidget(), parent), summary_(summary) {
    installHomeAccessibility();
    auto* figures = new QWidget();
    auto* row = new QHBoxLayout(figures);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    row->addWidget(figure(listeningDurationText(summary.seconds, DurationUnitsStyle::abbreviated),
                          localizedString(QStringLiteral("Listened")), figures),
                   0, Qt::AlignTop);
    row->addWidget(
        figure(formattedCount(summary.words), localizedString(QStringLiteral("Words")), figures), 0,
        Qt::AlignTop);
    row->addWidget(figure(formattedCount(summary.pages),
                          localizedString(QStringLiteral("Pages recognized")), figures),
                   0, Qt::AlignTop);
    figures->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    figures->adjustSize();
    auto* chart = new HomeWeekSparkline(summary.days, today);
    auto* content = new WeekCardContent(figures, chart, this->content());
    auto* holder = new QVBoxLayout(this->content());
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(content);
    this->content()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A layout keeps an aligned widget at its size hint. Clearing the alignment lets the content
    // fill the card, so the fit test sees the full width.
    layout()->setAlignment(this->content(), Qt::Alignment());
}

bool HomeWeekCard::isSideBySide() const {
    // findChild() looks at direct children first, so this finds the WeekCardContent made in the
    // constructor. It must stay the first widget in content(), since the static_cast does not
    // check the type.
    const auto* content = this->content()->findChild<QWidget*>();
    return content && static_cast<const WeekCardContent*>(content)->isSideBySide();
}

ComposedAccessible::Description HomeWeekCard::composedDescription() const {
    // One sentence stands for all three figures, as static text.
    return {HomeWeekView::accessibilitySentence(summary_), QString(), QString(),
            QAccessible::StaticText};
}

bool HomeWeekView::hasActivity(const ReadingWeekSummary& summary) {
    // Half a second of listening with no words and no pages is no activity, but a single
    // recognized page is enough.
    return summary.seconds >= 1.0 || summary.words != 0 || summary.pages != 0;
}

QString HomeWeekView::accessibilitySentence(const ReadingWeekSummary& summary) {
    // Exactly 1 has a phrase of its own and 0 takes the plural. With 1 word and 2 pages the
    // English sentence ends in "heard one word and recognized 2 pages."
    const QString words = summary.words == 1
                              ? localizedString(QStringLiteral("one word"))
                              : formatted(localizedString(QStringLiteral("%@ words")),
                                          {formattedCount(summary.words)});
    const QString pages = summary.pages == 1
                              ? localizedString(QStringLiteral("one page"))
                              : formatted(localizedString(QStringLiteral("%@ pages")),
                                          {formattedCount(summary.pages)});
    // The sentence spells the units out, where the figure on the card abbreviates them.
    const QString duration = listeningDurationText(summary.seconds, DurationUnitsStyle::full);
    return formatted(localizedString(QStringLiteral(
                         "This week you listened for %@, heard %@ and recognized %@.")),
                     {duration, words, pages});
}

HomeWeekView::HomeWeekView(const ReadingWeekSummary& summary, const QDateTime& today,
                           QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    // With no action title and no callback, the header shows the title alone.
    stack->addWidget(
        new HomeSectionHeader(localizedString(QStringLiteral("This week")), {}, {}, this));
    card_ = new HomeWeekCard(summary, today, this);
    stack->addWidget(card_);
}

}  // namespace zeto
