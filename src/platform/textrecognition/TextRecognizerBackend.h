#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

// The on-device text recogniser: text lines of an image, each with its best reading and where
// its words are. Boxes are normalised to the image: origin bottom-left, y up, 0...1.
namespace zeto {

struct TextCandidate {
    struct Piece {
        qsizetype location = 0;  // UTF-16 offsets in `string`
        qsizetype length = 0;
        QRectF box;
    };
    QString string;
    QList<Piece> pieces;  // the engine's words, in order

    // The box of the engine's words that a range of `string` touches; none when it touches none.
    std::optional<QRectF> boundingBox(qsizetype location, qsizetype length) const;
};

// The image opaque on white, pixel for pixel whatever device pixel ratio it carries: a
// transparent area is paper, not ink.
QImage onWhite(const QImage& image);

struct TextObservation {
    QRectF boundingBox;
    QList<TextCandidate> candidates;  // best first
};

// The engine could not run (no language data, an image it cannot take...).
class TextRecognizerBackendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Not thread-safe: one instance is used by one thread at a time.
class TextRecognizerBackend {
public:
    virtual ~TextRecognizerBackend() = default;
    // Language tags such as "he-IL" and "en-US"; throws TextRecognizerBackendError.
    virtual QStringList supportedRecognitionLanguages() = 0;
    // Throws TextRecognizerBackendError.
    virtual QList<TextObservation> recognize(const QImage& image, const QStringList& languages) = 0;
};

// libtesseract in process, with the language data installed on the machine.
std::unique_ptr<TextRecognizerBackend> makeOnDeviceTextRecognizerBackend();

}  // namespace zeto
