#pragma once
#include "audiobooks/AudiobookChapter.h"
#include "foundation/AppSettings.h"
#include "platform/http/CancelFlag.h"
#include "speech/OfflineAudioRendering.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zeto {

using AudioProgress = std::function<void(double fraction)>;

// Renders a document's sections into one MP3 audiobook and returns its chapters; runs as an
// asynchronous task (runAudioTask) and looks at `cancel` before every section. Blank sections
// are left out. Without an engine the sections are spoken by the on-device voices, by speech
// workers side by side when this executable can start them (SectionSpeech), and encoded side by
// side; the book is the same either way. Any failure or cancellation deletes the
// partial audiobook and every temporary file. Throws RenderError, EncodeError, WriteError,
// AudioFileError, CancellationError or the engine's errors.
QList<AudiobookChapter> renderAudiobook(const QStringList& sections,
                                        const std::optional<QList<int>>& chapterStartSections,
                                        const AppSettings& settings, OfflineAudioRendering* engine,
                                        const QString& destination, const AudioProgress& progress,
                                        const CancelFlag& cancel = CancelFlag());

// How many sections a conversion encodes at once beside the one being spoken.
int audiobookEncoderCount();

// One section with the on-device voices into an MP3 file.
void renderOnDeviceChapter(const QString& text, const AppSettings& settings,
                           const QString& chapterPath, const CancelFlag& cancel = CancelFlag());
// One section with a cloud engine, in chunks of at most 1200 characters, into an MP3 file.
void renderCloudChapter(const QString& text, const AppSettings& settings,
                        OfflineAudioRendering& engine, const QString& chapterPath,
                        const CancelFlag& cancel = CancelFlag());
// A short text with the on-device voices into one MP3 file.
void renderTextToMP3(const QString& text, const AppSettings& settings, const QString& destination,
                     const AudioProgress& progress = {}, const CancelFlag& cancel = CancelFlag());

// A new temporary file name: "zetoreader-" + purpose + "-" + UUID + extension, in the process's
// private temporary folder.
QString temporaryAudioPath(const QString& purpose, const QString& extension);
// Removes a file, ignoring any error.
void removeTemporaryFile(const QString& path);

}  // namespace zeto
