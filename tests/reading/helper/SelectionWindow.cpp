// A text window for the selection tests: TEXT with [START, END) selected (UTF-16), at 100,100.
// Prints one line per word of the selection: "box START END X Y W H" in root coordinates,
// spanning the glyphs the editor draws for the word (in visual order), then "ready".
//   zeto_selection_window TEXT START END [WM_CLASS]
#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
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
                // Where the glyphs are drawn: in mixed text a word's caret positions are in
                // logical order, not visual, so its box is the span of its glyphs' advances.
                qreal x1 = 0, x2 = 0;
                bool any = false;
                for (const QGlyphRun& run : line.glyphRuns(a, b - a)) {
                    const QList<QPointF> at = run.positions();
                    const QList<QPointF> advances =
                        run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
                    for (qsizetype g = 0; g < at.size() && g < advances.size(); ++g) {
                        const qreal l = at[g].x(), rgt = l + advances[g].x();
                        x1 = any ? std::min(x1, l) : l;
                        x2 = any ? std::max(x2, rgt) : rgt;
                        any = true;
                    }
                }
                const QPointF origin = layout->position();
                QRectF r(x1, line.y(), x2 - x1, line.height());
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
