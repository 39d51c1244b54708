#pragma once
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace zeto {

class LibraryStore;

// What a document read starts from.
struct DocumentReadRequest {
    QString title;
    QStringList sections;
    // The library entry whose place the read keeps.
    QUuid entry;
    int section = 0;
    // UTF-16 units into `section`.
    int offset = 0;
    // The document changed since its place was kept: the read starts over, and says so.
    bool changed = false;
    // On through the sections after the first.
    bool continuous = false;
};

// One document read after another, as the library sees them: the entry that keeps the place
// reached and is marked finished at the end, the notice of where a read resumed, each further
// section's toast, and how many sections a continuous read advanced through. Main thread.
class DocumentReadFlow {
public:
    struct Notice {
        QString text;
        double seconds = 0;
    };

    explicit DocumentReadFlow(LibraryStore& store);

    // A document read begins (after `end` of the one before); what it resumed from is told as
    // its first section starts.
    void begin(const DocumentReadRequest& request);
    // A section's speech begins (`number` counts from 1): the toast to show, if any.
    std::optional<Notice> sectionStarted(int number, int count, const QString& title);
    // The place reached was kept: false when there was no document read to keep it for.
    bool progressed(int section, int offset);
    // The read reached the document's end: false when there was no document read to mark.
    bool finished();
    // The continuous read is over (the next read, the quit, its end): the sections it advanced
    // through, counted afresh from here.
    int end();

    // The document being read, until a read of something else begins.
    const std::optional<QString>& documentTitle() const { return title_; }
    void forgetDocument() { title_.reset(); }
    const std::optional<QUuid>& entry() const { return entry_; }

private:
    LibraryStore& store_;
    std::optional<QUuid> entry_;
    std::optional<QString> title_;
    std::optional<QString> resumeNotice_;
    std::optional<int> lastSection_;
    int advances_ = 0;
};

}  // namespace zeto
