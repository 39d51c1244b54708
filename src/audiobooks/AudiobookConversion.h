#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "audiobooks/AudiobookChapter.h"
#include "audiobooks/AudiobookRendering.h"
#include "foundation/AppSettings.h"
#include "foundation/TTSEngineKind.h"
#include "platform/http/CancelFlag.h"

namespace zeto {

class LibraryShelf;
class LibraryStore;
class OfflineAudioRendering;

// A library document turned into one MP3 audiobook with chapters, one at a time. The cover and
// the speech are made off the main thread; meanwhile the library shelf shows the book as pending
// with its progress. A finished book gets its chapter file and is attached, with its cover, to
// the document's library entry. Main thread.
class AudiobookConversion : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString title;
        QStringList sections;
        std::optional<QList<int>> chapterStartSections;
        // The document's file: its cover, and the library entry the book is attached to.
        QString sourcePath;
        QString destination;
        AppSettings settings;
        TTSEngineKind engineKind = TTSEngineKind::onDevice;
        // None: the on-device voices speak.
        std::shared_ptr<OfflineAudioRendering> engine;
    };

    // Run on a worker thread; the defaults are renderAudiobook and documentCoverImage.
    using Render = std::function<QList<AudiobookChapter>(
        const Request& request, const AudioProgress& progress, const CancelFlag& cancel)>;
    using DrawCover = std::function<QImage(const QString& documentPath, const QString& title)>;

    // `coversFolder` receives the finished book's cover file.
    AudiobookConversion(LibraryStore& store, std::function<LibraryShelf&()> shelf,
                        QString coversFolder, QObject* parent = nullptr);
    AudiobookConversion(LibraryStore& store, std::function<LibraryShelf&()> shelf,
                        QString coversFolder, Render render, DrawCover drawCover,
                        QObject* parent = nullptr);

    // From start until its thread has ended, also after a cancel.
    bool isRunning() const { return running_; }
    // False, and nothing starts, while another conversion is running.
    bool start(Request request);
    // The conversion under way stops at its next step and takes its partial file away; its
    // pending book leaves the shelf, and no signal follows.
    void cancel();

signals:
    // At each whole percent of the speech.
    void progress(double fraction);
    // The book is attached to `entry`: its library rows are saved.
    void finished(const QUuid& entry, const QString& destination, TTSEngineKind engineKind,
                  qint64 characters);
    // Nothing was kept; the shelf no longer shows the pending book.
    void failed(const QString& message);

private:
    struct Outcome;
    void conclude(const Request& request, const Outcome& outcome, const QUuid& pending);

    LibraryStore& store_;
    std::function<LibraryShelf&()> shelf_;
    QString coversFolder_;
    Render render_;
    DrawCover drawCover_;
    bool running_ = false;
    CancelFlag cancel_;
};

}  // namespace zeto
