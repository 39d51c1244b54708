/*
 * Builds the opening page of the wizard from a headline, three icon rows and a note, and sets that
 * column beside the brand panel.
 */
#include "setup/SetupWelcomeModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "designkit/ZRText.h"
#include "setup/SetupBrandPanel.h"
#include "setup/SetupColumns.h"
#include "setup/SetupHeadline.h"
#include "setup/SetupIconRow.h"
#include "setup/SetupNote.h"

namespace zeto {
namespace {

// Reads the English literal as UTF-8 and uses it as the lookup key, so rewording a text here also
// changes the key it is looked up by.
QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

}  // namespace

// The page is returned without a parent, so the caller must place it in a widget tree or delete
// it.
QWidget* SetupWelcomeModel::makeView() {
    auto* start = new QWidget;
    auto* column = new QVBoxLayout(start);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(new SetupHeadline(ui("Let's set it up"),
                                        ui("Three short steps and ZetoReader is reading to you.")));
    column->addWidget(new SetupIconRow(QStringLiteral("lock.shield"), ui("Permission"),
                                       ui("Let ZetoReader see your screen.")));
    column->addWidget(new SetupIconRow(QStringLiteral("waveform"), ui("Voices"),
                                       ui("Pick the voices you'll hear, and how fast.")));
    column->addWidget(new SetupIconRow(QStringLiteral("textformat"), ui("Comfortable reading"),
                                       ui("Text size and highlight color, your way.")));
    column->addWidget(
        new SetupNote(QStringLiteral("sparkles"),
                      ui("Nothing here is permanent. It's all in Settings afterwards.")));
    // Takes up the spare height below the note, so the rows stay together at the top when the
    // column is stretched.
    column->addStretch(1);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SetupColumns(start, SetupBrandPanel::readingPanel(), 264));
    return page;
}

}  // namespace zeto
