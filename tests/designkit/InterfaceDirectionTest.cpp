// Every Hebrew interface text, shown by the kit's label, runs right to left from the right edge,
// whatever letter it starts with: "ZetoReader פועל" puts the product name at the right.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QMessageBox>
#include <QToolTip>

#include "designkit/ZRInterfaceDirection.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "support/InterfaceLanguage.h"

namespace zeto {
namespace {

// Ink per column of a render on white: how many pixels of each column are darker than mid grey.
struct Ink {
    QList<int> columns;
    int left = -1;
    int right = -1;
    int total() const {
        int sum = 0;
        for (int c : columns) sum += c;
        return sum;
    }
};

Ink inkOf(const QImage& image) {
    Ink ink;
    ink.columns.fill(0, image.width());
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink.columns[x];
        if (ink.columns[x] > 0) {
            if (ink.left < 0)
                ink.left = x;
            ink.right = x;
        }
    }
    return ink;
}

QImage shown(const QString& text, int width, int height) {
    ZRText label(text, ZRTextStyle::body, ZRColor::ink);
    label.setFixedSize(width, height);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

// The text's leading left-to-right run ("ZetoReader", "PDF, EPUB"): its letters and what lies
// between them, up to the first right-to-left letter; empty when a right-to-left letter, a quote
// or a placeholder comes first.
QString leadingLatinRun(const QString& value) {
    QString run;
    for (QChar c : value) {
        if (c == QChar(0x200F) && run.isEmpty())
            continue;
        const auto d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            break;
        if (run.isEmpty() && d != QChar::DirL)
            return {};
        if (c == QLatin1Char('%') || c == QLatin1Char('\n'))
            break;
        run.append(c);
    }
    while (!run.isEmpty() && run.back().direction() != QChar::DirL) run.chop(1);
    return run;
}

TEST(InterfaceDirection, EveryHebrewRowRunsRightToLeftFromTheRightEdge) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    const QHash<QString, QString> table = Localization::shared().tables.value(AppLanguage::hebrew);
    ASSERT_GT(table.size(), 500);
    int latinFirst = 0;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QString& value = it.value();
        if (value.trimmed().isEmpty())
            continue;
        ZRText probe(value, ZRTextStyle::body, ZRColor::ink);
        const int width = probe.sizeHint().width() + 120;
        const int height = probe.sizeHint().height();
        const Ink ink = inkOf(shown(value, width, height));
        ASSERT_GE(ink.left, 0) << it.key().toStdString();
        // Aligned to the right edge, with the free space on the left. A leading space (one row
        // has one, as its key does) stands at the right of the first word.
        qsizetype spaces = 0;
        while (spaces < value.size() && value[spaces].isSpace()) ++spaces;
        const int leading = QFontMetrics(probe.font()).horizontalAdvance(value.left(spaces));
        EXPECT_GE(ink.right, width - 4 - leading)
            << "not at the right edge: " << value.toStdString();
        EXPECT_GE(ink.left, 80) << "left-aligned: " << value.toStdString();

        // A value with no Hebrew letter ("HTTP %d.") reads left to right inside its line.
        const QString run = hasRightToLeftLetter(value) ? leadingLatinRun(value) : QString();
        if (run.isEmpty())
            continue;
        ++latinFirst;
        // The leading Latin run is read first, so it stands at the right end of the line: its ink
        // there is the ink of the run shown alone.
        const Ink alone = inkOf(shown(run, width, height));
        ASSERT_GE(alone.left, 0) << run.toStdString();
        int difference = 0;
        for (int x = alone.left; x <= alone.right; ++x)
            difference += std::abs(ink.columns[x] - alone.columns[x]);
        EXPECT_LE(difference, alone.total() / 8)
            << "\"" << run.toStdString() << "\" is not at the right of " << value.toStdString();
    }
    // The rows that start with a Latin word ("ZetoReader", "Linux", "PDF") were checked.
    EXPECT_GE(latinFirst, 10);
}

TEST(InterfaceDirection, MarksGoInFrontAndKeepLatinTextInItsOwnOrder) {
    {
        test::InterfaceLanguage hebrew(AppLanguage::hebrew);
        EXPECT_EQ(withDirectionMark(QString()), QString());
        const QString running = QStringLiteral(u"ZetoReader פועל");
        EXPECT_EQ(withDirectionMark(running), QChar(0x200F) + running);
        EXPECT_EQ(withDirectionMark(withDirectionMark(running)), withDirectionMark(running));
        // No right-to-left letter: isolated, so the full stop stays after "404".
        EXPECT_EQ(withDirectionMark(QStringLiteral("HTTP 404.")),
                  QStringLiteral(u"\u200F\u2066HTTP 404.\u2069"));
        // A Hebrew name inside an isolate does not make the sentence right to left.
        EXPECT_FALSE(hasRightToLeftLetter(QStringLiteral(u"Report \u2068שלום\u2069.")));
        EXPECT_TRUE(hasRightToLeftLetter(QStringLiteral(u"„Report.pdf” מוגן")));
        ZRText label(running, ZRTextStyle::body, ZRColor::ink);
        EXPECT_EQ(label.text(), withDirectionMark(running));
        label.setText(QStringLiteral(u"Linux יחיל"));
        EXPECT_TRUE(label.text().startsWith(QChar(0x200F)));
    }
    test::InterfaceLanguage english(AppLanguage::english);
    EXPECT_EQ(withDirectionMark(QStringLiteral("HTTP 404.")), QStringLiteral("HTTP 404."));
    EXPECT_EQ(contentDirection(QStringLiteral(u"123 שלום")), Qt::RightToLeft);
    EXPECT_EQ(contentDirection(QStringLiteral(u"Moby Dick, שלום")), Qt::LeftToRight);
}

// A reading of a Hebrew paragraph and an English one: the preview shows the Hebrew line from the
// right and the English line from the left, not the English words poured into the Hebrew flow.
TEST(InterfaceDirection, APreviewKeepsEachParagraphInItsOwnDirection) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    WordBoundaryText preview(
        QStringList{QStringLiteral(u"שלום לכולם."), QStringLiteral("Hello to all.")},
        textstyle::font(ZRTextStyle::body), 2);
    preview.resize(400, preview.heightForWidth(400));
    preview.layout()->activate();
    QImage image(preview.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    preview.render(&image);
    const int line = int(QFontMetricsF(textstyle::font(ZRTextStyle::body)).lineSpacing());
    const Ink first = inkOf(image.copy(0, 0, image.width(), line));
    const Ink second = inkOf(image.copy(0, line, image.width(), line));
    ASSERT_GE(first.left, 0);
    ASSERT_GE(second.left, 0) << "the English paragraph is not on a line of its own";
    EXPECT_GT(first.left, image.width() / 2) << "the Hebrew line does not start at the right";
    EXPECT_LT(second.right, image.width() / 2) << "the English line does not start at the left";
}

// Alerts and tooltips are Qt's own labels: the kit's filter gives them the mark when shown.
TEST(InterfaceDirection, AlertsAndTooltipsRunRightToLeft) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    ZRInterfaceDirection::install();
    QMessageBox box(QMessageBox::Warning, QStringLiteral(u"Linux יחיל"),
                    QStringLiteral(u"ZetoReader לא יכול לקרוא"), QMessageBox::Ok);
    box.setInformativeText(QStringLiteral("The voice service returned no audio."));
    box.show();
    QStringList texts;
    for (QLabel* label : box.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral(u"\u200FZetoReader לא יכול לקרוא")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(
        texts.contains(QStringLiteral(u"\u200F\u2066The voice service returned no audio.\u2069")));
    EXPECT_TRUE(box.windowTitle().startsWith(QChar(0x200F)));
    box.hide();

    QWidget widget;
    widget.setToolTip(QStringLiteral(u"ZetoReader: מקריא"));
    widget.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), widget.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&widget, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral(u"\u200FZetoReader: מקריא"));
    QToolTip::hideText();
}

// An alert's text is set on lines of a readable width, not four or five words each, and its
// title is not cut.
TEST(InterfaceDirection, AlertsAreWideEnoughForTheirText) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    ZRInterfaceDirection::install();
    QMessageBox box(QMessageBox::Warning, QStringLiteral(u"לא ניתן לפתוח את המסמך"),
                    QStringLiteral(u"לא ניתן לפתוח את המסמך"), QMessageBox::Ok);
    box.setInformativeText(QStringLiteral(
        u"לא ניתן לפתוח את „דוח פגום.pdf”: הקובץ פגום או שאינו מסמך PDF. נסו לפתוח אותו בתוכנה "
        u"אחרת ולשמור אותו מחדש."));
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.show();
    auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_TRUE(informative);
    EXPECT_GE(informative->width(), 340);
    EXPECT_GE(box.width(), 340);
}

// The question that follows a change of interface language is in the new language: its box
// takes that language's direction, whatever the interface's.
TEST(InterfaceDirection, AnAlertInTheOtherLanguageTakesThatLanguagesDirection) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    ZRInterfaceDirection::install();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Restart ZetoReader?"),
                    QStringLiteral("Restart ZetoReader?"), QMessageBox::Ok);
    box.setInformativeText(QStringLiteral("Nothing you've set is lost."));
    ZRInterfaceDirection::setAlertLanguage(&box, AppLanguage::english);
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.show();
    EXPECT_EQ(box.layoutDirection(), Qt::LeftToRight);
    for (QLabel* label : box.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QChar(0x200F))) << label->text().toStdString();
    EXPECT_FALSE(box.windowTitle().contains(QChar(0x200F)));
}

}  // namespace
}  // namespace zeto
