#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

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

TEST(SpeakProbe, ReportsAnErrorAndExitsWhenTheSynthesiserCannotStart) {
    const QString folder = test::privateRoot();
    QFile text(folder + QStringLiteral("/broken.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Hello world");
    text.close();

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty data folder: espeak-ng finds it, and cannot start from it.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/no-data/espeak-ng-data")));
    environment.insert(QStringLiteral("ESPEAK_DATA_PATH"), folder + QStringLiteral("/no-data"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(ZETO_BINARY_DIR "/tools/speak-probe/speak-probe"),
                {text.fileName()});
    const bool exited = probe.waitForFinished(30000);
    if (!exited)
        probe.kill();
    ASSERT_TRUE(exited);
    EXPECT_EQ(probe.exitCode(), 1);
    QStringList events;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            events
                << QJsonDocument::fromJson(line).object().value(QStringLiteral("event")).toString();
    }
    EXPECT_EQ(events, QStringList{QStringLiteral("error")});
}

}  // namespace
}  // namespace zeto
