#pragma once
// Offscreen renders of views for the render tests: drawn at scale 2 and saved as PNGs under the
// build folder's "renders" for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace zeto::test {

inline QImage render(QWidget* host) {
    QImage image(host->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    host->render(&image);
    return image;
}

inline void save(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(ZETO_BINARY_DIR) + QStringLiteral("/renders");
    QDir().mkpath(folder);
    ASSERT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace zeto::test
