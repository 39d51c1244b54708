#include "TestPages.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace zeto::test {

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
    const QFontMetrics metrics(font);
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    for (const PageLine& line : lines) {
        int x = line.start;
        for (const QString& word : line.words) {
            const int advance = metrics.horizontalAdvance(word);
            const int left = line.rightToLeft ? x - advance : x;
            painter.drawText(QPoint(left, line.baseline), word);
            page.words.append(
                {word, metrics.tightBoundingRect(word).translated(left, line.baseline)});
            x = line.rightToLeft ? left - space : left + advance + space;
        }
    }
    return page;
}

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

}  // namespace zeto::test
