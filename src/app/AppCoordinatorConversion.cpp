// Turning a library document into one MP3 audiobook with chapters: the voice, the cost
// confirmation of a cloud voice and the file in the application's audiobook folder. The
// conversion itself runs in AudiobookConversion; how it ended is told from here.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "app/AppCoordinator.h"
#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudiobookConversion.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "library/import/TextSectioning.h"
#include "player/PlayerInfo.h"
#include "player/StatusHUD.h"
#include "speech/ProxyTTSEngine.h"
#include "speech/TTSEngineFactory.h"
#include "telemetry/TelemetryEventProperties.h"

namespace zeto {

QString suggestedAudioFileName(const QString& title);

namespace {

QString formattedCharacterCount(qint64 count) {
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(count);
}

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
    conversion_->start({title, sections, chapterStartSections, source.toLocalFile(),
                        audiobookOutputURL(title), settings, *kind,
                        makeCloudVoiceEngine(*kind, settingsProvider(), cloudDependencies())});
}

void AppCoordinator::wireAudiobookConversion() {
    connect(
        conversion_.get(), &AudiobookConversion::finished, this,
        [this](const QUuid&, const QString& destination, TTSEngineKind kind, qint64 characters) {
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
