/*
 * Runs the streamed speech checks in two stages: first the groups that take no input, then those
 * fed with an MP3 read from the resources. A sample that cannot be opened ends the run as failed
 * before the second stage.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/StreamingSpeechSelfTest.h"

namespace zeto::StreamingSpeechSelfTest {

std::optional<QByteArray> loadSampleMP3() {
    const QString name = QStringLiteral("VoiceSamples/he-IL-HilaNeural.mp3");
    QStringList candidates{QDir::currentPath() + QStringLiteral("/Resources/") + name};
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Resources");
    if (QDir(beside).exists())
        candidates << beside + QLatin1Char('/') + name;
    // The working directory's copy wins; the next path is tried only when a file cannot be opened.
    for (const QString& path : candidates) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return std::nullopt;
}

bool run() {
    printLine(QStringLiteral("\n── Streamed cloud speech (#17) ") + QString(25, QChar(0x2500)));
    bool all = checkStreamPlan();
    // The call stands to the left of &&, so a group still runs and prints after an earlier
    // failure.
    all = checkRequestBody() && all;
    all = checkOnDeviceContinuation() && all;
    all = checkEngineSwitch() && all;
    all = checkProxyHosts() && all;
    const std::optional<QByteArray> sample = loadSampleMP3();
    if (!sample) {
        check(QStringLiteral("sample MP3 found (Resources/VoiceSamples) — audio checks skipped"),
              false);
        return false;
    }
    all = checkMP3Decoding(*sample) && all;
    all = checkPlayer(*sample) && all;
    all = checkStreamedRead(*sample) && all;
    return all;
}

}  // namespace zeto::StreamingSpeechSelfTest
