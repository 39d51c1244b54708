/*
 * Checks how observations from a text engine become ordered text with word ranges and screen
 * boxes, using made-up observations and a scripted backend instead of a real engine. Ordering and
 * assembly are called directly, so their geometry can be traced by hand. The last two tests go
 * through a whole recognizer, which gets its backend from a factory, asks it for its languages and
 * then reads. They keep a raw pointer to that backend to script its answers and see what it was
 * asked.
 */
#include <gtest/gtest.h>

#include "platform/textrecognition/fake/ScriptedTextRecognizerBackend.h"
#include "recognition/InProcessTextRecognizer.h"
#include "recognition/OCRError.h"

using namespace zeto;

namespace {

// Builds an observation in fractions of the image, with y growing upwards and midY its vertical
// centre. Each word gets a piece whose range skips the single space between words: "Hello, world!"
// gives offsets 0 and 7, both of length 6. The pieces share one box, so only ranges tell them
// apart.
TextObservation observation(const QString& text, double x, double midY, double height = 0.02) {
    TextCandidate candidate{text, {}};
    qsizetype at = 0;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        candidate.pieces.append({at, word.size(), QRectF(x, midY - height / 2, 0.1, height)});
        at += word.size() + 1;
    }
    return {QRectF(x, midY - height / 2, 0.3, height), {candidate}};
}

QStringList texts(const QList<TextObservation>& observations) {
    QStringList out;
    for (const auto& o : observations) out << o.candidates.first().string;
    return out;
}

TEST(OnDeviceOrder, LinesFromTheTopEachFromTheLeft) {
    // Heights 1/8, 2/8, 3/8, 4/8: the reference is 3/8, the tolerance 3/16.
    const QList<TextObservation> ordered = orderRecognizedObservations({
        observation("low", 0.1, 0.05, 0.125),
        observation("right", 0.6, 0.75, 0.25),
        observation("left", 0.1, 0.75 - 0.1875, 0.375),  // exactly the tolerance away: same line
        observation("middle", 0.1, 0.3, 0.5),
    });
    // "right" is topmost at 0.75 and "left" lies at 0.5625, exactly 0.1875 lower, so they share a
    // line and x puts "left" first. These values are exact in binary, which lets the test sit on
    // the limit itself.
    EXPECT_EQ(texts(ordered), (QStringList{"left", "right", "middle", "low"}));
    // A line compares with its first observation only.
    const QList<TextObservation> chained = orderRecognizedObservations(
        {observation("a", 0.5, 0.800, 0.005), observation("b", 0.1, 0.797, 0.005),
         observation("c", 0.0, 0.794, 0.005)});
    // Here b is 0.003 below a and still shares its line, although half their height is only
    // 0.0025. And c is 0.003 below b but 0.006 below a, so it starts a new line, even with the
    // smallest x.
    EXPECT_EQ(texts(chained), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(texts(orderRecognizedObservations({observation("one", 0.5, 0.5)})),
              QStringList{"one"});
}

TEST(OnDeviceOrder, AssemblyKeepsWordsOnlyAndALineFeedPerObservation) {
    CaptureResult capture{QImage(), QRectF(100, 200, 1000, 500), 1, QSizeF(1000, 500)};
    const auto assembled = InProcessTextRecognizer::assembleText(
        {observation("Hello, world!", 0, 0.9), observation("-", 0, 0.5), observation("c", 0, 0.1)},
        capture);
    // Punctuation is dropped, and "-" leaves an empty line because it holds no word. The ranges
    // count both line feeds: "world" starts at 6 and ends before 11, the feeds are 11 and 12, and
    // "c" is at 13.
    EXPECT_EQ(assembled.string, QStringLiteral("Hello world\n\nc"));
    ASSERT_EQ(assembled.words.size(), 3);
    EXPECT_EQ(assembled.words[1].range, (TextRange{6, 5}));
    EXPECT_EQ(assembled.words[2].range, (TextRange{13, 1}));
    // The box's lower edge is 0.9 - 0.01 = 0.89 of the height, so y is 200 + 445 = 645. Width is
    // 0.1 × 1000 and height 0.02 × 500. There is no flip, as both sides grow upwards.
    EXPECT_EQ(assembled.words[0].bounds, QRectF(100, 200 + 0.89 * 500, 100, 10));
    // A word-less observation first adds nothing.
    EXPECT_EQ(InProcessTextRecognizer::assembleText(
                  {observation("-", 0, 0.9), observation("a", 0, 0.1)}, capture)
                  .string,
              QStringLiteral("a"));
    // A candidate without word boxes gives its words no box, and still reads.
    TextObservation bare{QRectF(0, 0.5, 0.3, 0.02), {TextCandidate{"plain", {}}}};
    EXPECT_FALSE(InProcessTextRecognizer::assembleText({bare}, capture).words[0].hasBox());
}

TEST(OnDeviceOrder, LanguagesAndFailures) {
    ScriptedTextRecognizerBackend backend;
    backend.supported = QStringList{"en-US", "fr-FR"};
    // Languages the backend offers but the reader does not want, such as French, are left out. If
    // none remains, or the query fails, English is still asked for.
    EXPECT_EQ(InProcessTextRecognizer::recognitionLanguages(backend), QStringList{"en-US"});
    backend.supported = QStringList{"fr-FR"};
    EXPECT_EQ(InProcessTextRecognizer::recognitionLanguages(backend), QStringList{"en-US"});
    backend.supported.reset();  // the query fails
    EXPECT_EQ(InProcessTextRecognizer::recognitionLanguages(backend), QStringList{"en-US"});

    // The recognizer owns the backend once the factory has run, so this pointer is good only while
    // the recognizer lives. The factory may run only once, since a second unique_ptr would delete
    // the same object again.
    auto scripted = new ScriptedTextRecognizerBackend;
    InProcessTextRecognizer empty(
        [scripted] { return std::unique_ptr<TextRecognizerBackend>(scripted); });
    try {
        empty.recognize(CaptureResult{});
        ADD_FAILURE();
    } catch (const OCRError& e) {
        EXPECT_EQ(e.kind(), OCRError::Kind::noText);
    }
    EXPECT_EQ(scripted->askedLanguages, (QStringList{"he-IL", "en-US"}));
    scripted->answer = [](const QImage&) -> QList<TextObservation> {
        throw TextRecognizerBackendError("engine broke");
    };
    try {
        empty.recognize(CaptureResult{});
        ADD_FAILURE();
    } catch (const OCRError& e) {
        // The backend's own exception does not escape: it arrives as an OCRError that carries its
        // message.
        EXPECT_EQ(e.detail(), QStringLiteral("engine broke"));
    }
}

TEST(OnDeviceOrder, TheEngineIsAskedForItsLanguagesOnceNotOnEveryRead) {
    auto scripted = new ScriptedTextRecognizerBackend;
    scripted->answer = [](const QImage&) {
        return QList<TextObservation>{
            {QRectF(0.1, 0.5, 0.3, 0.1), {TextCandidate{QStringLiteral("word"), {}}}}};
    };
    InProcessTextRecognizer onDevice(
        [scripted] { return std::unique_ptr<TextRecognizerBackend>(scripted); });
    // Three reads, yet one language query: the answer of the first read is kept for the others.
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(onDevice.recognize(CaptureResult{}).string, QStringLiteral("word"));
    EXPECT_EQ(scripted->languageQueries, 1);
    EXPECT_EQ(scripted->askedLanguages, (QStringList{"he-IL", "en-US"}));
}

}  // namespace
