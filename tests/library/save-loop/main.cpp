// Saves a growing library over and over, telling its parent after each save, until killed.
#include <QCoreApplication>
#include <cstdio>

#include "library/LibraryStore.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    zeto::LibraryStore store(QString::fromLocal8Bit(argv[1]));
    const QString filler = QStringLiteral("a long title to make the file large ").repeated(40);
    for (int i = 0;; ++i) {
        store.recordOpen(zeto::ImportedDocument(filler + QString::number(i), {QStringLiteral("x")}),
                         QStringLiteral("/tmp/zeto-save-loop-%1.pdf").arg(i % 19), {});
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
