/*
 * Checks how an MP3 encoder is found, how it is called and how its failures are reported. The
 * EncoderSearch tests put small shell scripts where lame, ffmpeg and which are looked for; the
 * scripts record their arguments and input or fail in a chosen way, so no real encoder is needed.
 * The two MP3Encoder tests at the end run installed programs instead. The search places are shared
 * by the whole process, so a test that changes them has to put them back.
 */
#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/MP3FrameScanner.h"

#include "audiobooks/AudioFixtures.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>

namespace zeto {
namespace {

using AudioEncoderLocator::Encoder;

// Points the encoder search at a folder of fake programs for one test.
class EncoderSearch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // A copy taken before the first change, because the reference below edits the shared
        // object itself.
        saved = AudioEncoderLocator::searchPlaces();
        AudioEncoderLocator::SearchPlaces& places = AudioEncoderLocator::searchPlaces();
        places.resourceFolders = {folder.filePath(QStringLiteral("Resources"))};
        places.lamePaths = {path(QStringLiteral("homebrew/lame")),
                            path(QStringLiteral("usr/lame"))};
        places.ffmpegPaths = {path(QStringLiteral("usr/ffmpeg"))};
        // This which finds nothing, so an encoder installed on the machine cannot slip into a
        // test. Tests that need an answer from it write their own script.
        places.whichProgram = makeProgram(QStringLiteral("which"), QStringLiteral("exit 1"));
    }
    void TearDown() override { AudioEncoderLocator::searchPlaces() = saved; }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Writes body as a shell script below the test folder, creating the parent folders, and
    // returns its full path. A second call with the same name replaces the script, which is how
    // one test runs several behaviours through one path.
    QString makeProgram(const QString& name, const QString& body, bool executable = true) {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        EXPECT_TRUE(test::writeFile(file, ("#!/bin/sh\n" + body + "\n").toUtf8()));
        QFile::setPermissions(file, executable
                                        ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        : QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }

    QTemporaryDir folder;
    AudioEncoderLocator::SearchPlaces saved;
};

// Programs are added from the least preferred to the most preferred and none is removed, so each
// new answer shows that the newcomer outranks those already there.
TEST_F(EncoderSearch, TheShippedLameComesFirstThenInstalledLameThenFfmpeg) {
    EXPECT_EQ(AudioEncoderLocator::find(), std::nullopt);

    const QString ffmpeg = makeProgram(QStringLiteral("usr/ffmpeg"), QStringLiteral("exit 0"));
    EXPECT_EQ(AudioEncoderLocator::find(), (Encoder{Encoder::Kind::ffmpeg, ffmpeg}));

    // Not executable: skipped for the next path.
    makeProgram(QStringLiteral("homebrew/lame"), QStringLiteral("exit 0"), false);
    // The second entry of lamePaths. It has to win over the unusable first entry and also over the
    // ffmpeg that is still in place.
    const QString lame = makeProgram(QStringLiteral("usr/lame"), QStringLiteral("exit 0"));
    EXPECT_EQ(AudioEncoderLocator::find(), (Encoder{Encoder::Kind::lame, lame}));

    const QString shipped =
        makeProgram(QStringLiteral("Resources/bin/lame"), QStringLiteral("exit 0"));
    EXPECT_EQ(AudioEncoderLocator::find(), (Encoder{Encoder::Kind::lame, shipped}));
}

TEST_F(EncoderSearch, TheCommandSearchIsAskedWhenNoKnownPathHasOne) {
    // This folder is in none of the search lists, so only the answer of which can lead to it.
    const QString elsewhere =
        makeProgram(QStringLiteral("elsewhere/lame"), QStringLiteral("exit 0"));
    AudioEncoderLocator::searchPlaces().whichProgram =
        makeProgram(QStringLiteral("which"),
                    QStringLiteral("[ \"$1\" = lame ] && printf '\\n  %1  \\n' && exit 0; exit 1")
                        .arg(elsewhere));
    // The script prints an empty line and pads the path with spaces, so a match proves that the
    // answer is trimmed before use.
    EXPECT_EQ(AudioEncoderLocator::which(QStringLiteral("lame")), elsewhere);
    EXPECT_EQ(AudioEncoderLocator::which(QStringLiteral("ffmpeg")), std::nullopt);
    EXPECT_EQ(AudioEncoderLocator::find(), (Encoder{Encoder::Kind::lame, elsewhere}));

    // A relative answer would run a program of the working directory.
    AudioEncoderLocator::searchPlaces().whichProgram =
        makeProgram(QStringLiteral("which"), QStringLiteral("echo elsewhere/lame"));
    EXPECT_EQ(AudioEncoderLocator::which(QStringLiteral("lame")), std::nullopt);
}

TEST_F(EncoderSearch, EachEncoderGetsItsArgumentListAndAnExistingOutputIsReplaced) {
    const QString input = path(QStringLiteral("in.wav"));
    const QString output = path(QStringLiteral("out.mp3"));
    ASSERT_TRUE(test::writeFile(input, "RIFF"));

    // Writes the arguments one per line to a file beside the script: usr/ffmpeg leaves
    // usr/ffmpeg.args. Arguments that were split or joined wrongly would therefore show up as
    // different lines.
    const QString record = QStringLiteral("printf '%s\\n' \"$@\" > \"$0.args\"; ");
    // The output path is the tenth argument, and the shell needs the braces because $10 would mean
    // $1 followed by a 0. Exit status 3 if the output already exists proves that the old file is
    // removed before the encoder starts, not merely overwritten by it.
    makeProgram(QStringLiteral("usr/ffmpeg"),
                record + QStringLiteral("[ -e \"${10}\" ] && exit 3; printf mp3 > \"${10}\""));
    ASSERT_TRUE(test::writeFile(output, "old"));
    MP3Encoder::encode(input, output);
    EXPECT_EQ(test::readFile(path(QStringLiteral("usr/ffmpeg.args"))),
              ("-y\n-loglevel\nerror\n-i\n" + input + "\n-codec:a\nlibmp3lame\n-qscale:a\n4\n" +
               output + "\n")
                  .toUtf8());
    EXPECT_EQ(test::readFile(output), "mp3");

    // The ffmpeg script is still there, but lame outranks it and is the one that runs. Its output
    // path is the seventh argument.
    makeProgram(QStringLiteral("usr/lame"),
                record + QStringLiteral("[ -e \"$7\" ] && exit 3; printf mp3 > \"$7\""));
    ASSERT_TRUE(test::writeFile(output, "old"));
    MP3Encoder::encode(input, output);
    EXPECT_EQ(test::readFile(path(QStringLiteral("usr/lame.args"))),
              ("--silent\n-q\n2\n-V\n4\n" + input + "\n" + output + "\n").toUtf8());
    EXPECT_EQ(test::readFile(output), "mp3");
}

// Success takes both exit status 0 and a non-empty output. The message is the encoder's standard
// error with the outer white space removed; if that is blank or not valid UTF-8, the exit status
// is given instead.
TEST_F(EncoderSearch, FailuresCarryTheEncodersWordsAndLeaveNoOutput) {
    struct Case {
        const char* name;
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"status 0, empty output, words", "printf '' > \"$7\"; printf '\\n  bad input  \\n\\n' >&2",
         "bad input"},
        {"status 0, empty output, silent", "printf '' > \"$7\"", "encoder exited with status 0"},
        {"status 2 after writing", "printf partial > \"$7\"; exit 2",
         "encoder exited with status 2"},
        {"no output at all", "exit 0", "encoder exited with status 0"},
        {"words that are not UTF-8", "printf '\\377\\376' >&2; exit 1",
         "encoder exited with status 1"},
    };
    const QString input = path(QStringLiteral("in.wav"));
    const QString output = path(QStringLiteral("out.mp3"));
    ASSERT_TRUE(test::writeFile(input, "RIFF"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeProgram(QStringLiteral("usr/lame"), QString::fromUtf8(c.script));
        // An old output is there before each run, so the check at the end also covers the script
        // that writes nothing: the stale file must not be left looking like a result.
        ASSERT_TRUE(test::writeFile(output, "old"));
        try {
            MP3Encoder::encode(input, output);
            ADD_FAILURE() << "succeeded";
        } catch (const MP3Encoder::EncodeError& error) {
            EXPECT_EQ(error.kind(), MP3Encoder::EncodeError::Kind::failed);
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            // The expected text is built from the same localized template, so the check does not
            // depend on the English wording.
            EXPECT_EQ(error.description(),
                      localizedString(QStringLiteral("MP3 encoding failed: %@"))
                          .replace(QStringLiteral("%@"), isolated(QString::fromUtf8(c.message))));
        }
        EXPECT_FALSE(QFile::exists(output));
    }
}

// encodeWAV uses no files: the samples go to the encoder's standard input and the MP3 comes back
// on its standard output. For ffmpeg that means pipe:0 and pipe:1, with both formats named because
// a pipe has no file extension to tell them by; for lame it means a dash in each place.
TEST_F(EncoderSearch, BytesGoThroughTheEncodersInputAndOutput) {
    const QByteArray wav = "RIFF and the samples";
    // cat reads the input to its end before the script prints, so the .in file shows whether the
    // bytes arrived complete and unchanged.
    const QString record = QStringLiteral("printf '%s\\n' \"$@\" > \"$0.args\"; cat > \"$0.in\"; ");
    makeProgram(QStringLiteral("usr/ffmpeg"), record + QStringLiteral("printf mp3"));
    EXPECT_EQ(MP3Encoder::encodeWAV(wav), "mp3");
    EXPECT_EQ(test::readFile(path(QStringLiteral("usr/ffmpeg.args"))),
              "-loglevel\nerror\n-f\nwav\n-i\npipe:0\n-codec:a\nlibmp3lame\n-qscale:a\n4\n-f\nmp3\n"
              "pipe:1\n");
    EXPECT_EQ(test::readFile(path(QStringLiteral("usr/ffmpeg.in"))), wav);

    makeProgram(QStringLiteral("usr/lame"), record + QStringLiteral("printf mp3"));
    EXPECT_EQ(MP3Encoder::encodeWAV(wav), "mp3");
    EXPECT_EQ(test::readFile(path(QStringLiteral("usr/lame.args"))),
              "--silent\n-q\n2\n-V\n4\n-\n-\n");
    EXPECT_EQ(test::readFile(path(QStringLiteral("usr/lame.in"))), wav);

    // The first script reads everything and ends with status 0 but returns no bytes. The second
    // never reads its input and fails after some output, so the partial bytes must be dropped in
    // favour of an error.
    const std::pair<const char*, const char*> failures[] = {
        {"cat > /dev/null; printf '\\n  bad input  \\n' >&2", "bad input"},
        {"printf partial; exit 2", "encoder exited with status 2"},
    };
    for (const auto& [script, message] : failures) {
        makeProgram(QStringLiteral("usr/lame"), QString::fromUtf8(script));
        try {
            MP3Encoder::encodeWAV(wav);
            ADD_FAILURE() << script;
        } catch (const MP3Encoder::EncodeError& error) {
            EXPECT_EQ(error.kind(), MP3Encoder::EncodeError::Kind::failed);
            EXPECT_EQ(error.message(), QString::fromUtf8(message));
        }
    }
}

// in.wav is never created, yet the error is noEncoder: the search comes before the input is looked
// at. It also has to come before the old output is removed, or a machine without an encoder would
// lose the user's earlier file.
TEST_F(EncoderSearch, WithoutAnEncoderNothingIsTouched) {
    const QString output = path(QStringLiteral("out.mp3"));
    ASSERT_TRUE(test::writeFile(output, "keep"));
    try {
        MP3Encoder::encode(path(QStringLiteral("in.wav")), output);
        ADD_FAILURE() << "encoded without an encoder";
    } catch (const MP3Encoder::EncodeError& error) {
        EXPECT_EQ(error.kind(), MP3Encoder::EncodeError::Kind::noEncoder);
        // Debian's package manager, not Homebrew.
        EXPECT_TRUE(error.description().contains(QStringLiteral("apt install lame")));
    }
    EXPECT_EQ(test::readFile(output), "keep");
}

// Runs with the real search places, so it needs an installed encoder as well as ffprobe. The
// tolerance of 0.1 seconds is just under four frames of 576 samples at 22050 Hz, room for the
// silence an encoder adds at the ends.
TEST(MP3Encoder, TheInstalledEncoderTurnsAWavIntoAnMp3) {
    QTemporaryDir folder;
    const QString wav = folder.filePath(QStringLiteral("tone.wav"));
    const QString mp3 = folder.filePath(QStringLiteral("tone.mp3"));
    ASSERT_TRUE(test::writeWAV(*test::sineTone(22050, 1.0, 440), wav));
    MP3Encoder::encode(wav, mp3);
    EXPECT_NEAR(test::ffprobeSeconds(mp3), 1.0, 0.1);
}

// The frames a file would hold, from the bytes alone, with either encoder the machine has.
TEST(MP3Encoder, TheWAVsBytesGiveTheFramesOfTheEncodedFile) {
    QTemporaryDir folder;
    const QString wav = folder.filePath(QStringLiteral("tone.wav"));
    const QString mp3 = folder.filePath(QStringLiteral("tone.mp3"));
    ASSERT_TRUE(test::writeWAV(*test::sineTone(22050, 2.0, 440), wav));
    // Joins only the audio frames and leaves out tags and the Info header frame. Those may differ
    // between the two routes, since an encoder cannot go back in a pipe to fill in totals.
    const auto frames = [](const QByteArray& bytes) {
        QByteArray joined;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
        for (const MP3FrameScanner::Frame& frame :
             MP3FrameScanner::audioFrames(data, bytes.size()).frames)
            joined += bytes.mid(frame.offset, frame.length);
        return joined;
    };
    const AudioEncoderLocator::SearchPlaces saved = AudioEncoderLocator::searchPlaces();
    for (const auto& [program, kind] :
         {std::pair{"lame", Encoder::Kind::lame}, std::pair{"ffmpeg", Encoder::Kind::ffmpeg}}) {
        const QString installed = QStringLiteral("/usr/bin/") + QLatin1String(program);
        if (!QFileInfo(installed).isExecutable())
            continue;
        SCOPED_TRACE(program);
        // Starts each pass afresh. A lame path left over from the first pass would be preferred in
        // the second, and ffmpeg would never be tested.
        AudioEncoderLocator::searchPlaces() = {};
        (kind == Encoder::Kind::lame
             ? AudioEncoderLocator::searchPlaces().lamePaths
             : AudioEncoderLocator::searchPlaces().ffmpegPaths) = {installed};
        MP3Encoder::encode(wav, mp3);
        const QByteArray fromFile = frames(test::readFile(mp3));
        // Guards the comparison below, which two empty results would also pass.
        EXPECT_GT(fromFile.size(), 1000);
        EXPECT_EQ(frames(MP3Encoder::encodeWAV(test::readFile(wav))), fromFile);
    }
    // There is no fixture here to restore the shared search places, so later tests depend on this
    // line.
    AudioEncoderLocator::searchPlaces() = saved;
}

}  // namespace
}  // namespace zeto
