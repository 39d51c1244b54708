/*
 * Opens library entries as audiobook windows and keeps the listening places in the store. open()
 * checks the entry, has the controller prepare the file in the background and, once it is ready,
 * connects its callbacks, adds it to the list and shows it. From then on the controller's reports
 * go to the store, and its onClosed takes it off the list.
 */
#include "audiobooks/AudiobookPlayers.h"

#include <QFileInfo>
#include <QImage>
#include <QPointer>

#include "audiobooks/AudiobookPlayerWindowController.h"
#include "library/DocumentCovers.h"
#include "library/LibraryStore.h"

namespace zeto {

AudiobookPlayers::AudiobookPlayers(LibraryStore& store, AudioOutputKind output, QObject* parent)
    : QObject(parent), store_(store), output_(output) {}

// Defined here, where the controller is a complete type; the header only declares it, and the
// unique_ptrs need the full type to delete it.
AudiobookPlayers::~AudiobookPlayers() = default;

AudiobookPlayers::Opening AudiobookPlayers::open(const QUuid& id, float rate) {
    const std::optional<LibraryEntry> entry = store_.entry(id);
    if (!entry)
        return Opening::noEntry;
    if (!entry->audiobookPath)
        return Opening::notConverted;
    if (!QFileInfo::exists(*entry->audiobookPath))
        return Opening::fileMissing;
    QImage cover;
    if (entry->coverPath)
        cover.load(*entry->coverPath);
    // Covers both an entry without a cover path and an image that failed to load.
    if (cover.isNull())
        cover = drawnCoverImage(entry->title);
    QPointer<AudiobookPlayers> self(this);
    // The header repair and the frame index read the whole file: off the main thread.
    AudiobookPlayerWindowController::openInBackground(
        entry->title, cover, *entry->audiobookPath, rate, entry->audiobookPosition.value_or(0),
        this,
        [self, id](std::unique_ptr<AudiobookPlayerWindowController> controller) {
            if (!self || !controller)
                return;
            AudiobookPlayerWindowController* opened = controller.get();
            opened->onPositionChanged = [self, id](double seconds) {
                if (self)
                    self->store_.setAudiobookPosition(id, seconds);
            };
            QPointer<AudiobookPlayerWindowController> weak(opened);
            opened->onClosed = [self, weak] {
                if (self && weak)
                    self->closed(weak);
            };
            // Listed before the signal and the first show, so a slot on `opened` already finds it
            // in players(). `opened` stays valid, since moving the unique_ptr doesn't move the
            // controller.
            self->players_.push_back({id, std::move(controller)});
            emit self->opened(opened);
            opened->present();
        },
        output_);
    return Opening::started;
}

// Matches by pointer, because two windows on the same book share one id.
void AudiobookPlayers::closed(AudiobookPlayerWindowController* controller) {
    for (auto it = players_.begin(); it != players_.end(); ++it) {
        if (it->controller.get() != controller)
            continue;
        // Its own close handler is still on the stack.
        it->controller.release()->deleteLater();
        // release() has left this entry's pointer null, so erasing deletes nothing. `it` is
        // invalid afterwards, hence the immediate return.
        players_.erase(it);
        return;
    }
}

QList<AudiobookPlayerWindowController*> AudiobookPlayers::players() const {
    QList<AudiobookPlayerWindowController*> players;
    for (const Open& open : players_) players.append(open.controller.get());
    return players;
}

// A window whose file couldn't be opened has no player and is passed over, which leaves its stored
// place as it was.
void AudiobookPlayers::savePositions() {
    for (const Open& open : players_)
        if (Mp3FilePlayer* player = open.controller->player())
            store_.setAudiobookPosition(open.id, player->currentTime());
}

}  // namespace zeto
