// library-save-loop FILE: saves a growing library over and over, telling its parent after each
// save, until killed.
// library-save-loop FILE once: opens the library, prints what its start found, records one
// document (which saves) and exits; run as another user to meet file modes.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "library/LibraryStore.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    zeto::LibraryStore store(QString::fromLocal8Bit(argv[1]));
    if (argc > 2 && std::strcmp(argv[2], "once") == 0) {
        std::printf("%d %d\n", int(store.loadReport().kind), int(store.entries.size()));
        store.recordOpen(zeto::ImportedDocument(QStringLiteral("New"), {QStringLiteral("x")}),
                         QStringLiteral("/tmp/zeto-once.pdf"), {});
        return 0;
    }
    const QString filler = QStringLiteral("a long title to make the file large ").repeated(40);
    for (int i = 0;; ++i) {
        store.recordOpen(zeto::ImportedDocument(filler + QString::number(i), {QStringLiteral("x")}),
                         QStringLiteral("/tmp/zeto-save-loop-%1.pdf").arg(i % 19), {});
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
