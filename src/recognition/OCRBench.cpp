/*
 * Times repeated reads of one image file and prints a line for each run. The arguments are parsed
 * first, then the image and the recogniser are obtained, and a failure of either ends with status
 * 1 before timing starts. The image is wrapped as a capture once, so the runs share the same
 * input. The text of the last run is kept for the optional output file.
 */
#include "recognition/OCRBench.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <chrono>

#include "platform/screen/ScreenCoordinates.h"
#include "reading/TextWords.h"
#include "recognition/CompositeTextRecognizer.h"
#include "recognition/TesseractTextRecognizer.h"

namespace zeto {
namespace {

void line(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    // Flushed at once, so a run's line shows while the next, possibly slow, run is still going.
    std::fflush(stream);
}

}  // namespace

// The count is the second argument, after the image path. "+5" gives 5, "0" and "-4" give 1, and
// "+-4", "abc" or a number too large for 64 bits gives 3.
int ocrBenchRuns(const QStringList& arguments) {
    if (arguments.size() < 2)
        return 3;
    QString value = arguments[1];
    // One sign at most; the number reader takes a "-" but would take a second sign too.
    if (value.startsWith(QLatin1Char('+'))) {
        value.remove(0, 1);
        if (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-')))
            return 3;
    }
    bool ok = false;
    const qlonglong runs = value.toLongLong(&ok, 10);
    // The number reader skips whitespace around the digits, so comparing with the trimmed text is
    // what turns " 5" away.
    if (!ok || value.isEmpty() || value.trimmed() != value)
        return 3;
    // Capped at 1048576 while still 64 bits wide, so a huge count cannot overflow the int.
    return runs < 2 ? 1 : int(std::min<qlonglong>(runs, 1 << 20));
}

int runOCRBench(const QStringList& arguments, std::FILE* out, std::FILE* err) {
    const QString path = arguments.value(0);
    const int runs = ocrBenchRuns(arguments);
    const std::optional<QString> textPath =
        arguments.size() >= 3 ? std::optional<QString>(arguments[2]) : std::nullopt;
    const bool legacy = qgetenv("ZETO_OCR_LEGACY") == "1";

    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        line(err, QStringLiteral(u"✗ could not load image at ") + path);
        return 1;
    }
    const std::shared_ptr<TesseractTextRecognizer> recognizer =
        TesseractTextRecognizer::makeIfAvailable();
    if (!recognizer) {
        line(err, QStringLiteral(u"✗ Tesseract with heb+eng not found"));
        return 1;
    }
    // From 2560 pixels of width the image counts as two pixels per unit of the capture's
    // rectangle: 2880 by 1800 pixels get a rectangle of 1440 by 900. A narrower image gets one as
    // large as itself.
    const double scale = image.width() >= 2560 ? 2.0 : 1.0;
    const std::optional<screen::Screen> main = screen::ScreenLayout::current().primaryScreen();
    const CaptureResult capture{image, QRectF(0, 0, image.width() / scale, image.height() / scale),
                                main && main->displayID ? *main->displayID : 0,
                                QSizeF(image.width(), image.height())};

    line(out, QStringLiteral(u"── OCR bench: ") + QFileInfo(path).fileName() + QLatin1Char(' ') +
                  QString::number(image.width()) + QChar(0x00D7) + QString::number(image.height()) +
                  QString::asprintf(" (%.1f MP)", double(image.width()) * image.height() / 1e6) +
                  QStringLiteral(u" — ") +
                  (legacy ? QStringLiteral("LEGACY forced") : QStringLiteral("current")) +
                  QStringLiteral(" path, ") + QString::number(runs) + QStringLiteral(" run(s)"));

    QString lastText;
    for (int i = 1; i <= runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        TesseractTextRecognizer::Read read;
        try {
            read = recognizer->read(capture, legacy);
        } catch (...) {
            // The first failed run ends the bench, so the output file is then not written, even if
            // earlier runs gave text.
            line(out, QStringLiteral("  run ") + QString::number(i) +
                          QStringLiteral(u": failed — ") +
                          recognitionErrorDescription(std::current_exception()));
            return 1;
        }
        // The clock is read before the line is built and printed, so the output's own cost stays
        // out of the figure.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        line(out, QString::asprintf("  run %d: %.2fs  %d chars  %d words  ", i, seconds,
                                    textwords::characterCount(read.text.string),
                                    int(read.text.words.size())) +
                      read.run.summary());
        if (!read.run.cuts.isEmpty()) {
            QStringList rows;
            for (int c : read.run.cuts) rows << QString::number(c);
            line(out, QStringLiteral("         cuts at rows ") + rows.join(QStringLiteral(", ")));
        }
        lastText = read.text.string;
    }
    if (textPath) {
        // QSaveFile replaces the target only at commit, so a failed or short write leaves an
        // existing file as it was.
        QSaveFile file(*textPath);
        const QByteArray bytes = lastText.toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            line(err, QStringLiteral(u"✗ could not write ") + *textPath + QStringLiteral(": ") +
                          file.errorString());
            return 1;
        }
        line(out, QStringLiteral(u"  text → ") + *textPath);
    }
    return 0;
}

}  // namespace zeto
