// zeto_bench_hello_window: the floor a Qt Widgets program starts on this desktop against: one
// 800x600 window holding a label, nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Hello"));
    label.resize(800, 600);
    label.setWindowTitle(QStringLiteral("hello"));
    label.show();
    return application.exec();
}
