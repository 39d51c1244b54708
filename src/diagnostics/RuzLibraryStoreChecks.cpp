/*
 * Drives the saved reading library through throwaway JSON files: first the list itself, with its
 * caps, stars and audiobooks, then the way a stored position becomes a resume point. Each function
 * works in its own randomly named folder and removes it at the end. The calls form a sequence in
 * which later checks depend on the state left by earlier ones. To see what reached the disk, a
 * second store is opened on the same file. The document paths under /tmp are only strings in the
 * entries; nothing here creates those files.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include "diagnostics/RuzSelfTest.h"
#include "library/LibraryStore.h"
#include "platform/paths/AppPaths.h"

namespace zeto::RuzSelfTest {

namespace {

using RuzSelfTest::check;

// The prefix is joined straight onto temporaryFolder(), so any separator has to come from that
// function. The random suffix keeps runs from seeing each other's files.
QString folderFor(const QString& prefix) {
    const QString folder =
        paths::temporaryFolder() + prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    return folder;
}

// WriteOnly replaces existing content, and the file is flushed and closed when the function
// returns, so a store can load it right afterwards.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

ImportedDocument titled(const QString& title, const QStringList& sections) {
    return ImportedDocument(title, sections);
}

// The place a new document opens at: first section, offset 0, and no claim that an earlier place
// was lost.
const LibraryStore::ResumePoint start{0, 0, false};

}  // namespace

// The document passed in must have exactly three sections: the clamping check sends section 900
// and expects index 2, the last one.
void runLibraryStoreChecks(const ImportedDocument& document) {
    const QString folder = folderFor(QStringLiteral("zetoreader-library-"));
    // Stores given the same name share a file, which is how reloads are tested; different names
    // keep the groups apart.
    const auto file = [&](const char* name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };

    check(QStringLiteral("an absent library file loads empty"),
          LibraryStore(file("absent.json")).entries.isEmpty());

    // Starts like a JSON object but doesn't parse, so the store has to cope with damaged content
    // and not just with an absent file.
    writeText(file("corrupt.json"), "{ this is not the library }");
    LibraryStore s(file("corrupt.json"));
    check(QStringLiteral("a corrupt library file loads empty"), s.entries.isEmpty());
    const QString book = QStringLiteral("/tmp/zetoreader-book.pdf");
    // This is a copy, so its id and path stay usable for comparison while the store's own row
    // changes.
    const LibraryEntry e = s.recordOpen(document, book, start);
    s.updatePosition(e.id, 2, 4);
    {
        // Loaded from disk while the first store is still alive, so these checks see only what
        // recordOpen and updatePosition have already written.
        const LibraryStore r(file("corrupt.json"));
        check(QStringLiteral("a corrupt file is replaced, not appended to"), r.entries.size() == 1);
        // The emptiness test comes first in this and the next check, so a failed load gives a
        // failed check instead of an out-of-range index.
        check(QStringLiteral("the position survives the round trip to disk"),
              !r.entries.isEmpty() && r.entries[0].sectionIndex == 2 &&
                  r.entries[0].characterOffset == 4);
        check(QStringLiteral("the same file keeps one identity across launches"),
              !r.entries.isEmpty() && r.entries[0].id == e.id && r.entries[0].path == book);
    }
    s.updatePosition(e.id, 900, std::nullopt);
    check(QStringLiteral("progress is clamped to the fingerprinted section count"),
          !s.entries.isEmpty() && s.entries[0].sectionIndex == 2);
    // The same document and path are recorded a second time; the existing row must be reused and
    // not joined by a twin.
    s.recordOpen(document, book, start);
    check(QStringLiteral("re-opening the same file doesn't duplicate it"), s.entries.size() == 1);

    LibraryStore c(file("capped.json"));
    // Title, text and path differ for each document, so none can be taken for a re-opening. Of the
    // 25 recorded, 20 may stay, with Doc 24, the last one opened, in front.
    for (int i = 0; i < 25; ++i)
        c.recordOpen(titled(QStringLiteral("Doc %1").arg(i), {QStringLiteral("section %1").arg(i)}),
                     QStringLiteral("/tmp/zetoreader-doc-%1.pdf").arg(i), start);
    check(QStringLiteral("the list is capped"), c.entries.size() == 20);
    check(QStringLiteral("newest first"),
          !c.entries.isEmpty() && c.entries[0].title == QLatin1String("Doc 24"));
    check(QStringLiteral("the cap survives a reload"),
          LibraryStore(file("capped.json")).entries.size() == 20);
    c.clearList();
    check(QStringLiteral("clearing empties both the list and the file"),
          c.entries.isEmpty() && LibraryStore(file("capped.json")).entries.isEmpty());
    // Holds because the book's path was only ever recorded, never written; a real file at that
    // path would make the check fail.
    check(QStringLiteral("a missing file reads as unreachable"), !exists(e.path));

    LibraryStore l(file("library-rows.json"));
    // The starred and converted rows are recorded before the 25 fillers, so they are the oldest
    // and would be the first to go if the cap treated them as plain history.
    const LibraryEntry starred = l.recordOpen(
        titled(QStringLiteral("Starred"),
               {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}),
        QStringLiteral("/tmp/zetoreader-starred.pdf"), start);
    l.toggleStar(starred.id);
    l.updatePosition(starred.id, 2, 3);
    const LibraryEntry converted = l.recordOpen(
        titled(QStringLiteral("Converted"), {QStringLiteral("one"), QStringLiteral("two")}),
        QStringLiteral("/tmp/zetoreader-converted.pdf"), start);
    l.setAudiobook(converted.id, QStringLiteral("/tmp/zetoreader-converted.mp3"));
    l.setAudiobookPosition(converted.id, 42.0);
    for (int i = 0; i < 25; ++i)
        l.recordOpen(
            titled(QStringLiteral("Filler %1").arg(i), {QStringLiteral("section %1").arg(i)}),
            QStringLiteral("/tmp/zetoreader-filler-%1.pdf").arg(i), start);
    check(QStringLiteral("a starred row survives past the history cap"),
          l.entry(starred.id).has_value());
    check(QStringLiteral("a converted row survives past the history cap"),
          l.entry(converted.id).has_value());
    // The cap applies to plain history alone: 20 of the 25 fillers plus the starred and the
    // converted row make 22.
    check(QStringLiteral("history around them is still capped at maxEntries"),
          l.entries.size() == 22);
    // Comparing sets ignores the order of the shelf but still catches a filler that slips in or an
    // earned row that is missing.
    QSet<QUuid> shelf;
    for (const LibraryEntry& row : l.shelfEntries()) shelf.insert(row.id);
    check(QStringLiteral("the Library window's list is exactly the two earned rows"),
          shelf == QSet<QUuid>{starred.id, converted.id});
    // Marked finished just before the clearing, so that the check on the finished flag below has
    // something to see removed.
    l.markFinished(converted.id);
    l.clearList();
    // Both are looked up again after clearing and may be empty, hence the test of the optional
    // before each use of its fields.
    const auto s2 = l.entry(starred.id);
    const auto c2 = l.entry(converted.id);
    check(QStringLiteral("Clear List keeps the starred row, star and all"), s2 && s2->isStarred);
    // The row stood at section 2, offset 3; clearing must bring it back to section 0 with no
    // offset at all, not merely an offset of 0.
    check(QStringLiteral(u"…but forgets its reading position"),
          s2 && s2->sectionIndex == 0 && !s2->characterOffset);
    check(QStringLiteral("Clear List keeps the converted row's audiobook"),
          c2 && c2->audiobookPath == QStringLiteral("/tmp/zetoreader-converted.mp3"));
    check(QStringLiteral(u"…but forgets the audiobook position"), !c2 || !c2->audiobookPosition);
    check(QStringLiteral(u"…and no longer reads as finished"), c2 && !c2->isFinished);
    check(QStringLiteral("Clear List drops every history row"), l.entries.size() == 2);
    check(QStringLiteral("what's kept survives a reload"),
          LibraryStore(file("library-rows.json")).entries.size() == 2);

    // Only the existence of this file is tested, so its content doesn't matter.
    writeText(file("playable.mp3"), "not really audio");
    const DocumentFingerprint fingerprint = DocumentFingerprint::of(document.sections());
    // Builds a row by hand, without a store, so that the source path and the audiobook path can be
    // set independently of each other.
    const auto row = [&](const QString& title, const QString& path, const QString& audiobook) {
        LibraryEntry entry;
        entry.id = QUuid::createUuid();
        entry.title = title;
        entry.path = path;
        entry.fingerprint = fingerprint;
        entry.lastOpened = QDateTime::currentDateTimeUtc();
        entry.audiobookPath = audiobook;
        return entry;
    };
    const auto uuidText = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    const LibraryEntry m =
        row(QStringLiteral("Moved source"),
            QStringLiteral("/tmp/zetoreader-moved-") + uuidText() + ".pdf", file("playable.mp3"));
    // The source is absent while the audiobook is on disk. The audiobook path can be dereferenced
    // because the helper has always set it.
    check(QStringLiteral("a moved source doesn't make its audiobook unplayable"),
          !exists(m.path) && exists(*m.audiobookPath));
    const LibraryEntry g = row(QStringLiteral("Fully gone"),
                               QStringLiteral("/tmp/zetoreader-gone-") + uuidText() + ".pdf",
                               QStringLiteral("/tmp/zetoreader-gone-") + uuidText() + ".mp3");
    check(QStringLiteral("a row with neither the source nor the audiobook on disk is not playable"),
          !exists(g.path) && !exists(*g.audiobookPath));
    QDir(folder).removeRecursively();
}

// Follows one document through stopping, finishing, reading on and re-opening, so each check
// relies on the state left by the one before. The document needs at least two sections, as the
// position is set to section 1.
void runLibraryResumeChecks(const ImportedDocument& document) {
    const QString folder = folderFor(QStringLiteral("zetoreader-resume-"));
    const QString path = QStringLiteral("/tmp/zetoreader-resume-book.pdf");
    LibraryStore t(folder + QStringLiteral("/library.json"));
    const LibraryEntry e = t.recordOpen(document, path, start);
    t.updatePosition(e.id, 1, 7);
    // Looks the row up afresh on each call, so the result reflects the latest update and not the
    // state at the time the lambda was made.
    const auto resume = [&] {
        return LibraryStore::resumePoint(t.entry(e.id), document.sections());
    };
    check(QStringLiteral("a stopped read resumes at its section and offset"),
          resume() == LibraryStore::ResumePoint{1, 7, false});
    t.markFinished(e.id);
    const auto finished = t.entry(e.id);
    // An absent offset and an offset of 0 both count as the beginning here, which value_or(0)
    // folds together.
    check(QStringLiteral("finishing stores no position to come back to"),
          finished && finished->isFinished && finished->sectionIndex == 0 &&
              finished->characterOffset.value_or(0) == 0);
    check(QStringLiteral("a finished document starts over on the next open"),
          resume() == LibraryStore::ResumePoint{0, 0, false});
    check(QStringLiteral(u"…and doesn't claim it lost the reader's place"), !resume().restarted);
    {
        const auto reloaded = LibraryStore(folder + QStringLiteral("/library.json")).entry(e.id);
        check(QStringLiteral("finished survives the round trip to disk"),
              reloaded && reloaded->isFinished);
    }
    // A new position is what clears the finished flag; no separate call is needed.
    t.updatePosition(e.id, 1, 3);
    check(QStringLiteral("progress un-finishes the row"),
          t.entry(e.id) && !t.entry(e.id)->isFinished);
    t.markFinished(e.id);
    t.recordOpen(document, path, start);
    // Looked up by path this time, the way a re-opened file is matched to its row. Recording the
    // opening alone must not clear the flag.
    const auto reopened = t.entry(path);
    check(QStringLiteral("re-opening a finished document leaves it finished until it's read"),
          reopened && reopened->isFinished);
    // Even section 0, offset 0 counts as reading, although it equals the position a finished row
    // already has.
    t.updatePosition(e.id, 0, 0);
    check(QStringLiteral(u"…and the first position of the new read clears it"),
          t.entry(e.id) && !t.entry(e.id)->isFinished);

    // The row is written by hand without a finished flag or audiobook fields, so the loader has to
    // fill in defaults for what is absent instead of rejecting the row.
    const QString legacy = folder + QStringLiteral("/legacy.json");
    writeText(legacy, QStringLiteral("[{\"id\":\"%1\",\"title\":\"Old\",\"path\":\"/tmp/"
                                     "zetoreader-old.pdf\",\"fingerprint\":{\"sectionCount\":3,"
                                     "\"textHash\":\"abc\"},\"sectionIndex\":2,\"characterOffset\":"
                                     "4,\"lastOpened\":760000000}]")
                          .arg(uuidText(QUuid::createUuid()))
                          .toUtf8());
    const LibraryStore old(legacy);
    check(QStringLiteral("a library file from before completion tracking still loads"),
          old.entries.size() == 1 && old.entries[0].sectionIndex == 2);
    check(QStringLiteral(u"…and its rows read as not finished"),
          !old.entries.isEmpty() && !old.entries[0].isFinished);
    QDir(folder).removeRecursively();
}

}  // namespace zeto::RuzSelfTest
