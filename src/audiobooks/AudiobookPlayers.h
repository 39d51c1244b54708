#pragma once
#include <QList>
#include <QObject>
#include <QUuid>
#include <memory>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace zeto {

class AudiobookPlayerWindowController;
class LibraryStore;

// The library's audiobooks open in player windows, each keeping its listening place in its
// library entry: as it plays, when it closes and at the quit. The same book may be open in two
// windows. Main thread.
class AudiobookPlayers : public QObject {
    Q_OBJECT
public:
    enum class Opening {
        // The window shows once the file is read (`opened`).
        started,
        noEntry,
        // The entry is a document without an audiobook.
        notConverted,
        // Its audiobook file is gone.
        fileMissing,
    };

    AudiobookPlayers(LibraryStore& store, AudioOutputKind output, QObject* parent = nullptr);
    ~AudiobookPlayers() override;

    // Opens the entry's audiobook at `rate`, where the listener left it.
    Opening open(const QUuid& id, float rate);
    // Every open player's place into its entry.
    void savePositions();
    QList<AudiobookPlayerWindowController*> players() const;

signals:
    // Just before its window is first shown.
    void opened(AudiobookPlayerWindowController* player);

private:
    void closed(AudiobookPlayerWindowController* controller);

    struct Open {
        QUuid id;
        std::unique_ptr<AudiobookPlayerWindowController> controller;
    };
    LibraryStore& store_;
    AudioOutputKind output_;
    std::vector<Open> players_;
};

}  // namespace zeto
