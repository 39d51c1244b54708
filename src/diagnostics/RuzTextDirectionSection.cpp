/*
 * Runs textdirection::detect() over a table of short texts, then over the separate lines of one
 * longer text. The expected results follow one rule: the first strongly directional character
 * decides, digits, punctuation and spaces are passed over, and a text without a strong character
 * counts as left to right.
 */
#include "foundation/TextDirection.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"

namespace zeto::RuzSelfTest {

void runTextDirectionSection() {
    printLine(QStringLiteral("\n• Text direction (RTL-aware polish)"));
    struct Case {
        const char* label;
        QString text;
        TextDirection expected;
    };
    // The mixed pairs show that order decides and not the majority of letters. U+FB2A lies outside
    // the main Hebrew block, so a test of that block alone would miss it.
    const Case cases[] = {
        {"pure Hebrew → rtl", QStringLiteral(u"שלום עולם"), TextDirection::rtl},
        {"pure English → ltr", QStringLiteral("Hello world"), TextDirection::ltr},
        {"leading digits before Hebrew → rtl", QStringLiteral(u"123 שלום"), TextDirection::rtl},
        {"leading punctuation before English → ltr", QStringLiteral("  \"(hello)"),
         TextDirection::ltr},
        {"mixed, first strong L → ltr", QStringLiteral(u"Open the קובץ now"), TextDirection::ltr},
        {"mixed, first strong R → rtl", QStringLiteral(u"שלום world"), TextDirection::rtl},
        {"empty → ltr", QString(), TextDirection::ltr},
        {"whitespace only → ltr", QStringLiteral("   \t "), TextDirection::ltr},
        {"digits only → ltr", QStringLiteral("1234 567"), TextDirection::ltr},
        {"Arabic → rtl", QStringLiteral(u"مرحبا"), TextDirection::rtl},
        {"Hebrew presentation form → rtl", QString(QChar(0xFB2A)), TextDirection::rtl},
    };
    // The labels are plain char strings holding UTF-8 arrows, hence the explicit decoding.
    for (const Case& c : cases)
        check(QString::fromUtf8(c.label), textdirection::detect(c.text) == c.expected);

    // One direction per text between line feeds, the empty text after the last one included.
    const QString fourLines =
        QStringLiteral(u"The quick brown fox\nשלום עולם\nOpen the קובץ now\n456 בדיקה\n");
    // split() keeps empty parts, so four line feeds give five entries. The fourth line skips 456
    // and turns right to left at its first Hebrew letter, and the empty fifth falls back to left
    // to right.
    QList<TextDirection> directions;
    for (const QString& line : fourLines.split(QLatin1Char('\n')))
        directions.append(textdirection::detect(line));
    check(QStringLiteral("per-paragraph directions"),
          directions == QList<TextDirection>{TextDirection::ltr, TextDirection::rtl,
                                             TextDirection::ltr, TextDirection::rtl,
                                             TextDirection::ltr});
}

}  // namespace zeto::RuzSelfTest
