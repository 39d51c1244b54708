// Turning a library document into one MP3 audiobook with chapters: the voice and the cost
// confirmation of a cloud voice (ExportVoiceChoice), and the file in the application's audiobook
// folder. The conversion itself runs in AudiobookConversion; how it ended is told from here.
#include <QDir>
#include <QFileInfo>

#include "app/AppCoordinator.h"
#include "app/ExportVoiceChoice.h"
#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudiobookConversion.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "player/StatusHUD.h"
#include "speech/ProxyTTSEngine.h"
#include "speech/TTSEngineFactory.h"
#include "telemetry/TelemetryEventProperties.h"

namespace zeto {

// Builds a conversion request from a document's sections and hands it to conversion_, once there
// is text, a chosen engine and either a confirmed cost or a local encoder. The result comes back
// through the signals connected in wireAudiobookConversion. The function declared here is defined
// in AppCoordinatorAudiobooks.cpp, so the two signatures must change together or linking fails.
QString suggestedAudioFileName(const QString& title);

// Creates the folder if needed and returns the first free path in it, as a plain path despite the
// name. If "Dune.mp3" and "Dune (2).mp3" exist, the result is "Dune (3).mp3".
QString AppCoordinator::audiobookOutputURL(const QString& title) const {
    const QString folder = supportFolder() + QStringLiteral("/Audiobooks");
    QDir().mkpath(folder);
    const QString name = suggestedAudioFileName(title);
    QString candidate = folder + QLatin1Char('/') + name + QStringLiteral(".mp3");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = folder + QLatin1Char('/') + name + QStringLiteral(" (%1).mp3").arg(n);
    return candidate;
}

void AppCoordinator::conversionImportFailed(const QString& message) {
    showSessionStatus(std::nullopt);
    showAlert(localizedString(QStringLiteral("Couldn't Open the Document")), message);
}

// Each question to the user can end the call, and nothing is converted until start is reached.
void AppCoordinator::convertToAudiobook(const QString& title, const QStringList& sections,
                                        const std::optional<QList<int>>& chapterStartSections,
                                        const QUrl& source) {
    // The joined text serves only the emptiness check and the cost confirmation; the conversion
    // receives the separate sections, which chapterStartSections refers to.
    const QString wholeText = sections.join(QStringLiteral("\n\n"));
    if (wholeText.trimmed().isEmpty()) {
        statusHUD_->show(formatted(localizedString(QStringLiteral("“%@” has no readable text.")),
                                   {isolated(title)}),
                         ZRStatusKind::idle, 3.0);
        return;
    }
    const AppSettings settings = settingsStore_->settings();
    const QList<TTSEngineKind> choices = exportEngineChoices(cloudSignedIn());
    // The remembered engine may no longer be on offer, for instance after signing out; the
    // on-device voice is then preselected.
    const TTSEngineKind preselected = choices.contains(settings.exportVoiceEngine)
                                          ? settings.exportVoiceEngine
                                          : TTSEngineKind::onDevice;
    const std::optional<TTSEngineKind> kind = chooseExportEngine(choices, preselected);
    if (!kind)
        return;
    // Saved before the cost is confirmed, so declining it still leaves this engine preselected
    // next time. The local settings copy keeps the earlier value, which is why the request carries
    // *kind separately.
    settingsStore_->update([&](AppSettings& s) { s.exportVoiceEngine = *kind; });
    // Only the on-device voice is checked for a local encoder here; a cloud voice needs the
    // confirmation instead.
    if (*kind != TTSEngineKind::onDevice) {
        if (!confirmCloudExport(*kind, wholeText, int(sections.size())))
            return;
    } else if (!AudioEncoderLocator::find()) {
        showNoEncoderAlert();
        return;
    }
    // The fields are filled by position, so their order must match the request type.
    conversion_->start({title, sections, chapterStartSections, source.toLocalFile(),
                        audiobookOutputURL(title), settings, *kind,
                        makeCloudVoiceEngine(*kind, settingsProvider(), cloudDependencies())});
}

// Meant to be called once, since repeated connections would repeat every notice and telemetry
// event.
void AppCoordinator::wireAudiobookConversion() {
    connect(
        conversion_.get(), &AudiobookConversion::finished, this,
        [this](const QUuid&, const QString& destination, TTSEngineKind kind, qint64 characters) {
            // The lists are refreshed before the notice appears, so the new audiobook can already
            // be found when the user reads it.
            refreshRecentDocuments();
            reloadShelves();
            recordTelemetry(QStringLiteral("audio_exported"),
                            audiobookExportedProperties(kind, characters));
            statusHUD_->show(formatted(localizedString(QStringLiteral("Saved audiobook “%@”")),
                                       {isolated(QFileInfo(destination).fileName())}),
                             ZRStatusKind::idle, 2.6);
        });
    connect(conversion_.get(), &AudiobookConversion::failed, this, [this](const QString& message) {
        reloadShelves();
        showAlert(localizedString(QStringLiteral("Couldn't Save Audio")), message);
    });
}

}  // namespace zeto
