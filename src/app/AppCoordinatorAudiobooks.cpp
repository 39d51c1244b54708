// Audio export: "Save Reading as Audio" writes what was just heard as one MP3 file. Audiobook
// conversion and the audiobook players are not started from the application yet, so none is open
// at quit.
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QtConcurrent>
#include <cmath>

#include "app/AppCoordinator.h"
#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/SpokenAudioExport.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "player/StatusHUD.h"
#include "speech/RoutingTTSEngine.h"

namespace zeto {

namespace {

constexpr int kSuggestedNameLength = 80;

}  // namespace

QString suggestedAudioFileName(const QString& title) {
    static const QString forbidden = QStringLiteral("/\\:?%*|\"<>");
    QString name = title;
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char(' ');
    name = name.trimmed();
    if (name.isEmpty())
        return localizedString(QStringLiteral("ZetoReader Reading"));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int graphemes = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        if (++graphemes == kSuggestedNameLength)
            return name.left(at);
    return name;
}

std::optional<QString> AppCoordinator::chooseExportDestination(const QString& name) {
    QFileDialog panel;
    panel.setObjectName(QStringLiteral("saveAudioPanel"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setNameFilter(QStringLiteral("*.mp3"));
    panel.setDefaultSuffix(QStringLiteral("mp3"));
    panel.selectFile(name + QStringLiteral(".mp3"));
    panel.setWindowTitle(localizedString(QStringLiteral("Save the reading as an MP3 audio file")));
    panel.setLabelText(QFileDialog::Accept, localizedString(QStringLiteral("Save")));
    panel.activateWindow();
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().first();
}

void AppCoordinator::exportSpokenAudio() {
    if (isExportingAudio_) {
        statusHUD_->show(localizedString(QStringLiteral("An audio export is already in progress.")),
                         ZRStatusKind::idle, 2.0);
        return;
    }
    if (engine().spokenLog().isEmpty()) {
        statusHUD_->show(
            localizedString(QStringLiteral("Read something aloud first, then save it as audio.")),
            ZRStatusKind::idle, 3.0);
        return;
    }
    if (!AudioEncoderLocator::find()) {
        showAlert(localizedString(QStringLiteral("No MP3 Encoder Found")),
                  localizedString(QStringLiteral(
                      "No MP3 encoder was found. ZetoReader needs LAME (or ffmpeg) to write MP3 "
                      "files. Install one with your package manager (`apt install lame`), then try "
                      "again. (Released builds include the encoder.)")));
        return;
    }
    const QString name = currentDocument_ ? suggestedAudioFileName(currentDocument_->title())
                                          : localizedString(QStringLiteral("ZetoReader Reading"));
    const std::optional<QString> destination = chooseExportDestination(name);
    if (!destination)
        return;
    const QList<SpokenAudioLog::Piece> pieces = engine().spokenAudioPieces();
    const QList<TTSEngineKind> kinds = engine().spokenLog().engineKinds();
    isExportingAudio_ = true;
    statusHUD_->present(localizedString(QStringLiteral("Exporting audio…")), ZRStatusKind::working);

    QPointer<AppCoordinator> self(this);
    // The percentage last shown; only the export's thread touches it.
    auto shown = std::make_shared<int>(-1);
    const AudioProgress progress = [self, shown](double fraction) {
        if (!std::isfinite(fraction))
            return;
        const int percent = int(std::lround(fraction * 100));
        if (percent == *shown)
            return;
        *shown = percent;
        QMetaObject::invokeMethod(qApp, [self, percent] {
            if (self && self->isExportingAudio_)
                self->statusHUD_->present(
                    formatted(localizedString(QStringLiteral("Exporting audio… %d%%")), {percent}),
                    ZRStatusKind::working);
        });
    };
    auto* watcher = new QFutureWatcher<std::exception_ptr>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [self, watcher, kinds, destination] {
        watcher->deleteLater();
        if (!self)
            return;
        if (const std::exception_ptr failure = watcher->result())
            self->exportDidFail(audioErrorDescription(failure));
        else
            self->exportDidFinish(kinds, *destination);
    });
    watcher->setFuture(QtConcurrent::run([pieces, destination, progress]() -> std::exception_ptr {
        try {
            zeto::exportSpokenAudio(pieces, *destination, progress);
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    }));
}

void AppCoordinator::exportDidFinish(const QList<TTSEngineKind>& kinds,
                                     const QString& destination) {
    isExportingAudio_ = false;
    showSessionStatus(std::nullopt);
    recordTelemetry(QStringLiteral("audio_exported"),
                    {{QStringLiteral("engine"),
                      kinds.size() == 1 ? rawValue(kinds.first()) : QStringLiteral("mixed")},
                     {QStringLiteral("source"), QStringLiteral("reading")}});
    statusHUD_->show(formatted(localizedString(QStringLiteral("Saved audio to “%@”")),
                               {QFileInfo(destination).fileName()}),
                     ZRStatusKind::idle, 2.6);
}

void AppCoordinator::exportDidFail(const QString& message) {
    isExportingAudio_ = false;
    showSessionStatus(std::nullopt);
    showAlert(localizedString(QStringLiteral("Couldn't Save Audio")), message);
}

void AppCoordinator::saveAudiobookPositions() {}

}  // namespace zeto
