/*
 * Builds test input whose right answer is known beforehand: ink maps filled from rectangles, and
 * page images drawn one word at a time. Drawing each word separately lets its ink box be recorded
 * at the moment it is placed. Word lists feed page lines, which are turned into an image plus
 * boxes, and the mixed page also sorts its words by script for separate checks.
 */
#include "TestPages.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace zeto::test {

// Boxes must lie inside the map, since their coordinates index the arrays directly. A pixel adds
// to its row's count only when first covered, so overlapping boxes don't count it twice.
InkMap inkMap(int w, int h, const QList<QRect>& boxes) {
    InkMap map{w, h, QList<int>(h, 0), std::vector<std::uint8_t>(std::size_t(w) * h, 0)};
    for (const QRect& r : boxes)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (!map.ink[std::size_t(y) * w + x]++)
                    ++map.rowInk[y];
    return map;
}

TestPage renderPage(const QSize& size, int pixelSize, const QList<PageLine>& lines) {
    TestPage page;
    page.image = QImage(size, QImage::Format_RGB32);
    page.image.fill(Qt::white);
    QPainter painter(&page.image);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Measured from the same font the painter uses, so the pen moves by the width actually drawn.
    const QFontMetrics metrics(font);
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    for (const PageLine& line : lines) {
        int x = line.start;
        // x is the edge where the next word begins. With a 50 px word and a 5 px space, a line
        // from 20 goes on at 75; a right-to-left line from 300 draws at 250 and goes on at 245.
        for (const QString& word : line.words) {
            const int advance = metrics.horizontalAdvance(word);
            const int left = line.rightToLeft ? x - advance : x;
            painter.drawText(QPoint(left, line.baseline), word);
            // The tight rectangle is relative to the baseline origin, so shifting it by the
            // drawing point gives image pixels.
            page.words.append(
                {word, metrics.tightBoundingRect(word).translated(left, line.baseline)});
            x = line.rightToLeft ? left - space : left + advance + space;
        }
    }
    return page;
}

// The index wraps: with three words, first 2 and count 3 take words 2, 0 and 1. The vocabulary
// must not be empty unless count is 0.
QStringList wordsFrom(const QStringList& vocabulary, int first, int count) {
    QStringList words;
    for (int i = 0; i < count; ++i) words << vocabulary[(first + i) % vocabulary.size()];
    return words;
}

QStringList englishVocabulary() {
    return QStringLiteral(
               "reading every word aloud helps students and people with dyslexia follow the "
               "text on their screen while listening carefully to each sentence")
        .split(QLatin1Char(' '));
}

QStringList hebrewVocabulary() {
    return QString::fromUtf16(
               u"התוכנה מקריאה בקול כל מילה שעל המסך ועוזרת לתלמידים ולאנשים עם דיסלקציה לעקוב "
               u"אחרי הטקסט בזמן שהם מקשיבים לכל משפט")
        .split(QLatin1Char(' '));
}

MixedPage mixedPage(const QSize& size, int pixelSize) {
    // Words as a Hebrew screen shows them beside English names and terms.
    const QStringList lines = QString::fromUtf16(
                                  u"בכל פעם שפותחים את Firefox מופיעה הודעה חדשה\n"
                                  u"רחל שלחה את הקובץ ב Gmail לפני הישיבה\n"
                                  u"ולחץ על Settings כדי לשנות את השפה\n"
                                  u"הגרסה 2026 של Windows עובדת היטב\n"
                                  u"שמור את המסמך כ PDF ושלח אותו לכל הכיתה\n"
                                  u"המורה ביקשה לפתוח את Zoom בשעה 3.5 בדיוק\n"
                                  u"אפשר לקרוא כל מילה בקול עם Linux וגם בבית\n"
                                  u"התלמידים כתבו את העבודה ב Word ושמרו אותה\n"
                                  u"כל הכבוד לדני ששלח את הקישור ב WhatsApp\n"
                                  u"פתח את Chrome ולחץ על הכפתור הכחול למעלה")
                                  .split(QLatin1Char('\n'));
    MixedPage mixed;
    QList<PageLine> page;
    // At 20 px the ten baselines fall at 40, 80 and on to 400, so the page must be taller than
    // that.
    const int pitch = pixelSize * 2;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList words = lines[i].split(QLatin1Char(' '));
        page << PageLine{words, pitch * (i + 1), size.width() - 20, true};
        for (const QString& word : words) {
            // Digits are tested first because they also lie below 0x0590, where the Hebrew block
            // starts, and would otherwise land among the English words.
            if (word.front().isDigit())
                mixed.numbers << word;
            else
                (word.front().unicode() < 0x0590 ? mixed.english : mixed.hebrew) << word;
        }
    }
    mixed.page = renderPage(size, pixelSize, page);
    return mixed;
}

}  // namespace zeto::test
