// The real tesseract program and library on rendered pages.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <cerrno>
#include <csignal>

#include "TestPages.h"
#include "recognition/LocalTextRecognizerFactory.h"
#include "recognition/OCRError.h"
#include "recognition/TesseractTextRecognizer.h"
#include "recognition/VisionTextRecognizer.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using test::DrawnWord;
using test::PageLine;

namespace {

const QString kTesseract = QStringLiteral("/usr/bin/tesseract");

std::unique_ptr<TesseractTextRecognizer> realTesseract(const QString& binary = kTesseract) {
    auto r =
        std::make_unique<TesseractTextRecognizer>(binary, QStringLiteral("heb+eng"), std::nullopt);
    r->setProcessorCount([] { return 8; });
    return r;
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
    const bool englishFirst = inEnglish.last().recognised < inHebrew.first().recognised;
    const bool hebrewFirst = inHebrew.last().recognised < inEnglish.first().recognised;
    EXPECT_TRUE(englishFirst || hebrewFirst) << read.text.string.toStdString();

    for (const auto& [matches, drawn] :
         {std::pair{inEnglish, english}, std::pair{inHebrew, hebrew}})
        for (const Match& m : matches) {
            const QRectF expected = expectedGlobal(drawn[m.drawn].box, capture);
            EXPECT_TRUE(within(read.text.words[m.recognised].bounds, expected, 3.0))
                << drawn[m.drawn].text.toStdString();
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
    auto tesseract = realTesseract(standIn);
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
    auto tesseract = realTesseract(standIn);
    const test::TestPage page =
        test::renderPage(QSize(400, 100), 28, {PageLine{{"word"}, 60, 30, false}});
    try {
        tesseract->recognize(captureAt(page.image, {0, 0}));
        ADD_FAILURE() << "a killed read succeeded";
    } catch (const OCRError& e) {
        EXPECT_EQ(e.kind(), OCRError::Kind::requestFailed);
    }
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
    VisionTextRecognizer onDevice;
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
