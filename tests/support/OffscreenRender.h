#pragma once
// Offscreen renders of views for the render tests: drawn at scale 2 and saved as PNGs under the
// build folder's "renders" for a person to look at.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <utility>

#include "support/InterfaceLanguage.h"

namespace zeto::test {

inline QImage render(QWidget* host) {
    QImage image(host->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    host->render(&image);
    return image;
}

// Where the `colour` fill of a hand-drawn bar lies along its middle row: its first and last
// columns as fractions of the width, {-1, -1} when it is nowhere.
inline std::pair<double, double> fillSpan(const QImage& image, const QColor& colour) {
    std::pair<double, double> span{-1, -1};
    const int row = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, row);
        if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) >
                12 ||
            pixel.alpha() < 250)
            continue;
        if (span.first < 0)
            span.first = double(x) / image.width();
        span.second = double(x + 1) / image.width();
    }
    return span;
}

// The fill's span in what `draw` renders with the interface in English and in Hebrew.
struct FillSpans {
    std::pair<double, double> english, hebrew;
};
inline FillSpans fillSpans(const std::function<QImage()>& draw, const QColor& colour) {
    FillSpans spans;
    {
        InterfaceLanguage language(AppLanguage::english);
        spans.english = fillSpan(draw(), colour);
    }
    InterfaceLanguage language(AppLanguage::hebrew);
    spans.hebrew = fillSpan(draw(), colour);
    return spans;
}

inline void save(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(ZETO_BINARY_DIR) + QStringLiteral("/renders");
    QDir().mkpath(folder);
    ASSERT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace zeto::test
