/*
 * Turns a capture into text and word boxes with an engine that is created on first use and kept
 * for later reads. `recognize` hands the work to a serial queue and waits; there
 * `performRecognition` runs the engine, sorts its observations into lines and joins them into one
 * string. A read without text ends in an `OCRError`, not in an empty result.
 */
#include "recognition/InProcessTextRecognizer.h"

#include <algorithm>
#include <cmath>

#include "reading/TextWords.h"
#include "recognition/OCRError.h"
#include "recognition/WordBoxMapping.h"

namespace zeto {

InProcessTextRecognizer::InProcessTextRecognizer(BackendFactory makeBackend)
    : makeBackend_(std::move(makeBackend)), queue_(QStringLiteral("com.zetoreader.ocr.vision")) {}

InProcessTextRecognizer::~InProcessTextRecognizer() {
    // The engine ends on the thread it worked on.
    queue_.sync([this] { backend_.reset(); });
}

QString InProcessTextRecognizer::engineName() const {
    return QStringLiteral("libtesseract (on-device)");
}

RecognizedText InProcessTextRecognizer::recognize(const CaptureResult& capture) {
    RecognizedText text;
    std::exception_ptr error;
    // The exception is caught inside the block and carried out as a pointer, so that it is
    // rethrown on the caller's thread and not on the queue's.
    queue_.sync([&] {
        try {
            text = performRecognition(capture);
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (error)
        std::rethrow_exception(error);
    return text;
}

QStringList InProcessTextRecognizer::recognitionLanguages(TextRecognizerBackend& backend) {
    QStringList supported;
    try {
        supported = backend.supportedRecognitionLanguages();
    } catch (...) {
        supported = {QStringLiteral("en-US")};
    }
    QStringList languages;
    // The order of this list sets the order of the result, whatever order the engine reports.
    for (const QString& wanted : {QStringLiteral("he-IL"), QStringLiteral("en-US")})
        if (supported.contains(wanted))
            languages << wanted;
    return languages.isEmpty() ? QStringList{QStringLiteral("en-US")} : languages;
}

// To be run on the queue: it fills and uses `backend_` and `languages_` without a lock. If the
// factory throws, `backend_` stays null and the next read tries again.
RecognizedText InProcessTextRecognizer::performRecognition(const CaptureResult& capture) {
    if (!backend_)
        backend_ = makeBackend_();
    // An engine's languages stay what they are while it lives: asked once, not on every read.
    if (!languages_)
        languages_ = recognitionLanguages(*backend_);
    QList<TextObservation> observations;
    try {
        observations = backend_->recognize(capture.image, *languages_);
    } catch (const std::exception& e) {
        throw OCRError::requestFailed(QString::fromUtf8(e.what()));
    }
    if (observations.isEmpty())
        throw OCRError::noText();
    Assembled assembled = assembleText(orderRecognizedObservations(observations), capture);
    // Reached when there are observations but none has a candidate with words.
    if (assembled.string.isEmpty())
        throw OCRError::noText();
    return {assembled.string, assembled.words};
}

QList<TextObservation> orderRecognizedObservations(QList<TextObservation> observations) {
    if (observations.size() < 2)
        return observations;
    QList<double> heights;
    for (const TextObservation& o : observations) heights << o.boundingBox.height();
    std::sort(heights.begin(), heights.end());
    // Heights of 0.02, 0.03 and 0.05 have the median 0.03, which gives a tolerance of 0.015. The
    // floor of 0.004 takes over for medians under 0.008, where half a height would be too strict.
    const double tolerance = std::max(0.5 * heights[heights.size() / 2], 0.004);

    // A larger y is higher on the page here, so descending centres run from the top. Lines are
    // grouped in a second pass because "equal within a tolerance" is not transitive and would be
    // no valid sort order.
    std::stable_sort(observations.begin(), observations.end(),
                     [](const TextObservation& a, const TextObservation& b) {
                         return a.boundingBox.center().y() > b.boundingBox.center().y();
                     });
    QList<QList<TextObservation>> lines;
    for (const TextObservation& o : observations) {
        // The comparison is with the line's first observation, not its latest, so a line cannot
        // drift downwards step by step. With a tolerance of 0.015, centres at 0.50, 0.49 and 0.48
        // give two lines: the third is 0.02 from the first.
        if (!lines.isEmpty() &&
            std::abs(o.boundingBox.center().y() - lines.last().first().boundingBox.center().y()) <=
                tolerance)
            lines.last().append(o);
        else
            lines.append({o});
    }
    QList<TextObservation> ordered;
    for (QList<TextObservation>& line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const TextObservation& a, const TextObservation& b) {
                             return a.boundingBox.left() < b.boundingBox.left();
                         });
        ordered << line;
    }
    return ordered;
}

InProcessTextRecognizer::Assembled InProcessTextRecognizer::assembleText(
    const QList<TextObservation>& ordered, const CaptureResult& capture) {
    Assembled out;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        if (ordered[i].candidates.isEmpty())
            continue;
        const TextCandidate& best = ordered[i].candidates.first();
        if (best.string.isEmpty())
            continue;
        // Each observation starts a new line of text, even beside another on the same row.
        if (i > 0 && !out.string.isEmpty())
            out.string += QLatin1Char('\n');
        bool first = true;
        for (const TextRange& r : textwords::wordRanges(best.string)) {
            if (r.length <= 0)
                continue;
            if (!first)
                out.string += QLatin1Char(' ');
            first = false;
            const QString word = best.string.mid(r.location, r.length);
            // Taken after the separator and before the word is added, so the range points into the
            // joined string, not into the candidate's. Words "ab" and "cd" of one observation and
            // "ef" of the next give "ab cd\nef", with locations 0, 3 and 6.
            const int location = int(out.string.size());
            out.string += word;
            out.words.append(Word{word, TextRange{location, int(word.size())},
                                  wordBounds(best, r.location, r.length, capture)});
        }
    }
    return out;
}

// `location` and `length` count within the candidate's own string. A word without a box keeps its
// place in the list with an empty rectangle.
QRectF InProcessTextRecognizer::wordBounds(const TextCandidate& candidate, qsizetype location,
                                           qsizetype length, const CaptureResult& capture) {
    const std::optional<QRectF> box = candidate.boundingBox(location, length);
    return box ? mapNormalizedBox(*box, capture.rect) : QRectF();
}

}  // namespace zeto
