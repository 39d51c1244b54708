/*
 * Builds two settings pages whose controls write through bindings to fields of AppSettings. Each
 * build() adds its rows from top to bottom and registers refresh closures, which make the menus
 * and sliders read their bindings again. The sample is separate from these: it listens to the
 * model's settingsChanged signal and redraws from the current settings. The Reading page also dims
 * its sample and disables two rows while the pane is off; the Dyslexia page does neither.
 */
#include "mainwindow/ReadingSettingsSection.h"

#include <BuildSettings.h>
#include "foundation/AppSettings.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"

#include "designkit/ZRColor.h"
#include "designkit/ZRSettings.h"
#include "mainwindow/ReadingSampleView.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/SettingsModel.h"
#include "mainwindow/SettingsSlider.h"

namespace zeto {
namespace {

// The English text itself is what localizedString receives, so rewording a label also changes what
// is looked up.
QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

// The desktop's yellow where a stored colour does not parse.
const QColor kSystemYellow(0xFF, 0xCC, 0x00);

}  // namespace

// Returns a sample without a parent, so the caller has to place it in a page. The type is always
// ReadingSampleView, which the Reading page relies on when it casts the result.
QWidget* makeReadingSample(SettingsModel& model) {
    auto* sample = new ReadingSampleView(model.store().defaults());
    SettingsModel* m = &model;
    // The sample is the connection's context, so the closure stops being called once the sample is
    // destroyed. The model is the sender and therefore exists whenever the closure runs.
    QObject::connect(&model, &SettingsModel::settingsChanged, sample, [sample, m] {
        sample->update(m->settings().readingPaneFont(), m->dyslexiaStyle(),
                       ReadingSettingsSection::sampleHighlight(m->settings()));
    });
    // The signal reports changes only, so the first state is drawn by hand.
    sample->update(model.settings().readingPaneFont(), model.dyslexiaStyle(),
                   ReadingSettingsSection::sampleHighlight(model.settings()));
    return sample;
}

const QList<double>& ReadingSettingsSection::paneTextSizes() {
    static const QList<double> sizes = {18, 22, 26, 30, 36, 44};
    return sizes;
}

QColor ReadingSettingsSection::sampleHighlight(const AppSettings& settings) {
    return colorFromHexString(settings.highlightColorHex).value_or(kSystemYellow);
}

ReadingSettingsSection::ReadingSettingsSection(SettingsModel& model, QWidget* parent)
    : SettingsSectionBody(model, parent) {
    // A virtual call made while the base class is being constructed would not reach this class's
    // build(), so the page is filled from here.
    rebuild();
}

void ReadingSettingsSection::build() {
    SettingsModel& m = model();
    SettingsModel* model = &m;

    ZRSettingsSection* pane = addSection(ui("Reading pane"));
    addToggle(pane, ui("Show a reading pane while reading"),
              ui("Large text that highlights each word. Click a word to read from there."),
              m.binding(&AppSettings::readingPaneEnabled));
    auto* font = SettingsMenu::make<QString>(m.binding(&AppSettings::readingPaneFontName),
                                             m.fontChoices(), ui("Pane font"));
    fontRow_ = addRow(pane, ui("Pane font"), std::nullopt, font);
    QList<QPair<double, QString>> sizes;
    // The label shows whole points, so 18 gives "18 pt". A fractional size added to the list would
    // lose its fraction in the label but not in the stored value.
    for (double size : paneTextSizes())
        sizes.append({size, formatted(ui("%d pt"), {static_cast<int>(size)})});
    auto* size = SettingsMenu::make<double>(m.binding(&AppSettings::readingPaneFontSize), sizes,
                                            ui("Pane text size"));
    sizeRow_ = addRow(pane, ui("Pane text size"), std::nullopt, size);
    auto* sample = static_cast<ReadingSampleView*>(makeReadingSample(m));
    sample_ = sample;
    addContent(pane, sample_, 0, 0);
    ZRSettingsRow* fontRow = fontRow_;
    ZRSettingsRow* sizeRow = sizeRow_;
    // The closure outlives build(), so it captures pointers by value; a reference to one of these
    // locals would dangle.
    onRefresh([model, font, size, fontRow, sizeRow, sample] {
        const bool on = model->settings().readingPaneEnabled;
        font->refresh();
        size->refresh();
        fontRow->setEnabled(on);
        sizeRow->setEnabled(on);
        sample->setDimmed(!on);
    });

    ZRSettingsSection* translation = addSection(ui("Translation"));
    auto* target = SettingsMenu::make<QString>(m.binding(&AppSettings::translateTargetLanguage),
                                               translateTargetLanguages(), ui("Translate to"));
    addRow(translation, ui("Translate to"), std::nullopt, target);
    onRefresh([target] { target->refresh(); });

    ZRSettingsSection* documents = addSection(ui("Documents and Hebrew"));
    addToggle(documents, ui("Read documents continuously"), ui("Go on to the next page by itself."),
              m.binding(&AppSettings::continuousReadingEnabled));
    // The host is put in after the lookup, so the text looked up stays the same whichever host the
    // build names.
    addToggle(
        documents, ui("Automatic nikud"),
        formatted(localizedString(QStringLiteral(
                      "Adds vowel points so Hebrew is pronounced right. The text is sent to Dicta "
                      "(%@), so it needs internet.")),
                  {QString::fromUtf8(build::nakdanHost)}),
        m.binding(&AppSettings::nikudEnabled));
}

DyslexiaSettingsSection::DyslexiaSettingsSection(SettingsModel& model, QWidget* parent)
    : SettingsSectionBody(model, parent) {
    rebuild();
}

void DyslexiaSettingsSection::build() {
    SettingsModel& m = model();
    SettingsModel* model = &m;
    ZRSettingsSection* section =
        addSection(ui("Dyslexia reading"), ui("Uses OpenDyslexic and Dyslex-Kriyah. Pick Dyslexic "
                                              "under Pane font for the font alone."));
    addToggle(section, ui("Dyslexia mode"), ui("Dyslexia fonts, spacing and focus in the pane."),
              m.binding(&AppSettings::dyslexiaModeEnabled));
    // A pointer to member names the setting, so one loop can bind, read and label both point
    // spacings.
    struct Spacing {
        const char* title;
        double AppSettings::*field;
        double maximum;
    };
    // Returns a closure that reads the setting anew at each call, so the readout follows the
    // slider: 1.2 gives "1.2 pt".
    auto points = [model](double AppSettings::*field) {
        return [model, field] { return formatted(ui("%.1f pt"), {model->settings().*field}); };
    };
    for (const Spacing& spacing :
         {Spacing{"Letter spacing", &AppSettings::dyslexiaLetterSpacing, 5},
          Spacing{"Word spacing", &AppSettings::dyslexiaWordSpacing, 8}}) {
        // Tenths of a point, as the readout shows them.
        auto* slider = new SettingsSlider(m.binding(spacing.field), 0, spacing.maximum, 0.1,
                                          points(spacing.field), ui(spacing.title));
        addRow(section, ui(spacing.title), std::nullopt, slider);
        onRefresh([slider] { slider->refresh(); });
    }
    // A factor, not points: 1 to 2.5 in steps of 0.05. The readout needs two decimals, as with one
    // a step such as 1.05 could not be told from its neighbours.
    auto* lines = new SettingsSlider(
        m.binding(&AppSettings::dyslexiaLineSpacing), 1, 2.5, 0.05,
        [model] {
            // The isolate characters around the text keep the number and its sign in left-to-right
            // order inside a right-to-left interface; 1.5 reads "1.50×".
            return QStringLiteral(u"\u2066") +
                   QString::asprintf("%.2f", model->settings().dyslexiaLineSpacing) +
                   QStringLiteral(u"×\u2069");
        },
        ui("Line spacing"));
    addRow(section, ui("Line spacing"), std::nullopt, lines);
    onRefresh([lines] { lines->refresh(); });
    addToggle(section, ui("Bionic reading"), ui("Bold word beginnings."),
              m.binding(&AppSettings::bionicReadingEnabled));
    addToggle(section, ui("Line focus"), ui("Dim every line but the one being read."),
              m.binding(&AppSettings::lineFocusEnabled));
    sample_ = makeReadingSample(m);
    addContent(section, sample_, 0, 0);
}

}  // namespace zeto
