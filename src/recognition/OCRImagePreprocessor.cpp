/*
 * Turns a picture into a grey, possibly enlarged image for reading, and into a map of contrast
 * edges for finding rows and gaps. Both paths first put the image on white. upscale raises the
 * contrast and, for a larger scale, resamples in two passes; inkProfile compares neighbouring grey
 * levels, erases long vertical runs and counts the rest per row, which inkedSpan and inkRuns turn
 * into row ranges. The heavy loops go through inSlices, whose slices write to separate rows or
 * columns, so only the summing of row counts takes a lock.
 */
#include "recognition/OCRImagePreprocessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/textrecognition/TextRecognizerBackend.h"

namespace zeto {
namespace {

// The smallest step between neighbouring grey levels, out of 255, that counts as ink.
constexpr int kEdgeLevels = 32;
constexpr double kContrast = 1.1;
constexpr int kLanczosLobes = 3;

using Threads = OCRImagePreprocessor::Threads;

// Runs body(first, last) over slices of [0, count) on the machine's cores, or at once on the
// calling thread.
template <typename Body>
void inSlices(Threads where, int count, Body body) {
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that one
    // worker.
    const int workers =
        where == Threads::caller ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    // Keeps at least 64 items in a slice once there is more than one: 200 rows make at most three
    // slices, and 100 rows stay on the calling thread.
    const int slices = std::min(workers, std::max(1, count / 64));
    if (slices <= 1) {
        body(0, count);
        return;
    }
    std::vector<std::thread> threads;
    for (int s = 0; s < slices; ++s) {
        // A slice starts where the one before ends, so nothing is skipped or done twice: 200 in
        // three slices gives 0 to 66, 66 to 133 and 133 to 200.
        const int first = count * s / slices, last = count * (s + 1) / slices;
        threads.emplace_back([=] { body(first, last); });
    }
    // The bodies passed in hold references to their caller's locals, so the threads must end
    // before this returns.
    for (auto& t : threads) t.join();
}

// Luminance with the saturation taken out, then the contrast raised about mid-grey.
QImage greyWithContrast(const QImage& source, Threads threads) {
    const QImage rgb = onWhite(source).convertToFormat(QImage::Format_RGB32);
    // Worked out once per level instead of per pixel. Level 100 becomes 97 and 200 becomes 207;
    // the ends would leave the byte range (255 gives about 268), so they are clamped.
    std::array<std::uint8_t, 256> contrast{};
    for (int v = 0; v < 256; ++v)
        contrast[v] = std::uint8_t(
            std::clamp(std::lround(((v / 255.0 - 0.5) * kContrast + 0.5) * 255.0), 0L, 255L));
    QImage grey(rgb.size(), QImage::Format_Grayscale8);
    inSlices(threads, rgb.height(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            std::uint8_t* out = grey.scanLine(y);
            for (int x = 0; x < rgb.width(); ++x) {
                const double luma =
                    0.2125 * qRed(in[x]) + 0.7154 * qGreen(in[x]) + 0.0721 * qBlue(in[x]);
                out[x] = contrast[std::min(255, int(std::lround(luma)))];
            }
        }
    });
    return grey;
}

double lanczos(double x) {
    // The formula would divide zero by zero here; 1 is its limit.
    if (x == 0)
        return 1;
    if (std::abs(x) >= kLanczosLobes)
        return 0;
    const double px = M_PI * x;
    return kLanczosLobes * std::sin(px) * std::sin(px / kLanczosLobes) / (px * px);
}

// For each output position, the first source index and the normalised weights that feed it.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;  // `width` per output position
    int width = 0;
};

// Maps pixel centres, not corners: when doubling, outputs 0 and 1 lie at -0.25 and 0.25 in the
// source. The kernel keeps its width whatever the scale, which suits enlarging, the one use
// upscale makes of it.
Taps taps(int sourceSize, int outputSize) {
    Taps t;
    const double scale = double(outputSize) / sourceSize;
    t.width = 2 * kLanczosLobes + 1;
    t.first.resize(outputSize);
    t.count.resize(outputSize);
    t.weights.assign(std::size_t(outputSize) * t.width, 0.f);
    for (int o = 0; o < outputSize; ++o) {
        const double centre = (o + 0.5) / scale - 0.5;
        const int lo = int(std::floor(centre)) - kLanczosLobes + 1;
        double sum = 0;
        std::array<double, 2 * kLanczosLobes + 1> w{};
        for (int k = 0; k < t.width; ++k) sum += w[k] = lanczos(centre - (lo + k));
        const int first = std::max(lo, 0);
        const int last = std::min(lo + t.width, sourceSize);
        // Taps past the edges fold onto the edge pixel.
        std::array<double, 2 * kLanczosLobes + 1> folded{};
        for (int k = 0; k < t.width; ++k) {
            // When doubling, output 0 has its taps at -3 to 3; the weights of -3, -2 and -1 are
            // added to that of pixel 0.
            const int i = std::clamp(lo + k, first, last - 1);
            folded[i - first] += w[k];
        }
        t.first[o] = first;
        t.count[o] = last - first;
        // Dividing by the sum makes the weights add up to 1, so a flat area keeps its grey level.
        for (int k = 0; k < t.count[o]; ++k)
            t.weights[std::size_t(o) * t.width + k] = float(folded[k] / sum);
    }
    return t;
}

// Resamples across first and then down, which needs far fewer products per pixel than one pass
// over a square of taps. The rows between the passes stay floats, so rounding happens once, at the
// end.
QImage lanczosScaled(const QImage& grey, int width, int height, Threads threads) {
    const Taps across = taps(grey.width(), width);
    const Taps down = taps(grey.height(), height);
    std::vector<float> rows(std::size_t(grey.height()) * width);
    inSlices(threads, grey.height(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint8_t* in = grey.constScanLine(y);
            float* out = rows.data() + std::size_t(y) * width;
            for (int x = 0; x < width; ++x) {
                const float* w = across.weights.data() + std::size_t(x) * across.width;
                const std::uint8_t* s = in + across.first[x];
                float v = 0;
                for (int k = 0; k < across.count[x]; ++k) v += w[k] * s[k];
                out[x] = v;
            }
        }
    });
    QImage out(width, height, QImage::Format_Grayscale8);
    inSlices(threads, height, [&](int first, int last) {
        std::vector<float> line(width);
        for (int y = first; y < last; ++y) {
            std::fill(line.begin(), line.end(), 0.f);
            const float* w = down.weights.data() + std::size_t(y) * down.width;
            for (int k = 0; k < down.count[y]; ++k) {
                const float* row = rows.data() + std::size_t(down.first[y] + k) * width;
                for (int x = 0; x < width; ++x) line[x] += w[k] * row[x];
            }
            std::uint8_t* o = out.scanLine(y);
            // The kernel has negative lobes, so a sharp edge can overshoot below 0 or above 255;
            // without the clamp the byte would wrap round.
            for (int x = 0; x < width; ++x)
                o[x] = std::uint8_t(std::clamp(int(std::lround(line[x])), 0, 255));
        }
    });
    return out;
}

}  // namespace

QImage OCRImagePreprocessor::upscale(const QImage& image, double scale, Threads threads) const {
    if (image.isNull())
        return image;
    const QImage grey = greyWithContrast(image, threads);
    if (grey.isNull())
        return image;
    // Written as a negation so that a scale that is not a number also returns the unscaled grey.
    if (!(scale > 1.01))
        return grey;
    const int width = std::max(1, int(std::lround(image.width() * scale)));
    const int height = std::max(1, int(std::lround(image.height() * scale)));
    const QImage scaled = lanczosScaled(grey, width, height, threads);
    return scaled.isNull() ? image : scaled;
}

std::optional<std::vector<std::uint8_t>> OCRImagePreprocessor::greyPixels(const QImage& image) {
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QImage grey = onWhite(image).convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return std::nullopt;
    std::vector<std::uint8_t> bytes(std::size_t(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(),
                    bytes.data() + std::size_t(y) * grey.width());
    return bytes;
}

std::optional<InkMap> OCRImagePreprocessor::inkProfile(const QImage& image, int minRuleLength) {
    const std::optional<std::vector<std::uint8_t>> grey = greyPixels(image);
    if (!grey)
        return std::nullopt;
    InkMap map;
    map.width = image.width();
    map.height = image.height();
    const int w = map.width, h = map.height;
    map.ink.assign(std::size_t(w) * h, 0);
    const std::uint8_t* g = grey->data();
    // Each slice of columns keeps its own row counts: a rule is erased within its column alone.
    std::mutex sumLock;
    std::vector<int> rowInk(h, 0);
    inSlices(Threads::cores, w, [&](int firstColumn, int lastColumn) {
        std::vector<int> rows(h, 0);
        // For each column of the slice, the length of the ink run that reaches the row just above.
        std::vector<int> run(lastColumn - firstColumn, 0);
        // Clears the pixels and lowers the counts together, so that rowInk stays the sum of the
        // ink map's rows.
        auto erase = [&](int x, int firstRow, int count) {
            for (int y = firstRow; y < firstRow + count; ++y) {
                map.ink[std::size_t(y) * w + x] = 0;
                --rows[y];
            }
        };
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = g + std::size_t(y) * w;
            const std::uint8_t* above = y >= 1 ? row - w : nullptr;
            std::uint8_t* ink = map.ink.data() + std::size_t(y) * w;
            for (int x = firstColumn; x < lastColumn; ++x) {
                // Ink marks the change, not the dark area: a black stroke over columns 10 to 12 on
                // white is marked at 10 and 13. At a slice's left edge this reads a neighbour's
                // column, but only in the grey bytes, which no thread writes.
                const int across = x >= 1 ? std::abs(int(row[x]) - int(row[x - 1])) : 0;
                const int vertical = above ? std::abs(int(row[x]) - int(above[x])) : 0;
                int& length = run[x - firstColumn];
                if (std::max(across, vertical) >= kEdgeLevels) {
                    ink[x] = 1;
                    ++rows[y];
                    ++length;
                } else {
                    // The run ended on the row above, so it covers y - length to y - 1: a run of
                    // 40 found at row 45 is rows 5 to 44.
                    if (length >= minRuleLength)
                        erase(x, y - length, length);
                    length = 0;
                }
            }
        }
        // A run that reaches the bottom edge meets no inkless pixel to close it, so it is checked
        // here, before the counts are summed.
        for (int x = firstColumn; x < lastColumn; ++x)
            if (run[x - firstColumn] >= minRuleLength)
                erase(x, h - run[x - firstColumn], run[x - firstColumn]);
        std::lock_guard guard(sumLock);
        for (int y = 0; y < h; ++y) rowInk[y] += rows[y];
    });
    map.rowInk = QList<int>(rowInk.begin(), rowInk.end());
    return map;
}

// Blank rows between inked ones belong to the span: counts 0 2 0 1 0 give rows 1 up to, but not
// including, 4.
std::optional<RowRange> inkedSpan(const QList<int>& rowInk) {
    int first = -1, last = -1;
    for (int i = 0; i < rowInk.size(); ++i)
        if (rowInk[i] >= 1) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return std::nullopt;
    return RowRange{first, last + 1};
}

// The counts 0 2 0 1 0 give two runs, 1 to 2 and 3 to 4, upper ends excluded. n must not exceed
// the size of rowInk, which is indexed without a check.
QList<RowRange> inkRuns(int n, const QList<int>& rowInk) {
    QList<RowRange> runs;
    int start = -1;
    for (int i = 0; i < n; ++i) {
        if (rowInk[i] >= 1) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            runs.append({start, i});
            start = -1;
        }
    }
    // A run still open after the last row ends at n.
    if (start >= 0)
        runs.append({start, n});
    return runs;
}

}  // namespace zeto
