// Shows an image at a place of the desktop, above everything and unmanaged; prints "ready" once
// it has been drawn.
//   zeto_image_window IMAGE X Y
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdio>

namespace {
class ImageWindow : public QWidget {
public:
    explicit ImageWindow(QImage image) : image_(std::move(image)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawImage(0, 0, image_);
        if (!told_) {
            told_ = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }

private:
    QImage image_;
    bool told_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull())
        return 2;
    ImageWindow window(image);
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint);
    window.setGeometry(atoi(argv[2]), atoi(argv[3]), image.width(), image.height());
    window.show();
    return app.exec();
}
