// Draws the application's mark as the icons a desktop looks up: PNGs at the hicolor theme's sizes
// and a scalable SVG, under FOLDER/hicolor/<size>/apps/zetoreader.*.
//   zeto-app-icon FOLDER
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "designkit/ZRBrandMark.h"

// Paints one mark through the same routine at eight fixed pixel sizes and once more as vector
// output, creating each folder just before it is needed. A missing argument exits with 2, and a
// folder or PNG that cannot be written exits with 1, leaving the sizes already saved in place.
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fputs("usage: zeto-app-icon FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor");
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        // Both %2 markers take the same argument, so size 48 gives hicolor/48x48/apps.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before painting.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter painter(&image);
            zeto::ZRBrandMark::paint(painter, QRectF(0, 0, size, size));
        }
        if (!QDir().mkpath(dir) || !image.save(dir + QStringLiteral("/zetoreader.png"))) {
            std::fprintf(stderr, "zeto-app-icon: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    const QString scalable = folder + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(scalable))
        return 1;
    QSvgGenerator svg;
    svg.setFileName(scalable + QStringLiteral("/zetoreader.svg"));
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("ZetoReader"));
    {
        // The painter has to finish while the generator still exists.
        QPainter painter(&svg);
        zeto::ZRBrandMark::paint(painter, QRectF(0, 0, 256, 256));
    }
    return 0;
}
