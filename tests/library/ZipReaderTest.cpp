/*
 * Tests the in-process zip reader against reading through ZipArchive, which is the reference. One
 * test builds a good archive, damages a copy of its bytes in many ways, and reads each entry along
 * both paths; bytes and errors are flattened to one string, so a plain comparison covers both. The
 * other calls the in-process reader directly and checks what it returns, what it refuses by size
 * or name, and what it hands back as nullopt for the fallback to read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <cstring>

#include "library/DocumentFixtures.h"
#include "library/import/ZipArchive.h"
#include "library/import/ZipReader.h"

namespace zeto {
namespace {

using ZipArchive::ZipError;

// A file that cannot be opened gives empty bytes; the size check on the good archive in the damage
// test stops on that.
QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Replaces the whole content, so a shortened archive keeps no tail of the one before. The file is
// closed on return, before a reader opens it.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// What a read of the entry gave: its bytes, or the kind of error.
QByteArray outcome(const std::function<QByteArray()>& read) {
    // The prefixes keep an empty entry apart from a failure, and content that happens to read like
    // an error apart from a real one.
    try {
        return "bytes:" + read();
    } catch (const ZipError& error) {
        // Only the kind is compared, so the two paths may word their messages differently.
        return "error:" + QByteArray::number(int(error.kind));
    } catch (const std::exception& error) {
        return QByteArray("other:") + error.what();
    }
}

// The in-process reader, with unzip for what it leaves (as the Word reader does it).
QByteArray inProcess(const QString& archive, const QString& name, qint64 maxBytes) {
    return outcome([&] {
        std::optional<ZipReader::Archive> opened;
        // A throw from open is not yet a result: opened stays empty and the fallback below
        // decides.
        try {
            opened = ZipReader::Archive::open(archive);
        } catch (...) {
        }
        // Two ways lead on to the fallback: an archive that did not open, and an entry answered
        // with nullopt. A ZipError thrown by readEntry does not; it is outside the try, so it
        // becomes the outcome at once.
        if (opened)
            if (std::optional<QByteArray> bytes = opened->readEntry(name, maxBytes))
                return *bytes;
        const std::optional<ZipArchive::Catalog> listing = ZipArchive::catalog(archive);
        return ZipArchive::readEntry(name, archive, listing ? &*listing : nullptr, maxBytes);
    });
}

// unzip alone, as the Word reader read it before.
QByteArray throughUnzip(const QString& archive, const QString& name, qint64 maxBytes) {
    return outcome([&] {
        std::optional<ZipArchive::Catalog> listing;
        // A catalog that throws is treated like one that is missing: the read goes on with a null
        // listing.
        try {
            listing = ZipArchive::catalog(archive);
        } catch (...) {
        }
        return ZipArchive::readEntry(name, archive, listing ? &*listing : nullptr, maxBytes);
    });
}

// Nearly 22 KB of repeated markup, so it compresses well and lies far above the 1000 and 100 byte
// limits used below. Each call builds the same bytes, so a second call serves as the expected
// value.
QByteArray wordBody() {
    QByteArray body;
    for (int i = 0; i < 400; ++i)
        body += "<w:p><w:r><w:t>paragraph " + QByteArray::number(i) +
                " \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</w:t></w:r></w:p>";
    return "<w:document><w:body>" + body + "</w:body></w:document>";
}

// Incompressible, so zip stores it.
QByteArray noise() {
    // The fixed seed makes each call return the same 3000 bytes, which the second test needs when
    // it compares an entry with a fresh call.
    QRandomGenerator random(7);
    QByteArray bytes(3000, 0);
    for (char& c : bytes) c = char(random.bounded(256));
    return bytes;
}

// The last name is put in no archive, so each damaged file is also asked for an entry that is
// absent. Of the others, the title entry alone fits in 1000 bytes.
const QStringList names = {QStringLiteral("word/document.xml"), QStringLiteral("docProps/core.xml"),
                           QStringLiteral("media/noise.bin"), QStringLiteral("word/missing.xml")};

// One row of the damage table: a label for the failure message and a change made in place to a
// fresh copy of the good archive.
struct Damage {
    const char* what;
    std::function<void(QByteArray&)> apply;
};

// Writes the value in the machine's own byte order, which matches zip's fields on a little-endian
// host. An offset outside the bytes changes nothing, and memcpy is used because the fields need
// not be aligned.
void put32(QByteArray& bytes, qsizetype at, quint32 value) {
    if (at >= 0 && at + 4 <= bytes.size())
        std::memcpy(bytes.data() + at, &value, 4);
}
void put16(QByteArray& bytes, qsizetype at, quint16 value) {
    if (at >= 0 && at + 2 <= bytes.size())
        std::memcpy(bytes.data() + at, &value, 2);
}

// Every damaged archive reads as unzip read it: the same bytes, or the same refusal. The table
// names the fields a hostile archive lies in; the seeded rest changes bytes anywhere.
TEST(ZipReader, ADamagedArchiveReadsAsUnzipReadsIt) {
    const QString folder = test::scratchFolder(QStringLiteral("zip-damage"));
    const QString good = test::makeZip(folder + QStringLiteral("/good.docx"),
                                       {{QStringLiteral("word/document.xml"), wordBody()},
                                        {QStringLiteral("docProps/core.xml"),
                                         "<cp:coreProperties><dc:title>T</dc:title>"
                                         "</cp:coreProperties>"},
                                        {QStringLiteral("media/noise.bin"), noise()}});
    const QByteArray original = readAll(good);
    // Rows below write to fixed places such as bytes 30 and 200, so the archive must be long
    // enough for them.
    ASSERT_GT(original.size(), 1000);
    // The first directory record, and below it the end record, which is searched from the back
    // because it closes the archive. Table offsets are counted from these two.
    const qsizetype central = original.indexOf("PK\x01\x02");
    const qsizetype end = original.lastIndexOf("PK\x05\x06");
    ASSERT_GT(central, 0);
    ASSERT_GT(end, central);
    // Starting at 4 skips the signature of the first local header at byte 0, so this finds the
    // second entry's.
    const qsizetype secondLocal = original.indexOf("PK\x03\x04", 4);

    // Offsets added to end fall in the end record, those added to central in the first directory
    // record, and bare small ones in the first local header. The lambdas hold end, central and
    // secondLocal by reference, so the table must not outlive this test.
    QList<Damage> table = {
        {"intact", [](QByteArray&) {}},
        {"no end record", [&](QByteArray& b) { b.truncate(end); }},
        {"cut in the directory", [&](QByteArray& b) { b.truncate((central + end) / 2); }},
        {"cut in the first entry's data", [&](QByteArray& b) { b.truncate(secondLocal - 5); }},
        {"cut to a few bytes", [](QByteArray& b) { b.truncate(30); }},
        {"directory offset moved",
         [&](QByteArray& b) { put32(b, end + 16, quint32(central + 1)); }},
        {"directory size wrong", [&](QByteArray& b) { put32(b, end + 12, 10); }},
        {"entry count too high",
         [&](QByteArray& b) {
             // The end record holds the count twice, for this disk and in total. Both are changed
             // alike, so the lie is in the number and not in a mismatch; 9 is more than the three
             // entries put in.
             put16(b, end + 8, 9);
             put16(b, end + 10, 9);
         }},
        {"entry count too low",
         [&](QByteArray& b) {
             put16(b, end + 8, 1);
             put16(b, end + 10, 1);
         }},
        {"second disk", [&](QByteArray& b) { put16(b, end + 4, 1); }},
        {"zip64 sizes", [&](QByteArray& b) { put32(b, end + 16, 0xFFFFFFFF); }},
        {"listed size far too small (expands past it)",
         [&](QByteArray& b) { put32(b, central + 24, 10); }},
        {"listed size larger than the data",
         [&](QByteArray& b) { put32(b, central + 24, 900000); }},
        {"listed size past the limit", [&](QByteArray& b) { put32(b, central + 24, 0xFFFFFFF0); }},
        {"compressed size too small", [&](QByteArray& b) { put32(b, central + 20, 20); }},
        {"compressed size past the file", [&](QByteArray& b) { put32(b, central + 20, 5000000); }},
        {"checksum wrong", [&](QByteArray& b) { put32(b, central + 16, 12345); }},
        {"encrypted",
         [&](QByteArray& b) {
             // Bit 0 of the flags marks an entry as encrypted. It is set in the directory and in
             // the local header so that the two agree, while the data stays as it was.
             put16(b, central + 8, 1);
             put16(b, 6, 1);
         }},
        {"unknown method",
         [&](QByteArray& b) {
             // Set in both headers, so the readers meet the method itself and not a disagreement
             // between the two.
             put16(b, central + 10, 99);
             put16(b, 8, 99);
         }},
        {"stored, said deflated",
         [&](QByteArray& b) {
             put16(b, central + 10, 0);
             put16(b, 8, 0);
         }},
        {"local header gone", [](QByteArray& b) { put32(b, 0, 0x11111111); }},
        {"local header offset wrong", [&](QByteArray& b) { put32(b, central + 42, 7); }},
        {"local header offset into the directory",
         [&](QByteArray& b) { put32(b, central + 42, quint32(central)); }},
        {"local name differs", [](QByteArray& b) { b[30] = 'W'; }},
        {"local sizes differ", [](QByteArray& b) { put32(b, 22, 77); }},
        {"data flipped", [](QByteArray& b) { b[200] = char(b[200] ^ 0x55); }},
        {"garbage before the archive", [](QByteArray& b) { b.prepend("MZ garbage of a stub"); }},
        {"garbage after the archive", [](QByteArray& b) { b.append("trailing"); }},
        {"two entries of one name",
         [&](QByteArray& b) {
             // The noise entry renamed in the directory and its local header to the title's name.
             const qsizetype at = b.indexOf("media/noise.bin", central);
             const qsizetype local = b.indexOf("media/noise.bin");
             if (at > 0 && local > 0) {
                 b.replace(at, 15, "docProps/core.x");
                 b.replace(local, 15, "docProps/core.x");
             }
         }},
    };
    // The fixed seed makes the same hundred rows on each run, so a row number from a failure still
    // points to the same edits.
    QRandomGenerator random(39);
    for (int i = 0; i < 100; ++i) {
        const int changes = 1 + int(random.bounded(3));
        QList<std::pair<qsizetype, char>> edits;
        for (int c = 0; c < changes; ++c) {
            // Most of them in the headers and the directory, where a lie does harm.
            const qsizetype at =
                random.bounded(4) == 0
                    ? qsizetype(random.bounded(quint32(original.size())))
                    : central + qsizetype(random.bounded(quint32(original.size() - central)));
            // Positions lie inside the original and the edits keep its length, so the lambda can
            // index without a check. The new value may equal the old one, which leaves that byte
            // as it was.
            edits.append({at, char(random.bounded(256))});
        }
        // Every fifth row also changes one of the first 40 bytes, which hold the first local
        // header and the start of its name. The choice above seldom reaches them.
        if (i % 5 == 0)
            edits.append({qsizetype(random.bounded(40)), char(random.bounded(256))});
        // The edits are captured by value because the list ends with this round, long before the
        // row is applied.
        table.append({"seeded", [edits](QByteArray& b) {
                          for (const auto& [at, value] : edits) b[at] = value;
                      }});
    }

    const QString damaged = folder + QStringLiteral("/damaged.docx");
    int index = 0;
    for (const Damage& damage : table) {
        // Each row starts from the good bytes, so damages do not add up from row to row.
        QByteArray bytes = original;
        damage.apply(bytes);
        writeAll(damaged, bytes);
        // Four names under two limits make eight comparisons a row. The small limit brings the
        // size refusal together with the damage.
        for (const QString& name : names)
            for (const qint64 maxBytes : {ZipArchive::entrySizeLimit, qint64(1000)}) {
                EXPECT_EQ(inProcess(damaged, name, maxBytes), throughUnzip(damaged, name, maxBytes))
                    << damage.what << " #" << index << ", " << qPrintable(name) << ", at most "
                    << maxBytes;
            }
        // The seeded rows share one label, so this number is what tells them apart in a failure
        // message.
        ++index;
    }
}

// The entries of a plain archive are read here, with unzip's limits: what is larger than allowed
// by its listing is refused before it is expanded, and what expands past its listing is cut off.
TEST(ZipReader, APlainArchiveIsReadHereWithinItsLimits) {
    const QString folder = test::scratchFolder(QStringLiteral("zip-here"));
    const QString zip = test::makeZip(folder + QStringLiteral("/plain.docx"),
                                      {{QStringLiteral("word/document.xml"), wordBody()},
                                       {QStringLiteral("media/noise.bin"), noise()},
                                       {QStringLiteral("empty.xml"), QByteArray()}});
    std::optional<ZipReader::Archive> archive = ZipReader::Archive::open(zip);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->readEntry(QStringLiteral("word/document.xml")), wordBody());
    EXPECT_EQ(archive->readEntry(QStringLiteral("media/noise.bin")), noise());
    // The result is an optional, so this passes only if it holds a value: an empty entry must come
    // back as empty bytes, not as nullopt.
    EXPECT_EQ(archive->readEntry(QStringLiteral("empty.xml")), QByteArray());
    // Gives the kind of ZipError thrown, or an empty optional when nothing is thrown, be it for
    // bytes or for nullopt. It holds archive by reference, so after each reopening below it asks
    // the new archive, which must be checked first.
    const auto refusal = [&](const QString& name, qint64 maxBytes) {
        try {
            archive->readEntry(name, maxBytes);
        } catch (const ZipError& error) {
            return std::optional<ZipError::Kind>(error.kind);
        }
        return std::optional<ZipError::Kind>();
    };
    EXPECT_EQ(refusal(QStringLiteral("word/document.xml"), 100), ZipError::Kind::entryTooLarge);
    EXPECT_EQ(refusal(QStringLiteral("media/noise.bin"), 100), ZipError::Kind::entryTooLarge);
    // Names are matched by case. The entry of the other spelling is over 100 bytes, so a match
    // that ignored case would show as entryTooLarge.
    EXPECT_EQ(refusal(QStringLiteral("Word/Document.xml"), 100), ZipError::Kind::entryNotFound);
    // Names unzip shows in its own way are left to it.
    EXPECT_EQ(archive->readEntry(QStringLiteral("word/docu\nment.xml")), std::nullopt);
    EXPECT_EQ(archive->readEntry(QStringLiteral(u"word/d\u00F6cument.xml")), std::nullopt);

    // A bomb: 300 MiB of one byte in a few hundred kilobytes, listed as what it is or as less.
    const QString bomb =
        test::makeZip(folder + QStringLiteral("/bomb.docx"),
                      {{QStringLiteral("word/document.xml"), QByteArray(300 << 20, 'a')}});
    archive = ZipReader::Archive::open(bomb);
    ASSERT_TRUE(archive);
    // The true size, 314572800 bytes, is listed, so the limit can refuse the entry from the
    // directory alone.
    EXPECT_EQ(refusal(QStringLiteral("word/document.xml"), ZipArchive::entrySizeLimit),
              ZipError::Kind::entryTooLarge);
    QByteArray bytes = readAll(bomb);
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    const qsizetype local = 0;
    // These are the uncompressed size fields of the directory record and of the local header at
    // byte 0. Both now say 1000, so the headers agree and the listed size passes the limit.
    for (const qsizetype at : {central + 24, local + 22}) put32(bytes, at, 1000);
    writeAll(bomb, bytes);
    archive = ZipReader::Archive::open(bomb);
    ASSERT_TRUE(archive);
    // The same refusal must now come from the expansion itself, once the data runs past the 1000
    // bytes listed.
    EXPECT_EQ(refusal(QStringLiteral("word/document.xml"), ZipArchive::entrySizeLimit),
              ZipError::Kind::entryTooLarge);

    // Encrypted entries are unzip's (which refuses them without a terminal to ask on).
    const QString secret = folder + QStringLiteral("/secret.docx");
    // zip adds to an archive that already exists, so one left by an earlier run has to go first.
    QFile::remove(secret);
    writeAll(folder + QStringLiteral("/secret.xml"), wordBody());
    QProcess zipper;
    // Run from the folder, zip finds secret.xml by its bare name and stores it without a path,
    // which is the name asked for below.
    zipper.setWorkingDirectory(folder);
    zipper.start(QStringLiteral("/usr/bin/zip"),
                 {QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("pw"), secret,
                  QStringLiteral("secret.xml")});
    // False if zip cannot be started or needs more than a minute. If it ran but wrote no archive,
    // the check after open stops the test.
    ASSERT_TRUE(zipper.waitForFinished(60000));
    archive = ZipReader::Archive::open(secret);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->readEntry(QStringLiteral("secret.xml")), std::nullopt);
    // Along the whole path, the nullopt above leads to the fallback, whose refusal arrives as
    // entryNotFound although the entry is listed.
    EXPECT_EQ(inProcess(secret, QStringLiteral("secret.xml"), ZipArchive::entrySizeLimit),
              "error:" + QByteArray::number(int(ZipError::Kind::entryNotFound)));
}

}  // namespace
}  // namespace zeto
