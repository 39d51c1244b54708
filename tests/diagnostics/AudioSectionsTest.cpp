/*
 * Runs the self-test sections that save and join audio and reads their captured console output,
 * once with the installed encoder and once with nowhere to look for one. The same table drives
 * both runs: the first uses its banners and check counts, the second its skip lines.
 */
#include "audiobooks/AudioEncoderLocator.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "platform/paths/AppPaths.h"

#include <gtest/gtest.h>

#include <QDir>

namespace zeto {
namespace {

// Folders count as well as files. Anything with this prefix in the temporary folder is found,
// whichever run left it there.
QStringList leftovers() {
    return QDir(paths::temporaryFolder())
        .entryList({QStringLiteral("zetoreader-*")},
                   QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// Picks out the result lines by their indent and bracket, so [ok], [FAIL] and [skip] lines are all
// counted.
QStringList checkLines(const QStringList& lines) {
    QStringList checks;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("  [")))
            checks << line;
    return checks;
}

struct SectionCase {
    const char* name;
    bool (*run)();
    const char* banner;
    int checks;
    const char* skipWithoutEncoder;
};

// A banner is only the start of the printed line, and its leading newline stands for the blank
// line before it. Adding a check to a section means raising its count here.
const SectionCase sections[] = {
    {"save reading", runSaveReadingAsAudioSection, "\n── Save reading as audio (#16) ", 3,
     "  [skip] no LAME/ffmpeg installed — render+encode not exercised here"},
    {"save what was heard", runSaveWhatWasHeardSection, "\n── Save what was heard ", 14,
     "  [skip] no LAME/ffmpeg installed — join + encode not exercised here"},
    {"audiobook join", runAudiobookJoinSection, "\n── Audiobook MP3 join (library chapters) ", 5,
     "  [skip] no LAME/ffmpeg installed — join not exercised here"},
};

TEST(AudioSections, PassWithTheRealEncoderAndLeaveNoFiles) {
    for (const SectionCase& section : sections) {
        SCOPED_TRACE(section.name);
        ScopedOutputCapture capture;
        const bool passed = section.run();
        EXPECT_TRUE(passed) << capture.text().toStdString();
        ASSERT_FALSE(capture.lines().isEmpty());
        EXPECT_TRUE(capture.text().startsWith(QString::fromUtf8(section.banner)));
        const QStringList checks = checkLines(capture.lines());
        EXPECT_EQ(checks.size(), section.checks) << capture.text().toStdString();
        // A skip line fails here too, so this test needs LAME or ffmpeg to be installed.
        for (const QString& line : checks)
            EXPECT_TRUE(line.startsWith(QStringLiteral("  [ok] "))) << line.toStdString();
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST(AudioSections, WithoutAnEncoderTheySkipThatPartAndStillPass) {
    // The search places are shared by the whole process, so a copy is kept and put back at the
    // end. The checks in between are EXPECTs, which do not return early and so cannot skip the
    // restore.
    const AudioEncoderLocator::SearchPlaces saved = AudioEncoderLocator::searchPlaces();
    AudioEncoderLocator::searchPlaces() = {};
    for (const SectionCase& section : sections) {
        SCOPED_TRACE(section.name);
        ScopedOutputCapture capture;
        EXPECT_TRUE(section.run());
        EXPECT_TRUE(capture.lines().contains(QString::fromUtf8(section.skipWithoutEncoder)))
            << capture.text().toStdString();
        for (const QString& line : checkLines(capture.lines()))
            EXPECT_FALSE(line.startsWith(QStringLiteral("  [FAIL]"))) << line.toStdString();
    }
    AudioEncoderLocator::searchPlaces() = saved;
}

}  // namespace
}  // namespace zeto
