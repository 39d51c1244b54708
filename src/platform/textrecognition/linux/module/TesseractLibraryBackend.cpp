/*
 * Reads a page image with Tesseract into one observation per text line, each with its text, its
 * box and the place of each word in both. A recognise call turns tags into engine codes, loads an
 * engine for them unless the last one fits, then walks the result line by line and word by word.
 * The engine and its language string stay between calls with no lock around them, so two recognise
 * calls on one object must not overlap. Listing the languages uses a separate, short-lived engine
 * and leaves the kept one alone.
 */
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QHash>
#include <memory>
#include <string>
#include <vector>

#include "platform/textrecognition/TextRecognizerBackend.h"
#include "platform/textrecognition/linux/TesseractModule.h"

namespace zeto {
namespace {

// The engine's language codes for the tags the recogniser asks for.
const QHash<QString, QString>& tagToCode() {
    static const QHash<QString, QString> map = {{QStringLiteral("he-IL"), QStringLiteral("heb")},
                                                {QStringLiteral("en-US"), QStringLiteral("eng")}};
    return map;
}

// The library hands over a new[] array, which the unique_ptr frees. Null and blank text both come
// back as an empty string, which the caller skips.
QString utf8Text(tesseract::ResultIterator* it, tesseract::PageIteratorLevel level) {
    std::unique_ptr<char[]> text(it->GetUTF8Text(level));
    return text ? QString::fromUtf8(text.get()).trimmed() : QString();
}

class TesseractLibraryBackend final : public TextRecognizerBackend {
public:
    ~TesseractLibraryBackend() override {
        if (api_)
            api_->End();
    }

    QStringList supportedRecognitionLanguages() override {
        tesseract::TessBaseAPI probe;
        probe.SetVariable("debug_file", "/dev/null");
        // Any installed language opens the data folder; its listing is what is installed.
        if (probe.Init(nullptr, "eng") != 0 && probe.Init(nullptr, "heb") != 0)
            throw TextRecognizerBackendError("no language data for the on-device recogniser");
        std::vector<std::string> codes;
        probe.GetAvailableLanguagesAsVector(&codes);
        probe.End();
        QStringList tags;
        // Hash order is unspecified, so the tags come back in no fixed order.
        for (auto it = tagToCode().cbegin(); it != tagToCode().cend(); ++it)
            if (std::find(codes.begin(), codes.end(), it.value().toStdString()) != codes.end())
                tags << it.key();
        return tags;
    }

    QList<TextObservation> recognize(const QImage& image, const QStringList& languages) override {
        QStringList codes;
        for (const QString& tag : languages)
            if (tagToCode().contains(tag))
                codes << tagToCode().value(tag);
        // Unknown tags were dropped above, so this fails only when none is left. The order asked
        // for is kept: he-IL, en-US gives "heb+eng".
        if (codes.isEmpty())
            throw TextRecognizerBackendError("no supported recognition language");
        open(codes.join(QLatin1Char('+')));

        const QImage grey = onWhite(image).convertToFormat(QImage::Format_Grayscale8);
        if (grey.isNull() || grey.width() < 1 || grey.height() < 1)
            throw TextRecognizerBackendError("the image has no pixels");
        api_->SetPageSegMode(tesseract::PSM_AUTO);
        // One byte per pixel. The row stride is passed separately because Qt pads rows to four
        // bytes: a row 10 pixels wide takes 12.
        api_->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        if (api_->Recognize(nullptr) != 0)
            throw TextRecognizerBackendError("the on-device recogniser could not read the image");

        const double w = grey.width(), h = grey.height();
        // Scales to fractions of the page and flips the vertical axis, so y is the box's lower
        // edge measured up from the bottom. On a 200 by 100 page, left 20, top 10, right 60,
        // bottom 30 gives x 0.1, y 0.7, width 0.2, height 0.2.
        const auto normalised = [w, h](int left, int top, int right, int bottom) {
            return QRectF(left / w, 1.0 - bottom / h, (right - left) / w, (bottom - top) / h);
        };
        QList<TextObservation> observations;
        std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
        if (!it)
            return observations;
        using tesseract::RIL_TEXTLINE;
        using tesseract::RIL_WORD;
        do {
            // In a do-while, continue still runs the condition, so a skipped line or word moves
            // the iterator on.
            if (it->Empty(RIL_TEXTLINE))
                continue;
            int l, t, r, b;
            if (!it->BoundingBox(RIL_TEXTLINE, &l, &t, &r, &b))
                continue;
            TextObservation observation{normalised(l, t, r, b), {}};
            TextCandidate candidate;
            do {
                const QString word = utf8Text(it.get(), RIL_WORD);
                if (word.isEmpty())
                    continue;
                if (!candidate.string.isEmpty())
                    candidate.string += QLatin1Char(' ');
                // Taken after the space is added and before the word is, so the offset points at
                // the word's first character: "ab" then "cde" gives offset 3, length 3.
                TextCandidate::Piece piece{candidate.string.size(), word.size(), {}};
                if (it->BoundingBox(RIL_WORD, &l, &t, &r, &b))
                    piece.box = normalised(l, t, r, b);
                candidate.string += word;
                candidate.pieces.append(piece);
            } while (!it->IsAtFinalElement(RIL_TEXTLINE, RIL_WORD) && it->Next(RIL_WORD));
            // A line whose words were all blank yields no observation.
            if (!candidate.string.isEmpty()) {
                observation.candidates.append(candidate);
                observations.append(observation);
            }
        } while (it->Next(RIL_TEXTLINE));
        return observations;
    }

private:
    void open(const QString& languages) {
        // The joined string is compared as it stands, so the same languages in another order load
        // a new engine.
        if (api_ && languages == languages_)
            return;
        if (api_)
            api_->End();
        api_ = std::make_unique<tesseract::TessBaseAPI>();
        api_->SetVariable("debug_file", "/dev/null");
        if (api_->Init(nullptr, languages.toUtf8().constData()) != 0) {
            // Both are cleared so that the next call tries to load again instead of using an
            // engine that failed to start.
            api_.reset();
            languages_.clear();
            throw TextRecognizerBackendError("the on-device recogniser has no data for " +
                                             languages.toStdString());
        }
        languages_ = languages;
    }

    std::unique_ptr<tesseract::TessBaseAPI> api_;
    // The codes api_ was loaded with, empty while there is no engine.
    QString languages_;
};

}  // namespace

}  // namespace zeto

// Loads no language data; that waits for the first call that needs it.
extern "C" ZETO_TESSERACT_MODULE_EXPORT zeto::TextRecognizerBackend* zetoTesseractBackend() {
    return new zeto::TesseractLibraryBackend();
}
