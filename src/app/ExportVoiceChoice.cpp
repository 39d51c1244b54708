/*
 * Settles which voice converts a document and asks for consent before a cloud voice is used. The
 * engine choices feed a dialog that returns the selected kind, and that kind is what the
 * confirmation names in its texts. Both dialogs block in exec() until answered, and any way out
 * other than the accept button counts as a refusal.
 */
#include "app/ExportVoiceChoice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "library/import/TextSectioning.h"
#include "player/PlayerInfo.h"

namespace zeto {

namespace {

QString formattedCharacterCount(qint64 count) {
    QLocale locale;
    // Resets options the application's default locale may carry, such as omitted group separators,
    // so that 12345 reads "12,345" in English.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(count);
}

}  // namespace

QList<TTSEngineKind> exportEngineChoices(bool signedIn) {
    if (!signedIn)
        return {TTSEngineKind::onDevice};
    return {TTSEngineKind::onDevice, TTSEngineKind::cloudMedium, TTSEngineKind::cloudBest};
}

std::optional<TTSEngineKind> chooseExportEngine(const QList<TTSEngineKind>& choices,
                                                TTSEngineKind preselected) {
    // With nothing to choose, `preselected` is ignored: a single choice is returned as it is, and
    // an empty list gives the on-device voice rather than none, which would mean cancelled.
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
        // The raw value travels as the item's data, so the answer does not depend on the label
        // shown.
        popUp->addItem(engineLabel(kind), rawValue(kind));
        // The item just added is at count() - 1. When `preselected` is not among the choices, the
        // box stays on its first item.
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
    // Closing the window counts as this button too, so it ends in the cancelled result below.
    alert.setEscapeButton(cancel);
    alert.activateWindow();
    alert.exec();
    if (alert.clickedButton() != proceed)
        return std::nullopt;
    return ttsEngineKindFromRawValue(popUp->currentData().toString()).value_or(preselected);
}

// The kind is not checked here, so the caller decides which engines need the question.
bool confirmCloudExport(TTSEngineKind kind, const QString& text, int sections) {
    const QString engine = engineLabel(kind);
    // The sentence is joined from three translated pieces, whose leading space and comma must
    // survive translation: "about 12,345 characters", " across 3 sections", ", to … to
    // synthesize".
    QString detail = formatted(
        localizedString(QStringLiteral("This sends the entire text, about %@ characters")),
        {formattedCharacterCount(graphemeCount(text))});
    // For one section or none the phrase is left out.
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

}  // namespace zeto
