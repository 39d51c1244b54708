#include <gtest/gtest.h>

#include "platform/accessibility/linux/AtspiText.h"

namespace zeto::accessibility {
namespace {

TEST(AtspiText, CodePointAndUtf16OffsetsConvertBothWays) {
    const QString astral = QString::fromUcs4(U"a\U0001F600b");  // 3 code points, 4 units
    const QString hebrew = QStringLiteral(u"שָׁלוֹם");             // combining marks: one unit each
    const QString leadingAstral = QString::fromUcs4(U"\U0001D400\U0001D401c");
    const struct {
        QString text;
        qsizetype codePoints, utf16;
    } cases[] = {
        {astral, 0, 0},        {astral, 1, 1},    {astral, 2, 3},        {astral, 3, 4},
        {hebrew, 3, 3},        {hebrew, 7, 7},    {leadingAstral, 1, 2}, {leadingAstral, 2, 4},
        {leadingAstral, 3, 5}, {QString(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Offset(c.text, c.codePoints), c.utf16) << c.codePoints;
        EXPECT_EQ(codePointOffset(c.text, c.utf16), c.codePoints) << c.utf16;
    }
    // Past the end: the end. Inside a surrogate pair: that character counts.
    EXPECT_EQ(utf16Offset(astral, 9), 4);
    EXPECT_EQ(codePointOffset(astral, 9), 3);
    EXPECT_EQ(codePointOffset(astral, 2), 2);
}

TEST(AtspiText, QtWordBoxesFromTheBoxesOfTheirCharacters) {
    auto box = [](qreal x) { return QRectF(x, 0, 10, 20); };
    const QString latin = "abc";
    const QString hebrew = QStringLiteral(u"אבג");
    const struct {
        const char* name;
        QString chars;
        QList<QRectF> boxes;
        std::optional<QRectF> word;
    } cases[] = {
        {"left to right", latin, {box(0), box(10), box(20)}, QRectF(0, 0, 30, 20)},
        // Qt puts a right-to-left character's box one advance right of where it is drawn.
        {"right to left", hebrew, {box(100), box(90), box(80)}, QRectF(70, 0, 30, 20)},
        // The first character of a run takes the caret of the run before, far along the line.
        {"right-to-left run start", hebrew, {box(40), box(90), box(80)}, QRectF(70, 0, 30, 20)},
        {"left-to-right run start", latin, {box(200), box(10), box(20)}, QRectF(0, 0, 30, 20)},
        // A combining mark has no advance of its own.
        {"a mark without a box",
         QStringLiteral(u"a\u0301b"),
         {box(0), QRectF(10, 0, 0, 20), box(10)},
         QRectF(0, 0, 20, 20)},
        {"only the first has a box", latin, {box(5), QRectF(), QRectF()}, box(5)},
        {"fewer boxes than characters", latin, {box(0), box(10)}, QRectF(0, 0, 20, 20)},
        {"no box at all", latin, {QRectF(), QRectF(0, 0, 0, 0), QRectF()}, std::nullopt},
        {"no characters", QString(), {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(qtWordBox(c.chars, c.boxes), c.word) << c.name;
}

// A word of one direction is boxed from three of its characters, with the box all of them give;
// a word that mixes directions, digits or marks is asked character by character.
TEST(AtspiText, QtWordsOfOneDirectionAreBoxedFromThreeCharacters) {
    const struct {
        const char* name;
        QString chars;
        qreal start, step;             // where Qt boxes each character, in logical order
        std::optional<qreal> firstAt;  // the first takes the caret of the run before
        bool three;
    } cases[] = {
        {"latin", QStringLiteral("reading"), 200, 10, std::nullopt, true},
        {"latin, run start", QStringLiteral("reading"), 200, 10, 900, true},
        {"hebrew", QStringLiteral(u"קוראים"), 300, -10, std::nullopt, true},
        {"hebrew, run start", QStringLiteral(u"קוראים"), 300, -10, 20, true},
        {"mixed", QStringLiteral(u"abcדהו"), 0, 10, std::nullopt, false},
        {"digits", QStringLiteral("abc123"), 0, 10, std::nullopt, false},
        {"nikud", QStringLiteral(u"שָׁלוֹם"), 300, -10, std::nullopt, false},
        {"short", QStringLiteral("abc"), 0, 10, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QRectF> boxes;
        for (qsizetype i = 0; i < c.chars.size(); ++i)
            boxes.append(
                QRectF(i == 0 && c.firstAt ? *c.firstAt : c.start + c.step * qreal(i), 0, 10, 20));
        const QList<qsizetype> asked = qtBoxedCharacters(c.chars);
        if (!c.three) {
            EXPECT_EQ(asked.size(), c.chars.size());
            continue;
        }
        ASSERT_EQ(asked, (QList<qsizetype>{0, 1, c.chars.size() - 1}));
        QString askedChars;
        QList<QRectF> askedBoxes;
        for (const qsizetype k : asked) {
            askedChars.append(c.chars.at(k));
            askedBoxes.append(boxes.at(k));
        }
        EXPECT_TRUE(qtWordBox(c.chars, boxes));
        EXPECT_EQ(qtWordBox(askedChars, askedBoxes), qtWordBox(c.chars, boxes));
    }
}

}  // namespace
}  // namespace zeto::accessibility
