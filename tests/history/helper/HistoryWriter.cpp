// Writes the history file again and again until it is killed:
//   zeto_history_writer FILE
// Before each write it prints "write N"; every entry of write N has N words heard.
#include <QCoreApplication>
#include <cstdio>

#include "history/ReadingHistoryStore.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    zeto::ReadingHistoryStore::File file;
    const QString text = QString(3990, QLatin1Char('x'));
    for (int i = 0; i < 500; ++i) {
        zeto::ReadingHistoryEntry e;
        e.id = QUuid::createUuid();
        e.startedAt = QDateTime::fromSecsSinceEpoch(1790000000 - i, Qt::UTC);
        e.engine = QStringLiteral("apple");
        e.snippet = text.left(300);
        e.rereadText = text;
        file.entries.append(e);
    }
    for (qint64 n = 1;; ++n) {
        for (auto& e : file.entries) e.wordsHeard = n;
        std::printf("write %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
        if (!zeto::ReadingHistoryStore::write(file, path))
            return 1;
    }
}
