/*
 * Checks which voices an export may use and what is asked before text goes to a cloud voice. The
 * first test covers the list of engines, which grows from one to three on signing in; the second
 * drives the voice picker, then the cloud confirmation. Both open a modal box, so the answer is
 * set up before the call that opens it, and the box's texts are copied out while it is open and
 * compared after the call returns.
 */
#include "app/ExportVoiceChoice.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMessageBox>

#include "support/InterfaceLanguage.h"
#include "support/ModalAnswers.h"

namespace zeto {
namespace {

TEST(ExportVoiceChoice, TheCloudTiersAreOfferedOnlyWhenSignedIn) {
    EXPECT_EQ(exportEngineChoices(false), QList<TTSEngineKind>{TTSEngineKind::onDevice});
    EXPECT_EQ(exportEngineChoices(true),
              (QList<TTSEngineKind>{TTSEngineKind::onDevice, TTSEngineKind::cloudMedium,
                                    TTSEngineKind::cloudBest}));
}

TEST(ExportVoiceChoice, TheVoicePickerAndTheCloudConfirmationSayWhatTheyWillDo) {
    // The labels, the buttons and the comma in "1,234" are compared as English text, so the
    // language is held for the whole test.
    test::InterfaceLanguage english(AppLanguage::english);
    QString selected;
    test::answerAlert(QStringLiteral("Continue"), [&](QMessageBox& alert) {
        // The picker starts on its second argument: cloudBest reads as "Premium voice" before
        // anything is changed.
        selected = alert.findChild<QComboBox*>(QStringLiteral("exportEngine"))->currentText();
    });
    EXPECT_EQ(chooseExportEngine(
                  {TTSEngineKind::onDevice, TTSEngineKind::cloudMedium, TTSEngineKind::cloudBest},
                  TTSEngineKind::cloudBest),
              TTSEngineKind::cloudBest);
    EXPECT_EQ(selected, QStringLiteral("Premium voice"));
    test::answerAlert(QStringLiteral("Cancel"));
    EXPECT_EQ(chooseExportEngine({TTSEngineKind::onDevice, TTSEngineKind::cloudMedium},
                                 TTSEngineKind::onDevice),
              std::nullopt);
    // One choice is no choice: nothing is asked.
    EXPECT_EQ(chooseExportEngine({TTSEngineKind::onDevice}, TTSEngineKind::cloudBest),
              TTSEngineKind::onDevice);

    struct Case {
        int sections;
        QString button;
        bool confirmed;
        bool mentionsSections;
    };
    // One section leaves the section phrase out, two add " across 2 sections"; the pair also
    // covers both answers, true for the export button and false for Cancel.
    for (const Case& c : {Case{1, QStringLiteral("Export with Standard voice"), true, false},
                          Case{2, QStringLiteral("Cancel"), false, true}}) {
        QString question, detail;
        test::answerAlert(c.button, [&](QMessageBox& alert) {
            question = alert.text();
            detail = alert.informativeText();
        });
        EXPECT_EQ(confirmCloudExport(TTSEngineKind::cloudMedium, QString(1234, QLatin1Char('a')),
                                     c.sections),
                  c.confirmed);
        EXPECT_EQ(question, QStringLiteral("Export with Standard voice?"));
        EXPECT_TRUE(
            detail.startsWith(QStringLiteral("This sends the entire text, about 1,234 "
                                             "characters")))
            << detail.toStdString();
        EXPECT_EQ(detail.contains(QStringLiteral(" across 2 sections")), c.mentionsSections);
        EXPECT_TRUE(detail.contains(QStringLiteral(", to Standard voice to synthesize.")));
    }
}

}  // namespace
}  // namespace zeto
