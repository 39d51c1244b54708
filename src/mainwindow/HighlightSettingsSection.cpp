/*
 * Builds the settings pages for the highlight and player, for text recognition and for the global
 * shortcuts. Each constructor ends in rebuild(), and build() lays out the rows anew from the
 * SettingsModel. Controls write through bindings or a model call, and the callbacks given to
 * onRefresh carry stored values back into existing widgets. Where the chosen value decides which
 * texts and blocks exist, as with the OCR engine, shapeKey() holds that value.
 */
#include "mainwindow/HighlightSettingsSection.h"

#include "designkit/ZRSettings.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"
#include "designkit/ZRToggle.h"
#include "foundation/AppSettings.h"
#include "foundation/Localization.h"
#include "highlight/ReadingSamplePreview.h"
#include "mainwindow/HighlightColorPicker.h"
#include "mainwindow/SettingsChoice.h"
#include "mainwindow/SettingsModel.h"
#include "player/HotkeyAction.h"
#include "player/HotkeyRecording.h"

namespace zeto {
namespace {

QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

}  // namespace

HighlightSettingsSection::HighlightSettingsSection(SettingsModel& model, QWidget* parent)
    : SettingsSectionBody(model, parent) {
    // The virtual build() can be reached from here, but not yet while the base constructor runs.
    rebuild();
}

void HighlightSettingsSection::build() {
    SettingsModel& m = model();
    // Copied into the callbacks, so the model must outlive the page; the name hides the model()
    // method for the rest of the function.
    SettingsModel* model = &m;

    ZRSettingsSection* highlight = addSection(ui("Highlight"));
    auto* picker = new HighlightColorPicker(m);
    addRow(highlight, ui("Highlight color"), std::nullopt, picker);
    auto* preview = new HighlightWordPreview();
    addContent(highlight, preview, 16, 16);
    // The preview is created without a colour, and this callback is where it gets one. Picker and
    // preview read the same setting, so they stay in step.
    onRefresh([model, picker, preview] {
        picker->refresh();
        preview->setHighlightHex(model->settings().highlightColorHex);
    });

    ZRSettingsSection* player =
        addSection(ui("Floating player"), ui("Drag the player anywhere. Pinch it to resize."));
    auto* show = SettingsChoice::make<PlaybackControlsMode>(
        m.binding(&AppSettings::playbackControls),
        {{PlaybackControlsMode::whileReading, ui("While reading")},
         {PlaybackControlsMode::always, ui("Always")},
         {PlaybackControlsMode::off, ui("Off")}},
        ui("Show the player"));
    addRow(player, ui("Show the player"), std::nullopt, show);
    ZRSettingsToggleRow* autoHide =
        addToggle(player, ui("Hide after each read"),
                  ui("With Always, the player hides a few seconds after a read ends."),
                  m.binding(&AppSettings::playbackControlsAutoHide));
    // The binding carries a scale number and not a name: choosing Medium sets 1.5.
    auto* size = SettingsChoice::make<double>(
        m.playerScaleBinding(), {{1.0, ui("Small")}, {1.5, ui("Medium")}, {2.2, ui("Large")}},
        ui("Player size"));
    addRow(player, ui("Player size"), std::nullopt, size);
    onRefresh([model, show, autoHide, size] {
        show->refresh();
        size->refresh();
        // The toggle has a meaning only in the Always mode. Switching to While reading disables
        // the row but does not write its setting, so the earlier choice is still there when Always
        // comes back.
        autoHide->setEnabled(model->settings().playbackControls == PlaybackControlsMode::always);
    });
}

TextRecognitionSettingsSection::TextRecognitionSettingsSection(SettingsModel& model,
                                                               QWidget* parent)
    : SettingsSectionBody(model, parent) {
    rebuild();
}

// The subtitle and the warning are fixed while building, so a refresh of the control alone could
// not change them. Using the engine as the key makes a new choice show up as a new shape.
QString TextRecognitionSettingsSection::shapeKey() const {
    return rawValue(model().settings().ocrEngine);
}

void TextRecognitionSettingsSection::build() {
    SettingsModel& m = model();
    // Without an account, recognition runs on this computer whatever was chosen before.
    const bool cloud = m.offersCloud() && m.settings().ocrEngine == OCREngineKind::cloudPremium;
    ZRSettingsSection* section = addSection(ui("OCR engine"));
    // Either a control or plain text. Only the control is registered for refreshing, as the text
    // never changes once built.
    QWidget* trailing = nullptr;
    if (m.offersCloud()) {
        auto* choice = SettingsChoice::make<OCREngineKind>(
            m.binding(&AppSettings::ocrEngine),
            {{OCREngineKind::onDevice, ui("On device")},
             {OCREngineKind::cloudPremium, ui("Premium cloud")}},
            ui("OCR engine"));
        onRefresh([choice] { choice->refresh(); });
        trailing = choice;
    } else {
        trailing = new ZRText(ui("On device"), ZRTextStyle::body, ZRColor::inkSecondary);
    }
    addRow(section, ui("OCR engine"),
           cloud ? ui("Recognized on our servers. Best for small or unusual Hebrew print.")
                 : ui("Private, offline and unlimited."),
           trailing);
    if (cloud)
        addBlock(new ZRStatusLine(ZRStatusKind::warning,
                                  ui("Premium OCR sends our servers an image of the region you "
                                     "selected, or of the whole screen. It can include emails "
                                     "and passwords."),
                                  true));
}

ShortcutsSettingsSection::ShortcutsSettingsSection(SettingsModel& model, QWidget* parent)
    : SettingsSectionBody(model, parent) {
    rebuild();
}

void ShortcutsSettingsSection::build() {
    SettingsModel& m = model();
    SettingsModel* model = &m;
    // build() can run again, and without this the list would keep the earlier recorders and grow
    // with each run. It drops the pointers only and deletes nothing.
    recorders_.clear();
    ZRSettingsSection* section =
        addSection(ui("Global shortcuts"),
                   ui("Click Change, then press the new keys, including Ctrl, Alt or Super. They "
                      "work in every app."));
    // The order of this list sets the order of both the rows and recorders().
    for (HotkeyAction action : allHotkeyActions()) {
        // Stays empty for actions other than these two, whose rows then have no subtitle.
        std::optional<QString> subtitle;
        if (action == HotkeyAction::readText)
            subtitle = ui("Reads the text you selected. Needs Accessibility permission.");
        else if (action == HotkeyAction::pause)
            subtitle = ui("Only while reading. It never starts one.");
        // The field starts from the stored hotkey and hands a newly recorded one to the model. The
        // lambda copies the action, because the loop variable is gone by the time a key is
        // pressed.
        auto* field = new HotkeyRecorderField(
            hotkeyField(m.settings(), action), title(action),
            [model, action](const Hotkey& hotkey) { model->setHotkey(hotkey, action); });
        addRow(section, title(action), subtitle, field);
        recorders_.append(field);
        // Shows what the settings hold and not what was last pressed, so the field follows the
        // model if the two differ.
        onRefresh(
            [model, field, action] { field->setHotkey(hotkeyField(model->settings(), action)); });
    }
}

}  // namespace zeto
