#pragma once
#include <QImage>
#include <QList>
#include <cstdint>
#include <optional>
#include <vector>

#include "recognition/RowRanges.h"

namespace zeto {

// Where an image has contrast edges ("ink"), with long vertical rules (table borders, column
// rules, frame sides) taken out.
struct InkMap {
    int width = 0;
    int height = 0;
    QList<int> rowInk;              // ink pixels per row
    std::vector<std::uint8_t> ink;  // 1 per ink pixel, row-major from the top
};

// The image operations applied to a capture before the tesseract program reads it.
class OCRImagePreprocessor {
public:
    // Where the work of one image is done: on the machine's cores, or on the calling thread alone
    // (for images made side by side, which already keep the cores busy).
    enum class Threads { cores, caller };
    // Grey with slightly raised contrast; resampled (Lanczos) only when `scale` > 1.01.
    QImage upscale(const QImage& image, double scale, Threads threads = Threads::cores) const;
    // One byte per pixel, row 0 at the top, 0 black and 255 white (transparency shows white);
    // none for an image without pixels.
    static std::optional<std::vector<std::uint8_t>> greyPixels(const QImage& image);
    // None when the grey bitmap cannot be made.
    static std::optional<InkMap> inkProfile(const QImage& image, int minRuleLength);
};

// The rows from the first to the last with ink; none without ink.
std::optional<RowRange> inkedSpan(const QList<int>& rowInk);
// Every maximal run of inked rows among the first n rows, top to bottom.
QList<RowRange> inkRuns(int n, const QList<int>& rowInk);

}  // namespace zeto
