// A writer killed at any moment leaves the old file or the new one, never a broken one.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "history/ReadingHistoryStore.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

TEST(ReadingHistoryFile, AKillDuringAWriteLeavesAWholeFile) {
    QTemporaryDir dir(test::privateRoot() + QStringLiteral("/kill-XXXXXX"));
    const QString path = dir.path() + QStringLiteral("/reading-history.json");
    qint64 lastStarted = 0;
    for (int round = 1; round <= 8; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(ZETO_HISTORY_WRITER), {path});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Kill it just after it announced a write: somewhere inside that write.
        const qint64 target = round % 3 + 1;
        QByteArray out;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                writer.waitForReadyRead(50);
                out += writer.readAllStandardOutput();
                return out.contains("write " + QByteArray::number(target) + "\n");
            },
            20000))
            << out.constData();
        writer.kill();
        writer.waitForFinished(10000);
        // It may have finished that write and begun the next before the signal landed.
        lastStarted = std::max(lastStarted, target + 1);

        QFile file(path);
        if (round == 1 && !file.exists())
            continue;  // killed before the first rename
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << round;
        QString error;
        const auto loaded = ReadingHistoryStore::File::fromJson(file.readAll(), &error);
        ASSERT_TRUE(loaded) << "round " << round << ": " << qPrintable(error);
        ASSERT_EQ(loaded->entries.size(), 500);
        const qint64 version = loaded->entries.first().wordsHeard;
        EXPECT_LE(version, lastStarted);
        for (const auto& e : loaded->entries) ASSERT_EQ(e.wordsHeard, version);
        EXPECT_FALSE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther));
    }
}

}  // namespace
}  // namespace zeto
