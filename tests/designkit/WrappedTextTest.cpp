// Wrapped texts of the kit at every width: every letter drawn, every line inside the height the
// text asked for, and a short text as wide as its one line.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>

#include "designkit/ZRLayout.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"
#include "designkit/ZRWrappedTitle.h"

namespace zeto {
namespace {

struct Ink {
    qint64 total = 0;
    bool leftColumn = false, rightColumn = false, topRow = false, bottomRow = false;
};

Ink inkOf(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) < 96)
                continue;
            ++ink.total;
            ink.leftColumn |= x == 0;
            ink.rightColumn |= x == image.width() - 1;
            ink.topRow |= y == 0;
            ink.bottomRow |= y == image.height() - 1;
        }
    return ink;
}

struct Paragraph {
    const char* name;
    QString text;
    Qt::LayoutDirection direction;
};

const QList<Paragraph>& paragraphs() {
    static const QList<Paragraph> list = {
        {"hebrew",
         QStringLiteral(
             u"הקולות שבמכשיר פועלים במחשב הזה בלבד. קולות הענן עוברים דרך השרתים שלנו."),
         Qt::RightToLeft},
        {"hebrew with a name",
         QStringLiteral(u"בהגדרות המערכת, פתחו את הקלטת מסך והפעילו את ZetoReader."),
         Qt::RightToLeft},
        {"english",
         QStringLiteral("The on-device voices work on this computer only. Cloud voices go "
                        "through our servers."),
         Qt::LeftToRight},
    };
    return list;
}

// Where a wrapped line would lose its last letter: the text's far edge (the left one in a
// right-to-left paragraph) or a line below the height the text asked for.
TEST(WrappedText, EveryLetterIsDrawnAtEveryWidth) {
    for (const Paragraph& p : paragraphs()) {
        QList<int> cut;
        for (int width = 120; width <= 400; ++width) {
            ZRText text(p.text, ZRTextStyle::body, ZRColor::ink);
            text.setWraps(true);
            text.setLayoutDirection(p.direction);
            const int height = text.heightForWidth(width);
            text.resize(width, height);
            const Ink ink = inkOf(text);
            // The same text with room to spare below shows nothing more.
            text.resize(width, height + 40);
            const Ink roomy = inkOf(text);
            const bool farEdge = p.direction == Qt::RightToLeft ? ink.leftColumn : ink.rightColumn;
            if (farEdge || ink.bottomRow || ink.topRow || roomy.total > ink.total)
                cut.append(width);
        }
        EXPECT_TRUE(cut.isEmpty()) << p.name << ": cut at " << cut.size() << " widths, first "
                                   << (cut.isEmpty() ? 0 : cut.first());
    }
}

// A clamped text of the same paragraphs, which ends its last line in "…" instead.
TEST(WrappedText, AClampedTextKeepsItsLinesInsideItsHeight) {
    for (const Paragraph& p : paragraphs()) {
        QList<int> cut;
        for (int width = 120; width <= 400; width += 7) {
            ZRClampedText text(p.text, textstyle::font(ZRTextStyle::body), 2);
            text.setLayoutDirection(p.direction);
            text.resize(width, text.heightForWidth(width));
            const Ink ink = inkOf(text);
            const bool farEdge = p.direction == Qt::RightToLeft ? ink.leftColumn : ink.rightColumn;
            if (farEdge || ink.bottomRow || ink.topRow)
                cut.append(width);
        }
        EXPECT_TRUE(cut.isEmpty()) << p.name << ": cut at " << cut.size() << " widths";
    }
}

TEST(WrappedText, AsksForItsOneLineWidthAndWrapsBelowIt) {
    ZRText text(QStringLiteral(u"Saved audio to “heard.mp3”"), ZRTextStyle::body, ZRColor::ink);
    text.setWraps(true);
    const QFontMetricsF metrics(text.font());
    const int oneLine = text.sizeHint().width();
    EXPECT_GE(oneLine, metrics.horizontalAdvance(text.text()));
    EXPECT_LE(oneLine, metrics.horizontalAdvance(text.text()) + 3);
    EXPECT_EQ(text.heightForWidth(oneLine), text.sizeHint().height());
    EXPECT_GT(text.heightForWidth(oneLine / 2), text.sizeHint().height());
    // Below the widest word, words break inside rather than run out of the text.
    EXPECT_LT(text.minimumSizeHint().width(), oneLine);
    EXPECT_GE(text.minimumSizeHint().width(),
              metrics.horizontalAdvance(QStringLiteral(u"“heard.mp3”")) - 1);
}

// A Latin title among a right-to-left interface's lines keeps its own order but lines up at the
// interface's leading edge, as a Hebrew one does; a preview's paragraphs keep their own edges.
TEST(WrappedText, ATitleLinesUpAtTheInterfacesLeadingEdgeInItsOwnDirection) {
    struct Case {
        const char* name;
        QString text;
        bool linedUp;
        bool inkAtTheRight;
    };
    const Case cases[] = {
        {"latin title, lined up", QStringLiteral("Moby Dick"), true, true},
        {"hebrew title, lined up", QStringLiteral(u"הנסיך הקטן"), true, true},
        {"latin paragraph, its own edge", QStringLiteral("Moby Dick"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordBoundaryText title(QStringList{c.text}, textstyle::font(ZRTextStyle::headline), 2);
        title.setLayoutDirection(Qt::RightToLeft);
        if (c.linedUp)
            title.lineUpWithTheInterface();
        title.resize(400, title.heightForWidth(400));
        QImage image(title.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        title.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) >= 96) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "nothing drawn";
        if (c.inkAtTheRight)
            EXPECT_GT(left, 200) << "the title starts at the left edge";
        else
            EXPECT_LT(right, 200) << "the paragraph left its own leading edge";
    }
}

// An English title in the Hebrew interface breaks into lines as it is painted, right to left:
// it never runs into a third line under what follows it.
TEST(ZRWrappedTitle, ALatinTitleInARightToLeftInterfaceStaysInItsBox) {
    const QString titles[] = {
        QStringLiteral("A title long enough to need two lines or more here for sure"),
        QStringLiteral(
            "The Remarkable and Entirely True Story of a Reader Who Listened to Everything")};
    for (const QString& title : titles) {
        for (int width = 146; width <= 196; width += 2) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(title).arg(width).toStdString());
            ZRWrappedTitle view(title, ZRTextStyle::headline, 2, Qt::AlignLeading, true);
            view.setLayoutDirection(Qt::RightToLeft);
            const int box = view.heightForWidth(width);
            view.resize(width, box + 60);
            QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            int inkBelow = 0;
            for (int y = box; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) inkBelow += qAlpha(image.pixel(x, y)) > 0;
            EXPECT_EQ(inkBelow, 0) << "shown: " << view.shownText(width).toStdString();
        }
    }
}

// A Latin title in a right-to-left interface lines up at the right, with the Hebrew lines round it,
// and still reads left to right; a Hebrew title in the English interface at the left.
TEST(ZRWrappedTitle, ATitleLinesUpAtTheInterfacesLeadingEdge) {
    const struct {
        const char16_t* title;
        Qt::LayoutDirection interface;
    } cases[] = {{u"Moby Dick", Qt::RightToLeft}, {u"מובי דיק", Qt::LeftToRight}};
    for (const auto& c : cases) {
        const QString title = QString::fromUtf16(c.title);
        SCOPED_TRACE(title.toStdString());
        ZRWrappedTitle view(title, ZRTextStyle::headline, 2, Qt::AlignLeading, true);
        view.setLayoutDirection(c.interface);
        view.resize(240, view.heightForWidth(240));
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "nothing drawn";
        if (c.interface == Qt::RightToLeft)
            EXPECT_GT(left, image.width() / 2) << "ink from x " << left << " to " << right;
        else
            EXPECT_LT(right, image.width() / 2) << "ink from x " << left << " to " << right;
    }
}

// A wrapping text keeps its measures between asks: after each change, its measures at every width
// are those of a text made in that state.
TEST(WrappedText, ItsMeasuresFollowItsTextFontAndDirection) {
    const QString shortText = QStringLiteral("Read aloud");
    const QString longText =
        QStringLiteral(u"Read the whole screen aloud, then the next page — קרא את המסך בקול");
    struct State {
        QString text;
        ZRTextStyle style;
        std::optional<QFont::Weight> weight;
        Qt::LayoutDirection direction;
    };
    const auto made = [](const State& state) {
        auto text = std::make_unique<ZRText>(state.text, state.style, ZRColor::ink);
        text->setStyle(state.style, state.weight);
        text->setLayoutDirection(state.direction);
        text->setWraps(true);
        return text;
    };
    const auto measured = [](const ZRText& text) {
        QList<int> all{text.sizeHint().width(), text.sizeHint().height(),
                       text.minimumSizeHint().width(), text.minimumSizeHint().height()};
        for (int width : {40, 90, 160, 320, 90}) all.append(text.heightForWidth(width));
        return all;
    };
    State state{shortText, ZRTextStyle::body, std::nullopt, Qt::LeftToRight};
    ZRText kept(state.text, state.style, ZRColor::ink);
    kept.setWraps(true);
    const struct {
        const char* change;
        std::function<void(State&, ZRText&)> apply;
        bool measuresDiffer = true;
    } changes[] = {
        {"longer text", [&](State& s, ZRText& t) { t.setText(s.text = longText); }},
        {"larger style", [](State& s, ZRText& t) { t.setStyle(s.style = ZRTextStyle::title); }},
        {"other weight",
         [](State& s, ZRText& t) { t.setStyle(s.style, s.weight = QFont::Normal); }},
        {"right to left",
         [](State& s, ZRText& t) { t.setLayoutDirection(s.direction = Qt::RightToLeft); }, false},
        {"smaller style", [](State& s, ZRText& t) { t.setStyle(s.style = ZRTextStyle::caption); }},
        {"shorter text", [&](State& s, ZRText& t) { t.setText(s.text = shortText); }},
    };
    EXPECT_EQ(measured(kept), measured(*made(state)));
    for (const auto& step : changes) {
        SCOPED_TRACE(step.change);
        const QList<int> before = measured(kept);
        step.apply(state, kept);
        const QList<int> after = measured(kept);
        EXPECT_EQ(after, measured(*made(state)));
        if (step.measuresDiffer)
            EXPECT_NE(after, before);
    }
}

}  // namespace
}  // namespace zeto
