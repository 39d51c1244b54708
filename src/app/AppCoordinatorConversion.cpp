// Turning a library document into one MP3 audiobook with chapters: the voice, the cost
// confirmation of a cloud voice, the file in the application's audiobook folder, the pending book
// on the library shelf and the entry the audiobook is attached to.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QtConcurrent>
#include <cmath>

#include "app/AppCoordinator.h"
#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudiobookChapter.h"
#include "audiobooks/AudiobookRendering.h"
#include "audiobooks/SpokenAudioExport.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "library/DocumentCovers.h"
#include "library/LibraryShelf.h"
#include "library/LibraryStore.h"
#include "library/import/TextSectioning.h"
#include "platform/log/Log.h"
#include "player/PlayerInfo.h"
#include "player/StatusHUD.h"
#include "speech/ProxyTTSEngine.h"
#include "speech/TTSEngineFactory.h"
#include "telemetry/TelemetryProperties.h"

namespace zeto {

QString suggestedAudioFileName(const QString& title);

namespace {

QString formattedCharacterCount(qint64 count) {
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(count);
}

// What the rendering task hands back: the chapters, or the message of its failure.
struct RenderOutcome {
    QImage cover;
    std::optional<QList<AudiobookChapter>> chapters;
    QString error;
};

}  // namespace

QList<TTSEngineKind> exportEngineChoices(bool signedIn) {
    if (!signedIn)
        return {TTSEngineKind::onDevice};
    return {TTSEngineKind::onDevice, TTSEngineKind::cloudMedium, TTSEngineKind::cloudBest};
}

std::optional<TTSEngineKind> AppCoordinator::chooseExportEngine(const QList<TTSEngineKind>& choices,
                                                                TTSEngineKind preselected) {
    if (choices.size() < 2)
        return choices.isEmpty() ? TTSEngineKind::onDevice : choices.first();
    QMessageBox alert(
        QMessageBox::Information, localizedString(QStringLiteral("Which voice should read it?")),
        localizedString(QStringLiteral("Which voice should read it?")), QMessageBox::NoButton);
    alert.setObjectName(QStringLiteral("chooseExportEngineAlert"));
    auto* popUp = new QComboBox(&alert);
    popUp->setObjectName(QStringLiteral("exportEngine"));
    popUp->setFixedSize(240, 24);
    for (TTSEngineKind kind : choices) {
        popUp->addItem(engineLabel(kind), rawValue(kind));
        if (kind == preselected)
            popUp->setCurrentIndex(popUp->count() - 1);
    }
    // The alert's grid takes the accessory under the message.
    if (auto* grid = qobject_cast<QGridLayout*>(alert.layout()))
        grid->addWidget(popUp, grid->rowCount(), 1, 1, grid->columnCount() - 1);
    QPushButton* proceed =
        alert.addButton(localizedString(QStringLiteral("Continue")), QMessageBox::AcceptRole);
    QPushButton* cancel =
        alert.addButton(localizedString(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    alert.setDefaultButton(proceed);
    alert.setEscapeButton(cancel);
    alert.activateWindow();
    alert.exec();
    if (alert.clickedButton() != proceed)
        return std::nullopt;
    return ttsEngineKindFromRawValue(popUp->currentData().toString()).value_or(preselected);
}

bool AppCoordinator::confirmCloudExport(TTSEngineKind kind, const QString& text, int sections) {
    const QString engine = engineLabel(kind);
    QString detail = formatted(
        localizedString(QStringLiteral("This sends the entire text, about %@ characters")),
        {formattedCharacterCount(graphemeCount(text))});
    if (sections >= 2)
        detail += formatted(localizedString(QStringLiteral(" across %d sections")), {sections});
    detail += formatted(
        localizedString(QStringLiteral(
            ", to %@ to synthesize. Cloud voices are billed by the provider per character, so a "
            "long document can take several minutes and run up a real charge on your %@ account. "
            "On-device voices are free, instant, and never leave your computer.")),
        {engine, engine});
    const QString question =
        formatted(localizedString(QStringLiteral("Export with %@?")), {engine});
    QMessageBox alert(QMessageBox::Warning, question, question, QMessageBox::NoButton);
    alert.setObjectName(QStringLiteral("confirmCloudExportAlert"));
    alert.setInformativeText(detail);
    QPushButton* confirm =
        alert.addButton(formatted(localizedString(QStringLiteral("Export with %@")), {engine}),
                        QMessageBox::AcceptRole);
    QPushButton* cancel =
        alert.addButton(localizedString(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    alert.setDefaultButton(confirm);
    alert.setEscapeButton(cancel);
    alert.activateWindow();
    alert.exec();
    return alert.clickedButton() == confirm;
}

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

void AppCoordinator::convertToAudiobook(const QString& title, const QStringList& sections,
                                        const std::optional<QList<int>>& chapterStartSections,
                                        const QUrl& source) {
    const QString wholeText = sections.join(QStringLiteral("\n\n"));
    if (wholeText.trimmed().isEmpty()) {
        statusHUD_->show(formatted(localizedString(QStringLiteral("“%@” has no readable text.")),
                                   {isolated(title)}),
                         ZRStatusKind::idle, 3.0);
        return;
    }
    const AppSettings settings = settingsStore_->settings();
    const QList<TTSEngineKind> choices = exportEngineChoices(cloudSignedIn());
    const TTSEngineKind preselected = choices.contains(settings.exportVoiceEngine)
                                          ? settings.exportVoiceEngine
                                          : TTSEngineKind::onDevice;
    const std::optional<TTSEngineKind> kind = chooseExportEngine(choices, preselected);
    if (!kind)
        return;
    settingsStore_->update([&](AppSettings& s) { s.exportVoiceEngine = *kind; });
    if (*kind != TTSEngineKind::onDevice) {
        if (!confirmCloudExport(*kind, wholeText, int(sections.size())))
            return;
    } else if (!AudioEncoderLocator::find()) {
        showNoEncoderAlert();
        return;
    }
    const QString output = audiobookOutputURL(title);
    const std::shared_ptr<ProxyTTSEngine> renderer =
        makeCloudVoiceEngine(*kind, settingsProvider(), cloudDependencies());
    isExportingAudio_ = true;

    QPointer<AppCoordinator> self(this);
    const QString path = source.toLocalFile();
    // The shelf's pending book appears once its cover is drawn; progress that comes first waits
    // for its id.
    auto pending = std::make_shared<QUuid>();
    auto shown = std::make_shared<int>(-1);
    const AudioProgress progress = [self, pending, shown](double fraction) {
        if (!std::isfinite(fraction))
            return;
        const int percent = int(std::lround(fraction * 100));
        if (percent == *shown)
            return;
        *shown = percent;
        QMetaObject::invokeMethod(qApp, [self, pending, fraction] {
            if (self && !pending->isNull())
                self->libraryShelf().setConversionProgress(*pending, fraction);
        });
    };
    const auto coverDrawn = [self, pending, title](const QImage& cover) {
        QMetaObject::invokeMethod(qApp, [self, pending, title, cover] {
            if (self)
                *pending = self->libraryShelf().beginConversion(title, cover);
        });
    };
    auto* watcher = new QFutureWatcher<RenderOutcome>(this);
    connect(
        watcher, &QFutureWatcherBase::finished, this,
        [self, watcher, pending, title, sections, chapterStartSections, path, output, kind,
         wholeText] {
            watcher->deleteLater();
            if (!self)
                return;
            RenderOutcome outcome = watcher->result();
            self->isExportingAudio_ = false;
            if (self->preparedForTermination_)
                return;
            if (outcome.chapters) {
                try {
                    writeChapterSidecar(*outcome.chapters, output);
                } catch (...) {
                    // The book is whole without its small chapter file: the player then shows
                    // no chapters. Hours of speech are not thrown away for it.
                    qCWarning(log::app(), "Audiobook kept without its chapter file: %s",
                              qUtf8Printable(audioErrorDescription(std::current_exception())));
                }
            }
            LibraryShelf& shelf = self->libraryShelf();
            if (!pending->isNull())
                shelf.endConversion(*pending);
            if (!outcome.chapters) {
                self->reloadShelves();
                self->showAlert(localizedString(QStringLiteral("Couldn't Save Audio")),
                                outcome.error);
                return;
            }
            LibraryStore& store = *self->libraryStore_;
            const LibraryStore::ResumePoint resume =
                LibraryStore::resumePoint(store.entry(path), sections);
            const LibraryEntry entry = store.recordOpen(
                ImportedDocument(title, sections, chapterStartSections), path, resume);
            store.setAudiobook(entry.id, output);
            if (const std::optional<QString> cover = self->saveCoverImage(outcome.cover, entry.id))
                store.setCoverPath(entry.id, *cover);
            self->refreshRecentDocuments();
            self->reloadShelves();
            self->recordTelemetry(
                QStringLiteral("audio_exported"),
                {{QStringLiteral("engine"), rawValue(*kind)},
                 {QStringLiteral("characters"),
                  telemetryBucket(wholeText.size(), {1, 100, 500, 1000, 5000, 20000, 100000})}});
            self->statusHUD_->show(
                formatted(localizedString(QStringLiteral("Saved audiobook “%@”")),
                          {isolated(QFileInfo(output).fileName())}),
                ZRStatusKind::idle, 2.6);
        });
    watcher->setFuture(
        QtConcurrent::run([sections, chapterStartSections, settings, renderer, output, path, title,
                           progress, coverDrawn, cancel = audioWorkCancel_] {
            RenderOutcome outcome;
            outcome.cover = documentCoverImage(path, title);
            coverDrawn(outcome.cover);
            try {
                outcome.chapters = renderAudiobook(sections, chapterStartSections, settings,
                                                   renderer.get(), output, progress, cancel);
            } catch (...) {
                outcome.error = audioErrorDescription(std::current_exception());
            }
            return outcome;
        }));
}

}  // namespace zeto
