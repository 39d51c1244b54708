/*
 * Checks that boxing a long selection stops at a word cap or a time budget, whichever comes first.
 * boxWords is fed a 1000-word text with a fake query and a clock as closures, so the number of
 * queries and the elapsed time can be controlled. The boxes from the first run are then used to
 * show that words past the cap have no box of their own.
 */
#include <QElapsedTimer>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "platform/screen/ScreenCoordinates.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/RecognizedText.h"

namespace zeto::RuzSelfTest {

namespace {
std::optional<int> boxedSpan(const QList<Word>& words) {
    if (words.isEmpty())
        return std::nullopt;
    int end = 0;
    // Takes the maximum, so the words need not be in order.
    for (const Word& w : words) end = std::max(end, w.range.end());
    return end;
}
}  // namespace

void runSelectionCapChecks() {
    printLine(QStringLiteral("\n• Selection highlight cap"));
    using Reader = AccessibilitySelectionReader;
    QStringList parts;
    for (int n = 1; n <= 1000; ++n) parts << QStringLiteral("word%1").arg(n);
    const QString longSelection = parts.join(QLatin1Char(' '));
    // Non-zero, so that an offset within the selection cannot pass for one in the document: the
    // first word is at 0 in the text and must be asked for at 40.
    const int start = 40;
    const qreal height = screen::ScreenLayout::current().primaryHeight();
    auto toGlobal = [height](const QRectF& r) { return screen::flipped(r, height); };
    // The real clock, as a read uses it: a budget that ran out too early would cut these short.
    QElapsedTimer elapsed;
    elapsed.start();
    auto realClock = [&elapsed] { return elapsed.nsecsElapsed() / 1e9; };

    check(QStringLiteral("the cap is a named constant of 300 words"), Reader::kWordCap == 300);

    QList<accessibility::CharRange> asked;
    auto answered = [&asked](accessibility::CharRange r) {
        asked.append(r);
        return std::optional<QRectF>(QRectF(10, 10, 30, 12));
    };
    const QList<Word> boxed = Reader::boxWords(longSelection, start, answered, toGlobal, realClock);
    // Must stay ahead of the three-word read below, which appends to the same list and would make
    // it 303.
    check(QStringLiteral("a 1000-word selection makes 300 Accessibility queries, not 1000"),
          asked.size() == 300);
    check(QStringLiteral("…and boxes its first 300 words"),
          boxed.size() == 300 && boxed.last().text == QStringLiteral("word300"));
    check(QStringLiteral("…each queried at its offset in the source document"),
          !asked.isEmpty() && asked.first().start == 40);

    QStringList shortTexts;
    for (const Word& w :
         Reader::boxWords(QStringLiteral("one two three"), start, answered, toGlobal, realClock))
        shortTexts << w.text;
    check(QStringLiteral("a short selection is boxed in full"),
          shortTexts == QStringList({"one", "two", "three"}));

    int examined = 0;
    Reader::boxWords(
        longSelection, start, [](accessibility::CharRange) { return std::optional<QRectF>(); },
        toGlobal, realClock, &examined);
    check(QStringLiteral("unanswered queries count toward the cap too"), examined == 300);

    double slow = 0;
    auto slowClock = [&slow] { return slow; };
    // Each query moves the fake clock on by 0.2 s. The third starts at 0.4 and a fourth would
    // start at 0.6, so the expected 3 holds while the budget runs out between those.
    auto slowQuery = [&slow](accessibility::CharRange) {
        slow += 0.2;
        return std::optional<QRectF>(QRectF(10, 10, 30, 12));
    };
    const QList<Word> cut =
        Reader::boxWords(longSelection, start, slowQuery, toGlobal, slowClock, &examined);
    check(QStringLiteral("a slow source app is cut off by the time budget"),
          examined == 3 && cut.size() == 3);

    const std::optional<int> span = boxedSpan(boxed);
    check(QStringLiteral("the boxed span ends at word 300"),
          span && !boxed.isEmpty() && *span == boxed.last().range.end());
    // word301 starts at 2292, counting each space: 9 words of 6, 90 of 7 and 201 of 8 characters.
    // word300 ends one earlier, at 2291.
    const int next = int(longSelection.indexOf(QStringLiteral("word301")));
    check(QStringLiteral("…so speech past it is recognised as having no box"),
          span && next >= *span);
    // 7 is the length of word301.
    const auto nearest = bestWord(TextRange{next, 7}, boxed);
    check(QStringLiteral("…which the nearest-word fallback alone would have parked on word 300"),
          nearest && nearest->text == QStringLiteral("word300"));
    check(QStringLiteral("a read with no boxes has no boxed span"), !boxedSpan({}).has_value());
}

}  // namespace zeto::RuzSelfTest
