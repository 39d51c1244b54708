#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace zeto {
namespace {

TEST(SpeakProbe, RendersAFileToWavWithOneJsonLinePerCallback) {
    const QString folder = test::privateRoot();
    QFile text(folder + QStringLiteral("/probe.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QStringLiteral("Hello world שלום עולם").toUtf8());
    text.close();

    QProcess probe;
    probe.start(QStringLiteral(ZETO_BINARY_DIR "/tools/speak-probe/speak-probe"),
                {QStringLiteral("--wav"), folder + QStringLiteral("/probe.wav"), text.fileName()});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0);
    QStringList events;
    QList<std::pair<int, int>> words;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        events << object.value(QStringLiteral("event")).toString();
        if (events.last() == QLatin1String("word"))
            words.append({object.value(QStringLiteral("location")).toInt(),
                          object.value(QStringLiteral("length")).toInt()});
    }
    EXPECT_EQ(events, (QStringList{"started", "word", "word", "word", "word", "finish"}));
    EXPECT_EQ(words, (QList<std::pair<int, int>>{{0, 5}, {6, 5}, {12, 4}, {17, 4}}));
    EXPECT_GT(QFileInfo(folder + QStringLiteral("/probe.wav")).size(), 44 + 22050);
}

}  // namespace
}  // namespace zeto
