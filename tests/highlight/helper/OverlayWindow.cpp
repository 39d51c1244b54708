// The real highlight overlay on the X display, driven line by line on standard input by the
// desktop tests (under the xcb platform):
//   backdrop X Y W H TEXT  a window below it, white, with TEXT in black inside the global box
//   present X Y W H        presents the overlay on the screen that holds the global box
//   move X Y W H           moves the word box there (its sentence: the same box), brand colour
//   clear                  removes the boxes
//   compositing            "yes" or "no"
//   grab PATH              saves the whole desktop as a PNG
// Each command answers "ok" (or its value) once done; "ready" comes first.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTextStream>
#include <QWidget>
#include <cstdio>

#include "designkit/ZRColor.h"
#include "highlight/HighlightOverlay.h"
#include "highlight/HighlightPolicy.h"

using namespace zeto;

namespace {

class Backdrop : public QWidget {
public:
    Backdrop(const QRect& desktop, const QRect& textBox, QString text)
        : box_(textBox.translated(-desktop.topLeft())), text_(std::move(text)) {
        setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        setGeometry(desktop);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        QFont font;
        font.setFamilies({"Noto Sans"});
        font.setPixelSize(box_.height() - 6);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(box_, Qt::AlignCenter, text_);
    }

private:
    QRect box_;
    QString text_;
};

void answer(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Lets pending paints reach the server before answering.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QApplication::sync();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    HighlightOverlay overlay;
    overlay.reduceMotion = [] { return true; };  // every move jumps: what is drawn is final
    std::unique_ptr<Backdrop> backdrop;
    const HighlightPolicy::Palette palette =
        HighlightPolicy::palette(HighlightPolicy::color(std::nullopt),
                                 HighlightPolicy::Backdrop::screen(), ZRColorVariant::light);

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[1024];
        if (!std::fgets(buffer, sizeof buffer, stdin)) {
            QCoreApplication::quit();
            return;
        }
        const QStringList f = QString::fromUtf8(buffer).trimmed().split(QLatin1Char(' '));
        const auto rect = [&] {
            return QRectF(f.value(1).toDouble(), f.value(2).toDouble(), f.value(3).toDouble(),
                          f.value(4).toDouble());
        };
        const screen::ScreenLayout layout = screen::ScreenLayout::current();
        const QString command = f.value(0);
        if (command == QLatin1String("backdrop")) {
            QRect all;
            for (QScreen* s : QGuiApplication::screens()) all = all.united(s->geometry());
            backdrop = std::make_unique<Backdrop>(all, layout.toDesktop(rect()).toRect(),
                                                  f.mid(5).join(QLatin1Char(' ')));
            backdrop->show();
            settle();
            answer("ok");
        } else if (command == QLatin1String("present")) {
            overlay.present(*layout.screenFor(rect()));
            settle();
            answer("ok");
        } else if (command == QLatin1String("move")) {
            overlay.moveHighlight(rect(), {rect()}, palette.sentence, palette.word,
                                  palette.wordRing.value_or(QColor()));
            settle();
            answer("ok");
        } else if (command == QLatin1String("clear")) {
            overlay.clearBoxes();
            settle();
            answer("ok");
        } else if (command == QLatin1String("compositing")) {
            QCoreApplication::processEvents();
            answer(overlay.isCompositing() ? "yes" : "no");
        } else if (command == QLatin1String("grab")) {
            QScreen* s = QGuiApplication::primaryScreen();
            const QRect v = s->virtualGeometry(), g = s->geometry();
            const QPixmap shot =
                s->grabWindow(0, v.x() - g.x(), v.y() - g.y(), v.width(), v.height());
            answer(shot.save(f.value(1), "PNG") ? "ok" : "failed");
        } else {
            answer("unknown");
        }
    });
    answer("ready");
    return app.exec();
}
