// A text window for the selection tests: TEXT with [START, END) selected (UTF-16), at 100,100.
// Prints one line per word of the selection: "box START END X Y W H" in root coordinates,
// measured from the editor's own layout, then "ready".
//   zeto_selection_window TEXT START END [WM_CLASS]
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString text = QString::fromUtf8(argv[1]);
    const int start = atoi(argv[2]), end = atoi(argv[3]);
    if (argc > 4)
        QApplication::setApplicationName(QString::fromUtf8(argv[4]));
    QTextEdit editor;
    editor.setWindowTitle(QStringLiteral("selection-window"));
    editor.setPlainText(text);
    QTextCursor c(editor.document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    editor.setTextCursor(c);
    editor.setGeometry(100, 100, 600, 200);
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    QTimer::singleShot(200, &editor, [&] {
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
        int from = 0;
        for (int to = int(words.toNextBoundary()); to != -1; to = int(words.toNextBoundary())) {
            const QString piece = text.mid(from, to - from);
            bool letter = false;
            for (QChar ch : piece) letter = letter || ch.isLetterOrNumber();
            if (letter && from >= start && to <= end) {
                QTextBlock block = editor.document()->findBlock(from);
                QTextLayout* layout = block.layout();
                const int a = from - block.position(), b = to - block.position();
                QTextLine line = layout->lineForTextPosition(a);
                const qreal x1 = line.cursorToX(a), x2 = line.cursorToX(b);
                const QPointF origin = layout->position();
                QRectF r(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
                r.translate(origin);
                r.translate(-editor.horizontalScrollBar()->value(),
                            -editor.verticalScrollBar()->value());
                const QPoint g = editor.viewport()->mapToGlobal(r.topLeft().toPoint());
                std::printf("box %d %d %d %d %d %d\n", from - start, to - start, g.x(), g.y(),
                            int(r.width() + 0.5), int(r.height() + 0.5));
            }
            from = to;
        }
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
