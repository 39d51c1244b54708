#pragma once
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/SerialQueue.h"
#include "platform/textrecognition/TextRecognizerBackend.h"
#include "reading/ScreenCapturing.h"

namespace zeto {

// The on-device recogniser: one request per capture, its lines put in reading order (top to
// bottom, left to right within a line), every word with its range and screen box.
class InProcessTextRecognizer : public TextRecognizing {
public:
    using BackendFactory = std::function<std::unique_ptr<TextRecognizerBackend>()>;

    // The engine is made on the recogniser's own thread, the first time it is needed.
    explicit InProcessTextRecognizer(
        BackendFactory makeBackend = makeOnDeviceTextRecognizerBackend);
    ~InProcessTextRecognizer() override;

    QString engineName() const override;
    // Recognitions run one after another on the recogniser's queue; the caller waits.
    RecognizedText recognize(const CaptureResult& capture) override;
    RecognizedText performRecognition(const CaptureResult& capture);

    // "he-IL" then "en-US", as far as the engine supports them; "en-US" when it supports neither
    // or cannot say.
    static QStringList recognitionLanguages(TextRecognizerBackend& backend);

    struct Assembled {
        QString string;
        QList<Word> words;
    };
    static Assembled assembleText(const QList<TextObservation>& ordered,
                                  const CaptureResult& capture);
    static QRectF wordBounds(const TextCandidate& candidate, qsizetype location, qsizetype length,
                             const CaptureResult& capture);

private:
    BackendFactory makeBackend_;
    std::unique_ptr<TextRecognizerBackend> backend_;  // used on the queue only
    std::optional<QStringList> languages_;            // the backend's, once asked
    SerialQueue queue_;
};

// Lines from the top (observations whose centres lie within half the median height of a line's
// first), each line from the left.
QList<TextObservation> orderRecognizedObservations(QList<TextObservation> observations);

}  // namespace zeto
