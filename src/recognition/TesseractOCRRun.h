#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace zeto {

// What one read of the Tesseract recogniser did, for the log and the benchmark.
struct TesseractOCRRun {
    enum class Path { small, legacy, sampledStrips, sampledSingle, sampleMissed, stripsFailed };

    Path path = Path::small;
    std::optional<double> glyphHeight;  // of the capture as captured
    double scale = 1.0;                 // upscaling before the strip stage
    int strips = 1;
    QList<int> cuts;  // rows of the image that was read
    double sampleSeconds = 0;
    double readSeconds = 0;
    double layoutSeconds = 0;
    QString note;  // why a large read went another way

    // One line: the path, then what applies of glyph, scale, strips, times and note.
    QString summary() const;
};

QString rawValue(TesseractOCRRun::Path path);
std::optional<TesseractOCRRun::Path> tesseractOCRRunPathFromRawValue(const QString& raw);

}  // namespace zeto
