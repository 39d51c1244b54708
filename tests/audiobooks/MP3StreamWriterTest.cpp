/*
 * Checks the writer that joins MP3 pieces into one stream with a single Xing header, and the
 * repair that gives the same form to a file joined byte by byte. A writer is created on a path,
 * fed with append() and closed with finish(), or dropped with cancel(). The results are read back
 * with the frame scanner and judged by outside tools such as ffprobe, mp3val and mpg123. The tones
 * come from a lame encoder, so these programs have to be installed.
 */
#include "audiobooks/AudioFileError.h"
#include "audiobooks/MP3FrameScanner.h"
#include "audiobooks/MP3StreamWriter.h"
#include "platform/mp3/Mp3FileDuration.h"
#include "platform/mp3/Mp3FilePlayer.h"

#include "audiobooks/AudioFixtures.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace zeto {
namespace {

// The bytes are gone when this returns, so callers use only the offsets and numbers in the result.
MP3FrameScanner::Scan scanFile(const QString& path) {
    const QByteArray bytes = test::readFile(path);
    return MP3FrameScanner::audioFrames(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                        bytes.size());
}

// Provides two encoded tones of the same format, 1.5 and 2.5 seconds long, so that a correct join
// lasts 4 seconds. Each is a complete encoder output with its own header frame.
class MP3StreamWriterFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        first = test::lameTone(folder.path(), 22050, 1.5, 440);
        second = test::lameTone(folder.path(), 22050, 2.5, 660);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QByteArray first;
    QByteArray second;
};

TEST_F(MP3StreamWriterFiles, JoinedTonesPlayAsTheirSumBehindOneHonestHeader) {
    MP3StreamWriter writer(path(QStringLiteral("joined.mp3")));
    // append returns the time at which the new piece starts: 0 for the first, and the length of
    // the first, about 1.5 seconds, for the second.
    EXPECT_DOUBLE_EQ(writer.append(first), 0.0);
    EXPECT_NEAR(writer.append(second), 1.5, 0.1);
    writer.finish();

    const QString joined = path(QStringLiteral("joined.mp3"));
    EXPECT_NEAR(test::ffprobeSeconds(joined), 4.0, 0.2);
    EXPECT_EQ(test::mp3valProblems(joined), QString());
    EXPECT_EQ(test::mpg123Problems(joined), QString());
    const MP3FrameScanner::Scan scan = scanFile(joined);
    EXPECT_EQ(scan.headerFrames, 1);
    ASSERT_TRUE(scan.leadingDeclaredCount.has_value());
    // The declared count is exact and leaves out the header frame itself, as does the scanner's
    // list.
    EXPECT_EQ(*scan.leadingDeclaredCount, scan.frames.size());
    EXPECT_EQ(scan.frames.first().offset, writer.headerFrameLength());
    EXPECT_EQ(test::readFile(joined).size(), writer.writtenBytes());
    // The writer's own output must never look broken to repair, or each call would rewrite a good
    // file.
    EXPECT_FALSE(MP3StreamWriter::repair(joined));
}

TEST_F(MP3StreamWriterFiles, AByteJoinedFileIsRepairedOnceToItsFullLength) {
    const QString raw = path(QStringLiteral("raw.mp3"));
    // Plain joining leaves the second tone's header frame in the middle, while the leading one
    // still declares only the first tone's frames.
    ASSERT_TRUE(test::writeFile(raw, first + second));
    // What players are misled by before the repair.
    ASSERT_NE(test::mp3valProblems(raw), QString());
    EXPECT_EQ(scanFile(raw).headerFrames, 2);

    EXPECT_TRUE(MP3StreamWriter::repair(raw));
    EXPECT_EQ(test::mp3valProblems(raw), QString());
    EXPECT_EQ(test::mpg123Problems(raw), QString());
    EXPECT_NEAR(test::ffprobeSeconds(raw), 4.0, 0.2);
    // Repairing twice must change nothing: the second call reports false and the bytes stay the
    // same.
    const QByteArray repaired = test::readFile(raw);
    EXPECT_FALSE(MP3StreamWriter::repair(raw));
    EXPECT_EQ(test::readFile(raw), repaired);
    // The temporary name begins with a dot, so without QDir::Hidden it would not be listed and the
    // check would pass whatever was left behind.
    EXPECT_TRUE(QDir(folder.path())
                    .entryList({QStringLiteral(".*repairing*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

TEST_F(MP3StreamWriterFiles, FilesThatDescribeThemselvesAreLeftAlone) {
    // A single encoder output: its one leading header declares exactly its frames.
    const QString single = path(QStringLiteral("single.mp3"));
    ASSERT_TRUE(test::writeFile(single, first));
    EXPECT_FALSE(MP3StreamWriter::repair(single));
    EXPECT_EQ(test::readFile(single), first);

    // No header frame at all.
    const QString bare = path(QStringLiteral("bare.mp3"));
    // With -t lame writes no header frame. Nothing in such a file declares a wrong length, so
    // there is nothing to repair.
    const QByteArray noHeader =
        test::lameTone(folder.path(), 22050, 1.0, 500, {QStringLiteral("-t")});
    ASSERT_TRUE(test::writeFile(bare, noHeader));
    EXPECT_EQ(scanFile(bare).headerFrames, 0);
    EXPECT_FALSE(MP3StreamWriter::repair(bare));

    const QString empty = path(QStringLiteral("empty.mp3"));
    ASSERT_TRUE(test::writeFile(empty, QByteArray()));
    // An empty file is left alone too, and is not an error.
    EXPECT_FALSE(MP3StreamWriter::repair(empty));
}

// The first piece fixes the sample rate of the stream. Frames with another rate are dropped
// without an error, and append still returns the current end of the stream, so the time does not
// move.
TEST_F(MP3StreamWriterFiles, FramesOfAnotherFormatAreLeftOut) {
    const QByteArray stereo = test::lameTone(folder.path(), 44100, 1.0, 440);
    ASSERT_FALSE(stereo.isEmpty());
    MP3StreamWriter writer(path(QStringLiteral("mixed.mp3")));
    writer.append(first);
    const double afterFirst = writer.seconds();
    EXPECT_NEAR(writer.append(stereo), afterFirst, 1e-9);
    EXPECT_DOUBLE_EQ(writer.seconds(), afterFirst);
    writer.finish();
    const MP3FrameScanner::Scan scan = scanFile(path(QStringLiteral("mixed.mp3")));
    for (const auto& frame : scan.frames) EXPECT_EQ(frame.sampleRate, 22050);
    EXPECT_EQ(test::mp3valProblems(path(QStringLiteral("mixed.mp3"))), QString());
}

TEST_F(MP3StreamWriterFiles, ARepairThatWouldLoseAudioLeavesTheFileAsItIs) {
    // Joined by some other program from files of two sample rates: the writer would keep only
    // the first rate's frames, and the second part would be gone from the user's file.
    const QByteArray faster = test::lameTone(folder.path(), 44100, 2.0, 440);
    ASSERT_FALSE(faster.isEmpty());
    const QString mixed = path(QStringLiteral("mixed.mp3"));
    ASSERT_TRUE(test::writeFile(mixed, first + faster));
    // Two header frames, just as in the joined file that does get repaired. The false below
    // therefore comes from the audio that would be lost, not from a file with nothing to mend.
    ASSERT_EQ(scanFile(mixed).headerFrames, 2);
    EXPECT_FALSE(MP3StreamWriter::repair(mixed));
    EXPECT_EQ(test::readFile(mixed), first + faster);
}

// The entry points refuse in different ways: repair throws, mp3FileDuration returns no value, and
// open returns nothing and fills in the error text. A folder is refused like the FIFO.
TEST(MP3StreamWriter, SpecialFilesAreRefusedAtOnce) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("book.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Before, each of these waited for ever for a writer to open the FIFO.
    EXPECT_THROW(MP3StreamWriter::repair(fifo), AudioFileError);
    EXPECT_FALSE(mp3FileDuration(fifo));
    QString error;
    EXPECT_FALSE(Mp3FilePlayer::open(fifo, &error, AudioOutputKind::clockedNull));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_THROW(MP3StreamWriter::repair(folder.path()), AudioFileError);
}

TEST(MP3StreamWriter, WithoutFramesNothingIsWrittenAndFinishFails) {
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("none.mp3"));
    MP3StreamWriter writer(out);
    EXPECT_DOUBLE_EQ(writer.append(QByteArrayLiteral("not an mp3 file at all")), 0.0);
    // The header frame is modelled on the first audio frame, so nothing can be written before one
    // arrives.
    EXPECT_EQ(writer.writtenBytes(), 0);
    try {
        writer.finish();
        ADD_FAILURE() << "finish without audio succeeded";
    } catch (const MP3StreamWriter::WriteError& error) {
        EXPECT_EQ(error.kind(), MP3StreamWriter::WriteError::Kind::noAudio);
        EXPECT_EQ(error.description(), QStringLiteral("no MP3 audio frames to write"));
    }
}

// The output is opened in the constructor, so a bad path shows up before any audio is handed over.
// The message gives only the file name, not the folder.
TEST(MP3StreamWriter, AFolderThatDoesNotExistCannotBeCreatedAndNamesTheFile) {
    QTemporaryDir folder;
    try {
        MP3StreamWriter writer(folder.filePath(QStringLiteral("missing/Book.mp3")));
        ADD_FAILURE() << "created a file in a missing folder";
    } catch (const MP3StreamWriter::WriteError& error) {
        EXPECT_EQ(error.kind(), MP3StreamWriter::WriteError::Kind::cannotCreate);
        EXPECT_EQ(error.description(), QStringLiteral("couldn't create \u201CBook.mp3\u201D"));
    }
}

TEST(MP3StreamWriter, CancelDeletesThePartialFile) {
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("partial.mp3"));
    MP3StreamWriter writer(out);
    // Real frames are needed here, so that there is written data for cancel to remove.
    writer.append(test::lameTone(folder.path(), 22050, 0.5, 440));
    writer.cancel();
    EXPECT_FALSE(QFile::exists(out));
}

// The header frame for each kind of first frame: the smallest that holds the Xing data.
struct TemplateCase {
    const char* name;
    std::array<uint8_t, 4> firstHeader;
    // The index that stands in the upper four bits of the third header byte, not a rate in kbit/s.
    int bitRateIndex;
    int frameLength;
};

// The frame must hold 4 header bytes, the side information and 116 bytes of Xing data (16 for tag,
// flags and two totals, 100 for the table). MPEG-2 mono needs 4 + 9 + 116 = 129. At 24000 Hz index
// 5, 40 kbit/s, gives only 120 bytes, so index 6 with 144 is chosen; at 22050 Hz index 5 gives 130
// and is enough.
TEST(MP3StreamWriter, HeaderFrameTemplates) {
    const TemplateCase cases[] = {
        // MPEG-1, 44100 Hz, joint stereo, 128 kbit/s, no CRC.
        {"MPEG-1 44.1 kHz joint stereo", {0xFF, 0xFB, 0x90, 0x64}, 3, 156},
        {"MPEG-2 24 kHz mono", {0xFF, 0xF3, 0x84, 0xC4}, 6, 144},
        {"MPEG-2 22.05 kHz mono", {0xFF, 0xF3, 0x80, 0xC4}, 5, 130},
        // The same as the first with a CRC: the template has none.
        {"MPEG-1 with CRC", {0xFF, 0xFA, 0x90, 0x64}, 3, 156},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = MP3StreamWriter::xingHeaderTemplate(c.firstHeader);
        // The bit is set when there is no CRC, so a template made from a frame with a CRC has to
        // change it.
        EXPECT_EQ(t[1] & 1, 1);
        EXPECT_EQ(t[2] >> 4, c.bitRateIndex);
        // The sample rate, and below it the channel mode, must match the audio frames, since
        // players take the format from the first frame.
        EXPECT_EQ(t[2] & 0x0C, c.firstHeader[2] & 0x0C);
        EXPECT_EQ(t[3], c.firstHeader[3]);
        const auto frame = MP3FrameScanner::parseHeader(t.data(), 4, 0);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->length, c.frameLength);
    }
    // The scanner's length includes the 2 CRC bytes: 34 with the CRC against 32 in the template.
    // The Xing tag therefore has to be placed by the template's header, not by that of the first
    // audio frame.
    EXPECT_EQ(mp3SideInfoLength({0xFF, 0xFA, 0x90, 0x64}),
              mp3SideInfoLength(MP3StreamWriter::xingHeaderTemplate({0xFF, 0xFA, 0x90, 0x64})) + 2);
}

TEST_F(MP3StreamWriterFiles, TheTableOfContentsPointsAtFramesFromTheFirstAudioFrameOn) {
    const QString out = path(QStringLiteral("toc.mp3"));
    MP3StreamWriter writer(out);
    // A short piece: fewer than 100 frames, so entries repeat.
    writer.append(test::lameTone(folder.path(), 22050, 0.5, 440));
    // Read before finish, yet the offsets already count the header frame, so they can be compared
    // directly with positions in the finished file.
    const QList<qint64> offsets = writer.frameOffsets();
    ASSERT_LT(offsets.size(), 100);
    writer.finish();
    const QByteArray bytes = test::readFile(out);
    const auto header = std::array<uint8_t, 4>{uint8_t(bytes[0]), uint8_t(bytes[1]),
                                               uint8_t(bytes[2]), uint8_t(bytes[3])};
    // The tag sits right behind the side information. The table starts 16 bytes further on, after
    // the tag, the flags and two four-byte totals.
    const int at = 4 + mp3SideInfoLength(header);
    ASSERT_EQ(bytes.mid(at, 4), QByteArrayLiteral("Xing"));
    const qint64 size = bytes.size();
    // Every entry is the position of an audio frame, in 256ths of the file, never going back.
    QSet<int> positions;
    // For example, a frame at offset 1000 in a file of 4000 bytes gives 1000 * 256 / 4000 = 64.
    for (const qint64 offset : offsets) positions.insert(int(offset * 256 / size));
    for (int i = 0; i < 100; ++i) {
        // The cast matters where char is signed: an entry above 127 would otherwise come out
        // negative.
        const int entry = uint8_t(bytes[at + 16 + i]);
        EXPECT_TRUE(positions.contains(entry)) << "entry " << i;
        if (i > 0)
            EXPECT_GE(entry, uint8_t(bytes[at + 16 + i - 1])) << "entry " << i;
    }
    EXPECT_EQ(uint8_t(bytes[at + 16]), int(writer.headerFrameLength() * 256 / size));
    // In a file this short the header frame takes up more than 1/256 of the size, so a first entry
    // of 0 would point at the header instead of the audio.
    EXPECT_GT(uint8_t(bytes[at + 16]), 0);
    EXPECT_EQ(offsets.first(), writer.headerFrameLength());
}

}  // namespace
}  // namespace zeto
