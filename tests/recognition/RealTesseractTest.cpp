// The real tesseract program and library on rendered pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include "TestPages.h"
#include "recognition/InProcessTextRecognizer.h"
#include "recognition/LocalTextRecognizerFactory.h"
#include "recognition/OCRError.h"
#include "recognition/OCRImagePreprocessor.h"
#include "recognition/TesseractTextRecognizer.h"
#include "speech/TextScript.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using test::DrawnWord;
using test::PageLine;

namespace {

const QString kTesseract = QStringLiteral("/usr/bin/tesseract");

// The program itself for every image.
std::unique_ptr<TesseractTextRecognizer> realProgram(const QString& binary) {
    auto r =
        std::make_unique<TesseractTextRecognizer>(binary, QStringLiteral("heb+eng"), std::nullopt);
    r->setProcessorCount([] { return 8; });
    return r;
}

// Warm engines on the program's data, as the application reads; without those that try English
// first, only the engines that read as the program does.
std::unique_ptr<TesseractTextRecognizer> realTesseract(bool latinFirst = true) {
    auto r = realProgram(kTesseract);
    const std::optional<QString> data = listTesseractLanguages(kTesseract, std::nullopt).dataFolder;
    r->setEngines(makeTesseractEngines(r->engineSetup(data)));
    r->setHebrewWordEngines(makeTesseractEngines(r->hebrewWordSetup(data)));
    if (latinFirst)
        r->setLatinFirstEngines(makeTesseractEngines(r->latinFirstSetup(data)));
    return r;
}

// The recognised text's lines, each its words joined by spaces.
// The image read `count` times side by side, each read on a thread of its own.
std::vector<QString> readSideBySide(TesseractEngines& engines, const QImage& image, int count) {
    std::vector<QString> answers(count);
    std::vector<std::thread> readers;
    for (int i = 0; i < count; ++i)
        readers.emplace_back([&, i] { answers[i] = engines.readTSV(image); });
    for (std::thread& t : readers) t.join();
    return answers;
}

QStringList linesOf(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

CaptureResult captureAt(const QImage& image, const QPointF& origin) {
    return {image, QRectF(origin, QSizeF(image.size())), 1, QSizeF(image.size())};
}

// Where a drawn word lies on the screen: the capture's origin, y flipped.
QRectF expectedGlobal(const QRect& box, const CaptureResult& capture) {
    const double h = capture.image.height();
    return QRectF(capture.rect.x() + box.x(), capture.rect.y() + h - (box.y() + box.height()),
                  box.width(), box.height());
}

bool within(const QRectF& a, const QRectF& b, double px) {
    return std::abs(a.left() - b.left()) <= px && std::abs(a.right() - b.right()) <= px &&
           std::abs(a.top() - b.top()) <= px && std::abs(a.bottom() - b.bottom()) <= px;
}

// Recognised words matched to drawn ones in order (a word recognised wrongly is skipped).
struct Match {
    int recognised;
    int drawn;
};
QList<Match> matchInOrder(const QList<Word>& recognised, const QList<DrawnWord>& drawn) {
    QList<Match> matches;
    int next = 0;
    for (int i = 0; i < recognised.size(); ++i)
        for (int j = next; j < std::min(int(drawn.size()), next + 4); ++j)
            if (recognised[i].text == drawn[j].text) {
                matches.append({i, j});
                next = j + 1;
                break;
            }
    return matches;
}

QString writeScript(const QString& name, const QString& body) {
    const QString path = test::privateRoot() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(RealTesseract, TwoColumnsComeBackWholeInReadingOrderWithBoxesWhereTheWordsWere) {
    QList<PageLine> lines;
    for (int i = 0; i < 14; ++i) {
        const int baseline = 80 + 60 * i;
        lines << PageLine{test::wordsFrom(test::englishVocabulary(), 5 * i, 5), baseline, 60, false}
              << PageLine{test::wordsFrom(test::hebrewVocabulary(), 5 * i, 5), baseline, 1540,
                          true};
    }
    const test::TestPage page = test::renderPage(QSize(1600, 960), 24, lines);
    QList<DrawnWord> english, hebrew;
    for (int i = 0; i < page.words.size(); ++i)
        ((i / 5) % 2 == 0 ? english : hebrew) << page.words[i];

    auto tesseract = realTesseract();
    const CaptureResult capture = captureAt(page.image, QPointF(200, 100));
    const TesseractTextRecognizer::Read read = tesseract->read(capture, false);
    EXPECT_NE(read.run.path, TesseractOCRRun::Path::small);

    // Each column whole: every word of one column before every word of the other.
    const QList<Match> inEnglish = matchInOrder(read.text.words, english);
    const QList<Match> inHebrew = matchInOrder(read.text.words, hebrew);
    EXPECT_GE(inEnglish.size(), english.size() * 95 / 100) << read.text.string.toStdString();
    EXPECT_GE(inHebrew.size(), hebrew.size() * 95 / 100) << read.text.string.toStdString();
    ASSERT_FALSE(inEnglish.isEmpty());
    ASSERT_FALSE(inHebrew.isEmpty());
    // The page's writing direction orders its columns: here its Latin letters outnumber the
    // Hebrew ones, so the left-hand column comes first.
    QString drawn;
    for (const DrawnWord& w : page.words) drawn += w.text;
    ASSERT_EQ(textscript::detect(drawn), TextScript::latin);
    EXPECT_LT(inEnglish.last().recognised, inHebrew.first().recognised)
        << read.text.string.toStdString();

    for (const auto& [matches, drawn] :
         {std::pair{inEnglish, english}, std::pair{inHebrew, hebrew}})
        for (const Match& m : matches) {
            const QRectF expected = expectedGlobal(drawn[m.drawn].box, capture);
            EXPECT_TRUE(within(read.text.words[m.recognised].bounds, expected, 3.0))
                << drawn[m.drawn].text.toStdString();
        }
}

// Two columns of one script: Hebrew reads the right-hand one first, English the left-hand one.
TEST(RealTesseract, TheColumnsOfAPageComeInItsWritingDirection) {
    struct Case {
        const char* what;
        QStringList vocabulary;
        bool rightToLeft;
    };
    const Case cases[] = {{"Hebrew", test::hebrewVocabulary(), true},
                          {"English", test::englishVocabulary(), false}};
    auto tesseract = realTesseract();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each column its own half of the words, so that a word tells its column.
        const qsizetype half = c.vocabulary.size() / 2;
        const QStringList leftWords = c.vocabulary.mid(0, half);
        const QStringList rightWords = c.vocabulary.mid(half);
        QList<PageLine> lines;
        for (int i = 0; i < 14; ++i) {
            const int baseline = 80 + 60 * i;
            lines << PageLine{test::wordsFrom(leftWords, 5 * i, 5), baseline,
                              c.rightToLeft ? 700 : 60, c.rightToLeft}
                  << PageLine{test::wordsFrom(rightWords, 5 * i, 5), baseline,
                              c.rightToLeft ? 1540 : 900, c.rightToLeft};
        }
        const test::TestPage page = test::renderPage(QSize(1600, 960), 24, lines);
        QList<DrawnWord> left, right;
        for (int i = 0; i < page.words.size(); ++i)
            ((i / 5) % 2 == 0 ? left : right) << page.words[i];

        const TesseractTextRecognizer::Read read =
            tesseract->read(captureAt(page.image, QPointF(200, 100)), false);
        EXPECT_NE(read.run.path, TesseractOCRRun::Path::small);
        const QList<Match> inLeft = matchInOrder(read.text.words, left);
        const QList<Match> inRight = matchInOrder(read.text.words, right);
        EXPECT_GE(inLeft.size(), left.size() * 9 / 10) << read.text.string.toStdString();
        EXPECT_GE(inRight.size(), right.size() * 9 / 10) << read.text.string.toStdString();
        ASSERT_FALSE(inLeft.isEmpty());
        ASSERT_FALSE(inRight.isEmpty());
        if (c.rightToLeft)
            EXPECT_LT(inRight.last().recognised, inLeft.first().recognised)
                << read.text.string.toStdString();
        else
            EXPECT_LT(inLeft.last().recognised, inRight.first().recognised)
                << read.text.string.toStdString();
    }
}

TEST(RealTesseract, ALargePageIsReadInStripsWithNothingLostOrDoubledAtTheSeams) {
    // A text line across each of the rows a page cut into four equal strips would be cut at.
    QList<PageLine> lines;
    for (int i = 0; i < 38; ++i)
        lines << PageLine{test::wordsFrom(test::englishVocabulary(), 7 * i, 7), 40 + 36 * i, 40,
                          false};
    const test::TestPage page = test::renderPage(QSize(1250, 1432), 22, lines);
    for (int row : {358, 716, 1074})
        EXPECT_TRUE(std::any_of(page.words.begin(), page.words.end(), [row](const DrawnWord& w) {
            return w.box.top() < row && w.box.bottom() > row;
        })) << row;

    auto tesseract = realTesseract();
    const TesseractTextRecognizer::Read read =
        tesseract->read(captureAt(page.image, {0, 0}), false);
    EXPECT_EQ(read.run.path, TesseractOCRRun::Path::sampledStrips)
        << read.run.summary().toStdString();
    EXPECT_GE(read.run.strips, 2);
    for (int cut : read.run.cuts)
        for (const DrawnWord& w : page.words)
            EXPECT_FALSE(cut > w.box.top() * read.run.scale &&
                         cut < w.box.bottom() * read.run.scale)
                << cut << " cuts " << w.text.toStdString();

    QHash<QString, int> drawnCount, readCount;
    for (const DrawnWord& w : page.words) ++drawnCount[w.text];
    for (const Word& w : read.text.words) ++readCount[w.text];
    int found = 0;
    for (auto it = drawnCount.cbegin(); it != drawnCount.cend(); ++it) {
        EXPECT_LE(readCount.value(it.key()), it.value()) << "doubled: " << it.key().toStdString();
        found += std::min(readCount.value(it.key()), it.value());
    }
    EXPECT_GE(found, page.words.size() * 98 / 100) << read.text.string.toStdString();
    EXPECT_EQ(matchInOrder(read.text.words, page.words).size(), found);  // in reading order
}

// The engines measure a large page's glyphs by their layout, without reading them; the program
// reads sample tiles for the same. Both must find the height the page is then upscaled from.
TEST(RealTesseract, ALargePagesGlyphHeightFromTheLayoutIsTheOneItsSampleReads) {
    auto engines = realTesseract();
    auto program = realProgram(kTesseract);
    for (int px : {10, 11, 12, 13, 15, 18, 22}) {
        // Two columns, so the page is read as a large one at a size the program reads quickly:
        // English on the left, Hebrew on the right.
        const int pitch = px * 2;
        QList<PageLine> lines;
        for (int i = 0; i < 6; ++i) {
            const int baseline = 2 * px + pitch * i;
            lines << PageLine{test::wordsFrom(test::englishVocabulary(), 6 * i, 6), baseline, 30,
                              false}
                  << PageLine{test::wordsFrom(test::hebrewVocabulary(), 6 * i, 6), baseline,
                              px * 70 - 30, true};
        }
        const test::TestPage page = test::renderPage(QSize(px * 70, pitch * 7), px, lines);
        const CaptureResult capture = captureAt(page.image, {0, 0});
        const TesseractTextRecognizer::Read byLayout = engines->read(capture, false);
        const TesseractTextRecognizer::Read byReading = program->read(capture, false);
        ASSERT_EQ(byLayout.run.path, TesseractOCRRun::Path::sampledStrips)
            << px << ": " << byLayout.run.summary().toStdString();
        ASSERT_EQ(byReading.run.path, TesseractOCRRun::Path::sampledStrips) << px;
        EXPECT_EQ(byLayout.run.glyphHeight, byReading.run.glyphHeight) << px;
        EXPECT_EQ(byLayout.run.scale, byReading.run.scale) << px;
        EXPECT_EQ(byLayout.text.string, byReading.text.string) << px;
    }
}

TEST(RealTesseract, AnEmptyScreenHasNoText) {
    for (const QSize& size : {QSize(1280, 800), QSize(1920, 1080)}) {
        QImage blank(size, QImage::Format_RGB32);
        blank.fill(QColor(0xF4, 0xF4, 0xF4));
        auto tesseract = realTesseract();
        try {
            tesseract->recognize(captureAt(blank, {0, 0}));
            ADD_FAILURE() << "text on an empty screen";
        } catch (const OCRError& e) {
            EXPECT_EQ(e.kind(), OCRError::Kind::noText) << size.width();
        }
    }
}

TEST(RealTesseract, AHungProgramIsKilledAtItsTimeOutAndTheNextReadWorks) {
    const QString pidFile = test::privateRoot() + QStringLiteral("/hung.pid");
    const QString marker = test::privateRoot() + QStringLiteral("/hung.once");
    const QString standIn = writeScript(
        QStringLiteral("hung-tesseract"),
        QStringLiteral("if [ ! -e '%1' ]; then touch '%1'; echo $$ > '%2'; exec sleep 60; fi\n"
                       "exec %3 \"$@\"")
            .arg(marker, pidFile, kTesseract));
    auto tesseract = realProgram(standIn);
    tesseract->setProcessTimeout(1.0);
    const test::TestPage page =
        test::renderPage(QSize(600, 120), 28, {PageLine{{"hello", "again"}, 70, 30, false}});
    QElapsedTimer clock;
    clock.start();
    try {
        tesseract->recognize(captureAt(page.image, {0, 0}));
        ADD_FAILURE() << "a hung read succeeded";
    } catch (const OCRError& e) {
        EXPECT_EQ(e.kind(), OCRError::Kind::requestFailed);
        EXPECT_TRUE(e.detail().startsWith(QStringLiteral("tesseract: ")))
            << e.detail().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 10000);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(::kill(file.readAll().trimmed().toInt(), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    tesseract->setProcessTimeout(120);
    EXPECT_EQ(tesseract->recognize(captureAt(page.image, {0, 0})).string,
              QStringLiteral("hello again"));
}

TEST(RealTesseract, AKilledProgramIsAFailureNotEmptyText) {
    const QString standIn = writeScript(QStringLiteral("killed-tesseract"),
                                        QStringLiteral("cat > /dev/null; kill -KILL $$"));
    auto tesseract = realProgram(standIn);
    const test::TestPage page =
        test::renderPage(QSize(400, 100), 28, {PageLine{{"word"}, 60, 30, false}});
    try {
        tesseract->recognize(captureAt(page.image, {0, 0}));
        ADD_FAILURE() << "a killed read succeeded";
    } catch (const OCRError& e) {
        EXPECT_EQ(e.kind(), OCRError::Kind::requestFailed);
    }
}

// The lines of a paragraph wrapped at `width` as a layout wraps it, each taking the words that
// fit, drawn `step` pixels apart from `baseline` on.
QList<PageLine> wrappedParagraph(const QStringList& words, int width, int pixelSize, int baseline,
                                 int step, bool rightToLeft, int start) {
    const test::TestPage one = test::renderPage(QSize(40 * width, 4 * pixelSize), pixelSize,
                                                {PageLine{words, 2 * pixelSize, 0, false}});
    QList<PageLine> lines;
    QStringList line;
    int left = 0;
    for (qsizetype i = 0; i < one.words.size(); ++i) {
        const QRect box = one.words[i].box;
        if (!line.isEmpty() && box.right() - left > width) {
            lines << PageLine{line, baseline, start, rightToLeft};
            baseline += step;
            line.clear();
        }
        if (line.isEmpty())
            left = box.left();
        line << one.words[i].text;
    }
    lines << PageLine{line, baseline, start, rightToLeft};
    return lines;
}

// A paragraph the screen wrapped comes back as one line of text, in either direction; the
// paragraph after a blank line stays apart.
TEST(RealTesseract, AWrappedParagraphComesBackAsOneParagraph) {
    for (const bool hebrew : {false, true}) {
        const QStringList words =
            test::wordsFrom(hebrew ? test::hebrewVocabulary() : test::englishVocabulary(), 0, 36);
        QList<PageLine> lines = wrappedParagraph(words, 700, 24, 60, 34, hebrew, hebrew ? 840 : 60);
        ASSERT_GE(lines.size(), 3);
        const int after = lines.last().baseline + 90;
        const QStringList next = {hebrew ? QStringLiteral(u"סוף") : QStringLiteral("end")};
        lines << PageLine{next, after, hebrew ? 840 : 60, hebrew};
        const test::TestPage page = test::renderPage(QSize(900, after + 60), 24, lines);
        const TesseractTextRecognizer::Read read =
            realTesseract()->read(captureAt(page.image, {0, 0}), false);
        const QStringList got = linesOf(read.text.string);
        ASSERT_EQ(got.size(), 2) << hebrew << "\n" << read.text.string.toStdString();
        const QStringList gotWords = got[0].split(QLatin1Char(' '));
        qsizetype found = 0;
        for (const QString& word : words) found += gotWords.contains(word);
        EXPECT_GE(found, words.size() - 3) << got[0].toStdString();
        EXPECT_EQ(got[1], next.first());
    }
}

// A full screen's strips are cut at ordinary gaps between lines as well as at blank bands: a
// paragraph that spans several strips still comes back as one, in either direction, and the
// paragraph after a blank band stays apart.
TEST(RealTesseract, AScreensParagraphCutIntoStripsComesBackAsOneParagraph) {
    for (const bool hebrew : {false, true}) {
        const QStringList words =
            test::wordsFrom(hebrew ? test::hebrewVocabulary() : test::englishVocabulary(), 0, 400);
        QList<PageLine> lines =
            wrappedParagraph(words, 1100, 12, 200, 18, hebrew, hebrew ? 1250 : 150);
        ASSERT_GE(lines.size(), 10);
        const int after = lines.last().baseline + 60;
        const QStringList next = {hebrew ? QStringLiteral(u"סוף") : QStringLiteral("end")};
        lines << PageLine{next, after, hebrew ? 1250 : 150, hebrew};
        const test::TestPage page = test::renderPage(QSize(1400, 1100), 12, lines);
        ASSERT_GE(qint64(page.image.width()) * page.image.height(),
                  TesseractTextRecognizer::largeCaptureMinPixels);
        const TesseractTextRecognizer::Read read =
            realTesseract()->read(captureAt(page.image, {0, 0}), false);
        ASSERT_GE(read.run.strips, 3) << read.run.summary().toStdString();
        const QStringList got = linesOf(read.text.string);
        ASSERT_EQ(got.size(), 2) << hebrew << "\n" << read.text.string.toStdString();
        const QStringList gotWords = got[0].split(QLatin1Char(' '));
        EXPECT_GE(gotWords.size(), words.size() - 8);
        EXPECT_EQ(got[1], next.first());
    }
}

// A region of one long line, or of a long line over a short one, is read in pieces cut between
// its words; each line comes back whole, its words in their order and their boxes where they
// were drawn, in English, in Hebrew, and in a Hebrew line with English words.
TEST(RealTesseract, ARegionsLongLinesComeBackWholeInOrderWithTheirBoxes) {
    const struct {
        const char* name;
        QList<QStringList> lines;
        bool rightToLeft;
    } cases[] = {
        {"English", {test::wordsFrom(test::englishVocabulary(), 0, 18)}, false},
        {"English, two lines",
         {test::wordsFrom(test::englishVocabulary(), 3, 18),
          test::wordsFrom(test::englishVocabulary(), 30, 9)},
         false},
        {"Hebrew", {test::wordsFrom(test::hebrewVocabulary(), 0, 18)}, true},
        {"Hebrew, two lines",
         {test::wordsFrom(test::hebrewVocabulary(), 3, 18),
          test::wordsFrom(test::hebrewVocabulary(), 30, 9)},
         true},
        {"Hebrew with English words",
         {QString::fromUtf16(u"כדי לפתוח את Firefox בחר בתפריט את הפקודה Settings ואחר כך "
                             u"את התיקייה החדשה")
              .split(QLatin1Char(' '))},
         true},
    };
    for (const auto& c : cases) {
        QList<PageLine> lines;
        for (int i = 0; i < c.lines.size(); ++i)
            lines << PageLine{c.lines[i], 20 + 22 * i, c.rightToLeft ? 1180 : 10, c.rightToLeft};
        const test::TestPage page =
            test::renderPage(QSize(1200, 30 + 22 * int(c.lines.size())), 15, lines);
        const CaptureResult capture = captureAt(page.image, QPointF(300, 200));
        const TesseractTextRecognizer::Read read = realTesseract()->read(capture, false);
        // The words in their order; two lines of one paragraph may run on (as wrapped lines do).
        QStringList drawn;
        for (const QStringList& words : c.lines) drawn << words;
        EXPECT_EQ(read.text.string.split(QRegularExpression(QStringLiteral("\\s+"))), drawn)
            << c.name << "\n"
            << read.text.string.toStdString();
        if (c.lines.size() == 1)
            EXPECT_FALSE(read.text.string.contains(QLatin1Char('\n'))) << c.name;
        const QList<Match> matches = matchInOrder(read.text.words, page.words);
        EXPECT_EQ(matches.size(), page.words.size()) << c.name;
        for (const Match& m : matches)
            EXPECT_TRUE(within(read.text.words[m.recognised].bounds,
                               expectedGlobal(page.words[m.drawn].box, capture), 2.0))
                << c.name << ": " << page.words[m.drawn].text.toStdString();
    }
}

// A region read by the engines that try English first comes back as the engines that read as the
// program does read it: the same words in the same order with the same boxes.
TEST(RealTesseract, ARegionReadWithEnglishFirstHasTheWordsAndBoxesOfTheUsualRead) {
    const QStringList english = test::wordsFrom(test::englishVocabulary(), 5, 18);
    const QStringList hebrew = test::wordsFrom(test::hebrewVocabulary(), 5, 18);
    const struct {
        const char* name;
        QList<QStringList> lines;
        bool rightToLeft;
    } cases[] = {
        {"English", {english}, false},
        {"English, two lines", {english, test::wordsFrom(test::englishVocabulary(), 40, 8)}, false},
        {"English over Hebrew", {english, hebrew.mid(0, 8)}, false},
        {"English with a Hebrew word",
         {QString::fromUtf16(u"Open the folder named שלום and then choose the file you need "
                             u"from the list")
              .split(QLatin1Char(' '))},
         false},
        {"Hebrew, two lines", {hebrew, test::wordsFrom(test::hebrewVocabulary(), 40, 8)}, true},
        {"Hebrew with English words",
         {QString::fromUtf16(u"Firefox כדי לפתוח את הדף בחר בתפריט את הפקודה ואחר כך Settings")
              .split(QLatin1Char(' '))},
         true},
    };
    const auto usual = realTesseract(false);
    const auto latinFirst = realTesseract(true);
    for (const auto& c : cases) {
        QList<PageLine> lines;
        for (int i = 0; i < c.lines.size(); ++i) {
            const bool rtl = c.rightToLeft || (i > 0 && c.lines[i] == hebrew.mid(0, 8));
            lines << PageLine{c.lines[i], 20 + 22 * i, rtl ? 1180 : 10, rtl};
        }
        const test::TestPage page =
            test::renderPage(QSize(1200, 30 + 22 * int(c.lines.size())), 15, lines);
        const CaptureResult capture = captureAt(page.image, QPointF(300, 200));
        const RecognizedText expected = usual->read(capture, false).text;
        const RecognizedText read = latinFirst->read(capture, false).text;
        EXPECT_EQ(read.string, expected.string) << c.name;
        ASSERT_EQ(read.words.size(), expected.words.size()) << c.name;
        for (int i = 0; i < read.words.size(); ++i)
            EXPECT_TRUE(within(read.words[i].bounds, expected.words[i].bounds, 1.0))
                << c.name << ": " << read.words[i].text.toStdString();
    }
}

TEST(RealTesseract, TheLinesOfAColumnComeBackWholeAndInOrder) {
    // Two ragged columns whose lines all begin with the same words, so that blank columns line
    // up inside the left column's lines (between its letters and words) although no gutter is
    // there.
    QList<PageLine> lines;
    QStringList left, right;
    for (int i = 0; i < 20; ++i) {
        const int baseline = 60 + 43 * i;
        QStringList l{"Left", "column", QString::number(i + 1)};
        l << test::wordsFrom(test::englishVocabulary(), 3 * i, 2 + i % 4);
        QStringList r{"Right", "column", QString::number(i + 1)};
        r << test::wordsFrom(test::englishVocabulary(), 5 * i + 2, 3 + (7 * i) % 5);
        lines << PageLine{l, baseline, 60, false} << PageLine{r, baseline, 900, false};
        left << l.join(QLatin1Char(' '));
        right << r.join(QLatin1Char(' '));
    }
    const test::TestPage page = test::renderPage(QSize(1700, 1100), 24, lines);
    const TesseractTextRecognizer::Read read =
        realTesseract()->read(captureAt(page.image, {0, 0}), false);
    const QStringList got = linesOf(read.text.string);
    // The drawn lines are recognised lines, each column's lines in their order.
    for (const QStringList& column : {left, right}) {
        int previous = -1, whole = 0;
        for (const QString& line : column) {
            const int at = int(got.indexOf(line));
            if (at < 0)
                continue;
            ++whole;
            EXPECT_GT(at, previous) << line.toStdString() << "\n" << read.text.string.toStdString();
            previous = at;
        }
        EXPECT_GE(whole, 19) << read.text.string.toStdString();
    }
}

TEST(RealTesseract, LinesOfSideBySideWindowsAreNotJoined) {
    // Two framed windows side by side, 8 pixels apart, whose lines share baselines and run
    // close to the windows' edges, above a wide window that spans both.
    const QFont font = [] {
        QFont f;
        f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
        f.setPixelSize(15);
        return f;
    }();
    const QFontMetrics metrics(font);
    const QStringList vocabulary = test::englishVocabulary();
    const auto filled = [&](int first, int width) {
        QStringList words;
        for (int k = first;
             metrics.horizontalAdvance(
                 (words + QStringList{vocabulary[k % vocabulary.size()]}).join(' ')) < width;
             ++k)
            words << vocabulary[k % vocabulary.size()];
        return words;
    };
    const QRect leftWindow(40, 80, 520, 400), rightWindow(568, 80, 1332, 420),
        wideWindow(40, 520, 1840, 460);
    QList<PageLine> lines;
    QStringList leftLines, rightLines;
    for (int i = 0; i < 12; ++i) {
        const int baseline = 150 + 26 * i;
        const QStringList l = filled(6 * i, leftWindow.width() - 14);
        // Capitalised, so that a line of text tells which window its words came from.
        QStringList r = test::wordsFrom(vocabulary, 9 * i + 1, 9 + i % 4);
        for (QString& word : r) word[0] = word[0].toUpper();
        lines << PageLine{l, baseline, leftWindow.left() + 5, false}
              << PageLine{r, baseline, rightWindow.left() + 5, false};
        leftLines << l.join(QLatin1Char(' '));
        rightLines << r.join(QLatin1Char(' '));
    }
    for (int i = 0; i < 14; ++i)
        lines << PageLine{test::wordsFrom(vocabulary, 7 * i + 3, 14 + i % 5), 560 + 26 * i,
                          wideWindow.left() + 40, false};
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(QColor(0x3d, 0x6b, 0x8f));
    {
        QPainter painter(&screen);
        for (const QRect& window : {leftWindow, rightWindow, wideWindow}) {
            painter.fillRect(window, Qt::white);
            painter.fillRect(window.x(), window.y(), window.width(), 28, QColor(0xc8, 0xd4, 0xe3));
            painter.setPen(QColor(0x6a, 0x7a, 0x8c));
            painter.drawRect(window.adjusted(0, 0, -1, -1));
        }
        // The text, black on white, over the windows.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(0, 0, test::renderPage(screen.size(), 15, lines).image);
    }
    const TesseractTextRecognizer::Read read =
        realTesseract()->read(captureAt(screen, {0, 0}), false);
    // Each window's lines come back whole, and none is joined to the other window's line beside
    // it (a window's own wrapped lines may run on into one paragraph).
    const QStringList got = linesOf(read.text.string);
    const auto holds = [&](const QString& line) {
        return std::any_of(got.begin(), got.end(), [&](const QString& text) {
            return (QLatin1Char(' ') + text + QLatin1Char(' '))
                .contains(QLatin1Char(' ') + line + QLatin1Char(' '));
        });
    };
    int whole = 0;
    for (const QString& line : leftLines + rightLines) whole += holds(line) ? 1 : 0;
    EXPECT_GE(whole, 22) << read.text.string.toStdString();
    for (const QString& text : got) {
        const QStringList words = text.split(QLatin1Char(' '));
        const auto capitalised = std::count_if(words.begin(), words.end(), [](const QString& w) {
            return !w.isEmpty() && w[0].isUpper();
        });
        EXPECT_FALSE(capitalised >= 2 && words.size() - capitalised >= 2)
            << "joined across the windows: " << text.toStdString();
    }
}

TEST(RealTesseract, OnAScreenSmallerThanALargeCaptureSideBySideWindowsStayApart) {
    // A 1280 x 800 screen, read whole in one pass unless something parts it: two windows ten
    // pixels apart on a black desktop, English and Hebrew lines taking turns on shared baselines,
    // so that a Hebrew line of one window ends close to where an English line of the other
    // starts.
    const QRect left(30, 170, 580, 330), right(620, 170, 580, 330);
    QList<PageLine> lines;
    QStringList painted;
    for (int i = 0; i < 4; ++i) {
        const int baseline = 240 + 50 * i;
        const bool hebrewOnLeft = i % 2 == 1;
        const QStringList l = test::wordsFrom(
            hebrewOnLeft ? test::hebrewVocabulary() : test::englishVocabulary(), 4 * i, 4);
        const QStringList r = test::wordsFrom(
            hebrewOnLeft ? test::englishVocabulary() : test::hebrewVocabulary(), 4 * i + 20, 4);
        lines << PageLine{l, baseline, hebrewOnLeft ? left.right() - 20 : left.left() + 20,
                          hebrewOnLeft}
              << PageLine{r, baseline, hebrewOnLeft ? right.left() + 20 : right.right() - 20,
                          !hebrewOnLeft};
        painted << l.join(QLatin1Char(' ')) << r.join(QLatin1Char(' '));
    }
    QImage screen(1280, 800, QImage::Format_RGB32);
    screen.fill(Qt::black);
    {
        QPainter painter(&screen);
        for (const QRect& window : {left, right}) {
            painter.fillRect(window, Qt::white);
            painter.fillRect(window.x(), window.y(), window.width(), 22, QColor(0x82, 0xa0, 0xd0));
        }
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(0, 0, test::renderPage(screen.size(), 26, lines).image);
    }
    const TesseractTextRecognizer::Read read =
        realTesseract()->read(captureAt(screen, {0, 0}), false);
    const QStringList got = linesOf(read.text.string);
    int whole = 0;
    for (const QString& line : painted) whole += got.contains(line) ? 1 : 0;
    EXPECT_GE(whole, 6) << read.text.string.toStdString();
}

TEST(TesseractEngines, ReadAsTheProgramDoesImageAfterImage) {
    const test::TestPage hebrew = test::renderPage(
        QSize(900, 160), 22,
        {PageLine{test::wordsFrom(test::hebrewVocabulary(), 0, 6), 50, 860, true},
         PageLine{test::wordsFrom(test::englishVocabulary(), 2, 7), 110, 40, false}});
    const test::TestPage english = test::renderPage(
        QSize(700, 100), 28,
        {PageLine{test::wordsFrom(test::englishVocabulary(), 5, 5), 60, 30, false}});
    auto program = realProgram(kTesseract);
    const auto engines = makeTesseractEngines(
        program->engineSetup(listTesseractLanguages(kTesseract, std::nullopt).dataFolder));
    OCRImagePreprocessor preprocessor;
    for (const test::TestPage* page : {&hebrew, &english, &hebrew}) {
        const QImage grey = preprocessor.upscale(page->image, 1.0);
        const QString fromProgram = program->runTesseract(grey);
        EXPECT_EQ(engines->readTSV(grey), fromProgram);
        EXPECT_TRUE(fromProgram.contains(test::hebrewVocabulary()[0]) ||
                    fromProgram.contains(test::englishVocabulary()[5]));
    }
    EXPECT_EQ(engines->loadedEngines(), 1);  // one engine read them all, one after another
}

TEST(TesseractEngines, AReadStartsNoThreadsOfTheLibrarysOwn) {
    // Reads side by side would otherwise each start the library's team of worker threads, which
    // wait on each other and slow every read down on a busy machine.
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
            .size();
    };
    const auto engines = makeTesseractEngines(realProgram(kTesseract)->engineSetup(std::nullopt));
    const test::TestPage page = test::renderPage(
        QSize(900, 300), 24,
        {PageLine{test::wordsFrom(test::englishVocabulary(), 0, 8), 60, 30, false},
         PageLine{test::wordsFrom(test::hebrewVocabulary(), 0, 8), 160, 870, true}});
    const qsizetype before = threads();
    EXPECT_TRUE(engines->readTSV(page.image).contains(test::englishVocabulary()[0]));
    EXPECT_EQ(threads(), before + 1);  // the engine's own, which it reads on from load to end
}

TEST(TesseractEngines, ReadsSideBySideShareAtMostTheirEnginesAndEachGetsItsOwnAnswer) {
    TesseractEngines::Setup setup = realProgram(kTesseract)->engineSetup(std::nullopt);
    setup.maxEngines = 2;
    const auto engines = makeTesseractEngines(setup);
    QList<test::TestPage> pages;
    for (int i = 0; i < 6; ++i)
        pages << test::renderPage(
            QSize(500, 90), 28,
            {PageLine{test::wordsFrom(test::englishVocabulary(), i, 1), 55, 30, false}});
    std::atomic<int> most = 0;
    std::vector<QString> answers(pages.size());
    std::vector<std::thread> readers;
    for (int i = 0; i < int(pages.size()); ++i)
        readers.emplace_back([&, i] {
            answers[i] = engines->readTSV(pages[i].image);
            most = std::max(most.load(), engines->loadedEngines());
        });
    for (std::thread& t : readers) t.join();
    EXPECT_LE(most.load(), 2);
    EXPECT_EQ(engines->loadedEngines(), 2);
    for (int i = 0; i < int(pages.size()); ++i)
        EXPECT_TRUE(answers[i].contains(test::englishVocabulary()[i])) << i;
}

// Reads after a prepare wait for the engines it asked for rather than load more: a warm one is
// free sooner.
TEST(TesseractEngines, ReadsAfterAPrepareShareTheEnginesItAskedFor) {
    TesseractEngines::Setup setup = realProgram(kTesseract)->engineSetup(std::nullopt);
    setup.maxEngines = 3;
    const auto engines = makeTesseractEngines(setup);
    engines->prepare(1);
    ASSERT_TRUE(test::waitUntil([&] { return engines->loadedEngines() == 1; }, 20000));
    const test::TestPage page =
        test::renderPage(QSize(500, 90), 28, {PageLine{{"shared", "engine"}, 55, 30, false}});
    std::atomic<int> most = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            EXPECT_TRUE(engines->readTSV(page.image).contains(QStringLiteral("shared")));
            most = std::max(most.load(), engines->loadedEngines());
        });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(most.load(), 1);
}

TEST(TesseractEngines, IdleEnginesAreEndedAndTheNextReadLoadsAgain) {
    auto program = realProgram(kTesseract);
    TesseractEngines::Setup setup = program->engineSetup(std::nullopt);
    setup.keepWarm = std::chrono::milliseconds(100);
    const auto engines = makeTesseractEngines(setup);
    const test::TestPage page =
        test::renderPage(QSize(600, 120), 28, {PageLine{{"hello", "again"}, 70, 30, false}});
    EXPECT_TRUE(engines->readTSV(page.image).contains(QStringLiteral("hello")));
    QElapsedTimer clock;
    clock.start();
    while (engines->loadedEngines() > 0 && clock.elapsed() < 10000) QThread::yieldCurrentThread();
    EXPECT_EQ(engines->loadedEngines(), 0);
    EXPECT_TRUE(engines->readTSV(page.image).contains(QStringLiteral("again")));
    EXPECT_EQ(engines->loadedEngines(), 1);
}

TEST(TesseractEngines, ReleasedEnginesEndAtOnceAndTheNextReadLoadsAgain) {
    TesseractEngines::Setup setup = realProgram(kTesseract)->engineSetup(std::nullopt);
    setup.keepWarm = std::chrono::minutes(10);
    setup.maxEngines = 2;
    const auto engines = makeTesseractEngines(setup);
    const test::TestPage page =
        test::renderPage(QSize(600, 120), 28, {PageLine{{"hello", "again"}, 70, 30, false}});
    EXPECT_TRUE(engines->readTSV(page.image).contains(QStringLiteral("hello")));
    engines->release();
    EXPECT_TRUE(test::waitUntil([&] { return engines->loadedEngines() == 0; }, 10000));
    EXPECT_TRUE(engines->readTSV(page.image).contains(QStringLiteral("again")));
    EXPECT_EQ(engines->loadedEngines(), 1);
    // Prepared after the release, engines are warm again.
    engines->prepare(2);
    ASSERT_TRUE(test::waitUntil([&] { return engines->loadedEngines() == 2; }, 20000));
    // Reads that come while released engines end are read by fresh ones, never more at once
    // than the most.
    engines->release();
    for (const QString& answer : readSideBySide(*engines, page.image, 3))
        EXPECT_TRUE(answer.contains(QStringLiteral("hello")));
    EXPECT_LE(engines->loadedEngines(), 2);
    engines->release();
    EXPECT_TRUE(test::waitUntil([&] { return engines->loadedEngines() == 0; }, 10000));
}

// Preparing loads engines before any read, and keeps them from ending while the preparing goes
// on; the reads then find them loaded.
TEST(TesseractEngines, PreparedEnginesAreLoadedBeforeTheReadAndKeptWarmFromThePrepare) {
    TesseractEngines::Setup setup = realProgram(kTesseract)->engineSetup(std::nullopt);
    // Long enough that the first engine is still warm when a loaded machine brings the second.
    setup.keepWarm = std::chrono::milliseconds(1500);
    setup.maxEngines = 2;
    const auto engines = makeTesseractEngines(setup);
    engines->prepare(3);  // no more than the most
    ASSERT_TRUE(test::waitUntil([&] { return engines->loadedEngines() == 2; }, 20000));
    // Prepared again and again for longer than the keep-warm, it stays.
    QElapsedTimer clock;
    clock.start();
    for (qint64 next = 0; clock.elapsed() < 2000; QThread::yieldCurrentThread()) {
        if (clock.elapsed() >= next) {
            engines->prepare(2);
            next += 50;
        }
        ASSERT_EQ(engines->loadedEngines(), 2) << clock.elapsed();
    }
    const test::TestPage page =
        test::renderPage(QSize(600, 120), 28, {PageLine{{"ready", "now"}, 70, 30, false}});
    for (const QString& answer : readSideBySide(*engines, page.image, 2))
        EXPECT_TRUE(answer.contains(QStringLiteral("ready")));
    EXPECT_EQ(engines->loadedEngines(), 2);
    EXPECT_TRUE(test::waitUntil([&] { return engines->loadedEngines() == 0; }, 10000));
}

// The layout's word boxes are those of the read (which may split a word the layout kept whole), so
// the glyph height it gives is the read's.
TEST(TesseractEngines, TheLayoutsWordsAreTheReadsWordsWithTheirBoxes) {
    const test::TestPage page = test::renderPage(
        QSize(900, 200), 15,
        {PageLine{test::wordsFrom(test::englishVocabulary(), 0, 9), 50, 30, false},
         PageLine{test::wordsFrom(test::hebrewVocabulary(), 0, 9), 120, 870, true}});
    const auto engines = makeTesseractEngines(realProgram(kTesseract)->engineSetup(std::nullopt));
    const QImage grey = OCRImagePreprocessor().upscale(page.image, 1.0);
    const QList<QRect> layout = engines->layoutWords(grey);
    QList<QRect> read;
    for (const QString& row : engines->readTSV(grey).split(QLatin1Char('\n'))) {
        const QStringList f = row.split(QLatin1Char('\t'));
        if (f.size() >= 12 && f[0] == QLatin1String("5") && !f[11].trimmed().isEmpty())
            read << QRect(f[6].toInt(), f[7].toInt(), f[8].toInt(), f[9].toInt());
    }
    ASSERT_GE(layout.size(), page.words.size() - 1);
    qsizetype same = 0;
    for (const QRect& box : read) same += layout.contains(box);
    EXPECT_GE(same, read.size() - 2);
    const auto median = [](QList<QRect> boxes) {
        std::sort(boxes.begin(), boxes.end(),
                  [](const QRect& a, const QRect& b) { return a.height() < b.height(); });
        return boxes.isEmpty() ? -1 : boxes[boxes.size() / 2].height();
    };
    EXPECT_EQ(median(layout), median(read));
}

// Whether the recognition module is open in this process.
bool moduleOpen() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libzeto-tesseract.so");
}

TesseractEngines::Setup quicklyEnded(int maxEngines = 1) {
    TesseractEngines::Setup setup = realProgram(kTesseract)->engineSetup(std::nullopt);
    setup.keepWarm = std::chrono::milliseconds(100);
    setup.maxEngines = maxEngines;
    return setup;
}

// When its engines have all ended the module is closed, and memory with it; the reads after that
// open it again and give the same words, the prepares too.
TEST(TesseractEngines, AfterTheEnginesEndTheModuleClosesAndTheNextReadsGiveTheSameWords) {
    const test::TestPage page = test::renderPage(
        QSize(900, 160), 22,
        {PageLine{test::wordsFrom(test::hebrewVocabulary(), 0, 6), 50, 860, true},
         PageLine{test::wordsFrom(test::englishVocabulary(), 2, 7), 110, 40, false}});
    TesseractEngines::Setup setup = quicklyEnded(2);
    // Long enough that the first engine a prepare loads is still warm when a loaded machine
    // brings the second.
    setup.keepWarm = std::chrono::milliseconds(1500);
    const auto engines = makeTesseractEngines(setup);
    const QString first = engines->readTSV(page.image);
    const QList<QRect> firstWords = engines->layoutWords(page.image);
    ASSERT_TRUE(first.contains(test::englishVocabulary()[2]));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(test::waitUntil([] { return !moduleOpen(); }, 10000));
        EXPECT_EQ(engines->loadedEngines(), 0);
        if (round == 1) {
            // A prepare opens it again and loads off the caller's thread.
            engines->prepare(2);
            ASSERT_TRUE(test::waitUntil([&] { return engines->loadedEngines() == 2; }, 20000));
        }
        const std::vector<QString> answers = readSideBySide(*engines, page.image, 2);
        EXPECT_EQ(answers[0], first);
        EXPECT_EQ(answers[1], first);
        EXPECT_EQ(engines->layoutWords(page.image), firstWords);
        EXPECT_TRUE(moduleOpen());
    }
}

// A layout loads no engine, and lets the module go when it is done.
TEST(TesseractEngines, ALayoutAloneLetsTheModuleGo) {
    const test::TestPage page =
        test::renderPage(QSize(600, 120), 28, {PageLine{{"hello", "again"}, 70, 30, false}});
    const auto engines = makeTesseractEngines(realProgram(kTesseract)->engineSetup(std::nullopt));
    EXPECT_EQ(engines->layoutWords(page.image).size(), 2);
    EXPECT_EQ(engines->loadedEngines(), 0);
    EXPECT_TRUE(test::waitUntil([] { return !moduleOpen(); }, 10000));
}

// Two sets of engines share the module: it stays open until the last of them has ended.
TEST(TesseractEngines, TheModuleStaysOpenWhileOtherEnginesAreLoaded) {
    const test::TestPage page =
        test::renderPage(QSize(600, 120), 28, {PageLine{{"shared", "module"}, 70, 30, false}});
    const auto quick = makeTesseractEngines(quicklyEnded());
    TesseractEngines::Setup slowSetup = quicklyEnded();
    // Long enough to outlast the other's load and end on a loaded machine.
    slowSetup.keepWarm = std::chrono::milliseconds(5000);
    const auto slow = makeTesseractEngines(slowSetup);
    EXPECT_TRUE(slow->readTSV(page.image).contains(QStringLiteral("shared")));
    EXPECT_TRUE(quick->readTSV(page.image).contains(QStringLiteral("shared")));
    ASSERT_TRUE(test::waitUntil([&] { return quick->loadedEngines() == 0; }, 10000));
    ASSERT_EQ(slow->loadedEngines(), 1);
    EXPECT_TRUE(moduleOpen());
    EXPECT_TRUE(slow->readTSV(page.image).contains(QStringLiteral("module")));
    EXPECT_TRUE(test::waitUntil([] { return !moduleOpen(); }, 20000));
    EXPECT_EQ(slow->loadedEngines(), 0);
}

// The engines are let go while their module closes, or a read or prepare comes just as it
// closes (the engine has ended, the module not yet) or just after: nothing runs what was closed,
// nothing waits for ever.
TEST(TesseractEngines, EndingOrReadingWhileTheModuleClosesIsSafe) {
    const test::TestPage page =
        test::renderPage(QSize(500, 90), 28, {PageLine{{"closing"}, 55, 30, false}});
    enum class Then { letGo, read, prepare };
    for (const Then then : {Then::letGo, Then::read, Then::prepare}) {
        for (const bool closed : {false, true}) {
            for (int attempt = 0; attempt < 2; ++attempt) {
                SCOPED_TRACE(testing::Message() << int(then) << (closed ? " closed" : " closing"));
                TesseractEngines::Setup setup = quicklyEnded();
                setup.keepWarm = std::chrono::milliseconds(20);
                auto engines = makeTesseractEngines(setup);
                ASSERT_TRUE(engines->readTSV(page.image).contains(QStringLiteral("closing")));
                ASSERT_TRUE(test::waitUntil([&] { return engines->loadedEngines() == 0; }, 10000));
                if (closed)
                    ASSERT_TRUE(test::waitUntil([] { return !moduleOpen(); }, 10000));
                if (then == Then::read)
                    EXPECT_TRUE(engines->readTSV(page.image).contains(QStringLiteral("closing")));
                if (then == Then::prepare) {
                    engines->prepare(1);
                    EXPECT_TRUE(
                        test::waitUntil([&] { return engines->loadedEngines() == 1; }, 20000));
                }
                engines.reset();
            }
        }
    }
    EXPECT_TRUE(test::waitUntil([] { return !moduleOpen(); }, 10000));
}

TEST(TesseractEngines, LanguagesWithoutDataAreUnavailable) {
    TesseractEngines::Setup setup;
    setup.dataFolder = test::privateRoot();
    setup.languages = QStringLiteral("heb+eng");
    const auto engines = makeTesseractEngines(setup);
    const test::TestPage page =
        test::renderPage(QSize(300, 80), 28, {PageLine{{"word"}, 50, 20, false}});
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(engines->readTSV(page.image), TesseractEnginesUnavailable);
    EXPECT_EQ(engines->loadedEngines(), 0);

    // Reads waiting for the engine that fails to load get the same answer; none waits on.
    setup.maxEngines = 1;
    const auto single = makeTesseractEngines(setup);
    std::atomic<int> refused = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            try {
                single->readTSV(page.image);
            } catch (const TesseractEnginesUnavailable&) {
                ++refused;
            }
        });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(refused.load(), 4);

    // So do reads that come while a prepared engine fails to load, and the prepare after; a
    // layout, which loads no language, is given.
    const auto prepared = makeTesseractEngines(setup);
    prepared->prepare(1);
    refused = 0;
    readers.clear();
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            try {
                prepared->readTSV(page.image);
            } catch (const TesseractEnginesUnavailable&) {
                ++refused;
            }
        });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(refused.load(), 4);
    EXPECT_FALSE(prepared->layoutWords(page.image).isEmpty());
    prepared->prepare(1);
    EXPECT_THROW(prepared->readTSV(page.image), TesseractEnginesUnavailable);
    EXPECT_EQ(prepared->loadedEngines(), 0);
}

TEST(RealTesseract, TheLocalRecognizerIsTesseractInFrontOfTheLibrary) {
    EXPECT_TRUE(isHebrewOCRAvailable());
    const auto local = makeLocalTextRecognizer();
    EXPECT_EQ(local->engineName(),
              QString::fromUtf16(u"Tesseract (heb+eng) → libtesseract (on-device)"));
}

TEST(OnDeviceRecognizer, ReadsLinesTopToBottomWithWordBoxes) {
    const test::TestPage page = test::renderPage(
        QSize(700, 200), 30,
        {PageLine{{"Open", "the", "file"}, 60, 40, false},
         PageLine{
             {QString::fromUtf16(u"שלום"), QString::fromUtf16(u"עולם"), QString::fromUtf16(u"יפה")},
             150,
             660,
             true}});
    InProcessTextRecognizer onDevice;
    const CaptureResult capture = captureAt(page.image, QPointF(10, 20));
    const RecognizedText text = onDevice.recognize(capture);
    EXPECT_EQ(text.string, QString::fromUtf16(u"Open the file\nשלום עולם יפה"));
    const QList<Match> matches = matchInOrder(text.words, page.words);
    EXPECT_EQ(matches.size(), 6);
    for (const Match& m : matches)
        EXPECT_TRUE(within(text.words[m.recognised].bounds,
                           expectedGlobal(page.words[m.drawn].box, capture), 3.0))
            << page.words[m.drawn].text.toStdString();
}

}  // namespace

TEST(RealTesseract, HebrewWordsBesideEnglishOnALineComeBackAsHebrew) {
    // Sizes where Hebrew words of such lines came back as digits or Latin letters.
    for (int pixelSize : {14, 15, 16, 18}) {
        const test::MixedPage mixed = test::mixedPage(QSize(900, pixelSize * 2 * 11), pixelSize);
        auto tesseract = realTesseract();
        const TesseractTextRecognizer::Read read =
            tesseract->read(captureAt(mixed.page.image, {0, 0}), false);
        QHash<QString, int> readCount;
        for (const Word& w : read.text.words) ++readCount[w.text];
        for (const auto& [script, drawn] :
             {std::pair{"English", mixed.english}, std::pair{"Hebrew", mixed.hebrew},
              std::pair{"numbers", mixed.numbers}}) {
            QHash<QString, int> drawnCount;
            for (const QString& w : drawn) ++drawnCount[w];
            int found = 0;
            for (auto it = drawnCount.cbegin(); it != drawnCount.cend(); ++it)
                found += std::min(readCount.value(it.key()), it.value());
            EXPECT_GE(found * 100, drawn.size() * 99)
                << pixelSize << " px, " << script << ": " << found << " of " << drawn.size() << "\n"
                << read.text.string.toStdString();
        }
    }
}
