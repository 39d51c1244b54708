// The settings pages and their controls, driven as a user would through the widgets.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>

#include "BuildSettings.h"
#include "account/AccountSettingsView.h"
#include "account/FeedbackSettingsView.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRSettings.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"
#include "designkit/ZRToggle.h"
#include "designkit/ZRVoiceRow.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "mainwindow/GeneralSettingsSection.h"
#include "mainwindow/HighlightColorPicker.h"
#include "mainwindow/HighlightSettingsSection.h"
#include "mainwindow/ReadingSampleView.h"
#include "mainwindow/ReadingSettingsSection.h"
#include "mainwindow/SettingsChoice.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/SettingsSectionView.h"
#include "mainwindow/SettingsSlider.h"
#include "mainwindow/SettingsVoiceList.h"
#include "mainwindow/VoicesSettingsSection.h"
#include "mainwindow/fixture/SettingsFixture.h"
#include "player/HotkeyRecording.h"
#include "recognition/TesseractInstallation.h"
#include "speech/PremiumVoiceCatalog.h"
#include "speech/SpeedFormat.h"

namespace zeto {
namespace {

using test::SettingsRig;

// Run after a change that may rebuild part of a page. Work posted by the change is done first,
// then the widgets given to deleteLater are removed, which processEvents does not do outside a
// running event loop. Pointers into the page taken before a turn may be dead after it, so the
// tests look their controls up again.
void turn() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every text the page shows now (labels, switch titles, buttons).
QStringList texts(QWidget* page) {
    // Grouped by kind and not in the order of the page: labels, then buttons, then status lines.
    // Use it to ask whether a text is there, not where it stands.
    QStringList all;
    for (ZRText* text : page->findChildren<ZRText*>())
        if (!text->isHidden())
            all.append(text->text());
    for (ZRButton* button : page->findChildren<ZRButton*>())
        if (!button->isHidden())
            all.append(button->text());
    for (ZRStatusLine* line : page->findChildren<ZRStatusLine*>()) all.append(line->text());
    return all;
}

// Matches the beginning of a text, so a test can name the first words of a long copy. A text that
// starts with a direction mark is not found this way.
bool shows(QWidget* page, const QString& text) {
    for (const QString& t : texts(page))
        if (t.startsWith(text))
            return true;
    return false;
}

// Pages under test are not shown in a window, so isVisible() would be false for their children;
// isHidden() still tells which controls the page has put away.
template <class T>
QList<T*> live(QWidget* page) {
    QList<T*> list;
    for (T* w : page->findChildren<T*>())
        if (!w->isHidden())
            list.append(w);
    return list;
}

// Gives the first row whose title starts with the words, or null. Several tests use the result
// without a check, so a renamed title stops them with a crash and not with a message.
ZRSettingsRow* rowTitled(QWidget* page, const QString& title) {
    for (ZRSettingsRow* row : live<ZRSettingsRow>(page))
        if (row->titleText()->text().startsWith(title))
            return row;
    return nullptr;
}

// The null for a missing switch is itself checked by the tests that expect the page to leave it
// out.
ZRToggle* toggleTitled(QWidget* page, const QString& title) {
    for (ZRToggle* toggle : live<ZRToggle>(page))
        if (toggle->titleText()->text().startsWith(title))
            return toggle;
    return nullptr;
}

// The chosen voice is given by its index, or not at all. The fixture's ids are the indexes written
// as text, so the expected rows can be listed as numbers.
struct FoldCase {
    int count;
    std::optional<int> selected;  // index
    bool expanded;
    QList<int> shown;
};

TEST(SettingsControls, AFoldedVoiceListKeepsTheChosenVoiceInSight) {
    auto items = [](int n) {
        QList<SettingsVoiceItem> list;
        for (int i = 0; i < n; ++i) list.append({QString::number(i), QString::number(i), {}, {}});
        return list;
    };
    // The fold is at four. With five voices and the last one chosen, index 4 lies past the fold
    // and is shown all the same; with index 1 chosen the first four are enough. A list of exactly
    // four is whole already, and with nothing chosen the first four of six remain.
    const FoldCase rows[] = {{5, 4, false, {0, 1, 2, 3, 4}},
                             {5, 1, false, {0, 1, 2, 3}},
                             {5, 1, true, {0, 1, 2, 3, 4}},
                             {4, 3, false, {0, 1, 2, 3}},
                             {6, std::nullopt, false, {0, 1, 2, 3}}};
    for (const FoldCase& row : rows) {
        const auto voices = items(row.count);
        const auto shown = SettingsVoiceList::visibleVoices(
            voices,
            row.selected ? std::optional<QString>(QString::number(*row.selected)) : std::nullopt, 4,
            row.expanded);
        QList<int> ids;
        for (const auto& item : shown) ids.append(item.id.toInt());
        EXPECT_EQ(ids, row.shown) << row.count << " " << row.expanded;
    }
    // "Show all 5 voices" flips to "Show fewer"; exactly four voices have no button.
    test::InterfaceLanguage english(AppLanguage::english);
    // Built alone with empty callbacks: this part looks at folding and the empty line, and no
    // voice is chosen by a click.
    SettingsVoiceList list(QStringLiteral("Voice"), QStringLiteral("None"), 4, {}, {});
    // The chosen voice "1" is among the first four, so the fifth is folded away and the button
    // appears.
    list.setVoices(items(5), QStringLiteral("1"), std::nullopt);
    ASSERT_NE(list.foldButton(), nullptr);
    EXPECT_EQ(list.foldButton()->text(), QStringLiteral("Show all 5 voices"));
    EXPECT_EQ(list.rows().size(), 4);
    // The row count is read after a turn, so a rebuild posted by the click is done and the old
    // rows are gone.
    list.foldButton()->click();
    turn();
    EXPECT_EQ(list.rows().size(), 5);
    EXPECT_EQ(list.foldButton()->text(), QStringLiteral("Show fewer"));
    // Given to a list that has been unfolded: the button must go when the new voices fit the fold,
    // whatever the list showed before.
    list.setVoices(items(4), std::nullopt, std::nullopt);
    EXPECT_EQ(list.foldButton(), nullptr);
    list.setVoices({}, std::nullopt, std::nullopt);
    ASSERT_NE(list.emptyLine(), nullptr);
    EXPECT_EQ(list.emptyLine()->text(), QStringLiteral("None"));
    EXPECT_EQ(list.emptyLine()->kind(), ZRStatusKind::warning);
}

TEST(SettingsControls, SwatchesFollowTheStoredColourAsTheDefaultAndPresetsCompare) {
    // The default colour is recognised loosely: a leading space, a missing "#" and small letters
    // still mark swatch 0. A preset ignores case but needs its "#", so "#7ed957" marks swatch 1
    // and "7ED957" marks none. The -1 equals no index, so for those rows every swatch must be
    // unmarked.
    const std::tuple<const char*, int> rows[] = {{"#FFD60A", 0}, {" #FFD60A", 0}, {"ffd60a", 0},
                                                 {"#7ed957", 1}, {"7ED957", -1},  {"#123456", -1}};
    SettingsRig rig;
    HighlightColorPicker picker(*rig.model);
    for (const auto& [stored, current] : rows) {
        rig.store.update(
            [&](AppSettings& s) { s.highlightColorHex = QString::fromLatin1(stored); });
        // The picker stands alone here with no page around it, so the test refreshes it after
        // writing to the store directly.
        picker.refresh();
        // Every swatch is asked, not just the expected one, so a second marked swatch would also
        // fail.
        for (int i = 0; i < picker.swatches().size(); ++i)
            EXPECT_EQ(picker.swatches()[i]->isCurrent(), i == current) << stored << " " << i;
    }
    // A click writes the preset's own hex text, and the mark moves without a refresh() from the
    // test.
    picker.swatches()[3]->click();
    EXPECT_EQ(rig.store.settings().highlightColorHex, QStringLiteral("#FF8FB1"));
    EXPECT_TRUE(picker.swatches()[3]->isCurrent());
}

TEST(SettingsControls, AChoiceMarksOnlyItsValueAndAClickStoresEvenTheCurrentOne) {
    // 7 is neither of the two indexes, so the choice starts with no segment marked.
    int value = 7;
    int writes = 0;
    // The binding is a pair of functions, one to read and one to write, and the value lives
    // outside the control. Counting the writes shows a click that stores the same value again,
    // which the value alone could not show.
    SettingsChoice choice({QStringLiteral("A"), QStringLiteral("B")},
                          {[&] { return value; },
                           [&](int v) {
                               value = v;
                               ++writes;
                           }},
                          QStringLiteral("label"));
    for (SettingsSegment* segment : choice.segments()) EXPECT_FALSE(segment->isSelected());
    choice.segments()[1]->click();
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(choice.segments()[1]->isSelected());
    EXPECT_TRUE(choice.segments()[1]->isChecked()) << "the selected trait";
    // A click on the marked segment writes a second time and must not unmark it, as a plain
    // checkable button would.
    choice.segments()[1]->click();
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(choice.segments()[1]->isSelected());
    // A screen reader's action chooses like a click, and leaves the choice marked.
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(choice.segments()[0]);
    ASSERT_TRUE(first && first->actionInterface());
    EXPECT_EQ(first->role(), QAccessible::CheckBox);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("A"));
    // Uses the first action the segment offers, whatever its name. value(0) on an empty list gives
    // an empty name instead of reading past the end, and the check on the value below then fails.
    first->actionInterface()->doAction(first->actionInterface()->actionNames().value(0));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(choice.segments()[0]->isChecked() && first->state().checked);
    EXPECT_FALSE(choice.segments()[1]->isChecked());
    // The count stood at 3 after the screen reader's action, so a write let through by the
    // disabled segment would make it 4.
    choice.segments()[0]->setEnabled(false);
    first->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(writes, 3);  // a disabled segment does nothing
    EXPECT_EQ(SettingsSegment::opacity({false, true, false, true}), 0.7);
    EXPECT_EQ(SettingsSegment::opacity({false, false, false, false}), 0.4);
    EXPECT_EQ(SettingsSegment::opacity({true, false, false, true}), 1.0);
    // A long title widens the segment instead of being cut.
    SettingsSegment wide(QStringLiteral("A very long segment title that never truncates"));
    EXPECT_GT(wide.sizeHint().width(), 250);
    // The smallest size equals the preferred one, so a narrow layout has no room to squeeze the
    // title.
    EXPECT_EQ(wide.minimumSizeHint(), wide.sizeHint());
}

TEST(SettingsControls, ASliderWritesEveryMoveAndSpeaksItsReadoutByDefault) {
    // As with the choice, the slider reads and writes through functions, and its readout is a
    // third function that formats whatever the value is now.
    double value = 1.0;
    int writes = 0;
    SettingsSlider slider(
        {[&] { return value; },
         [&](double v) {
             value = v;
             ++writes;
         }},
        0, 5, 0.1, [&] { return QString::asprintf("%.1f pt", value); },
        QStringLiteral("Letter spacing"));
    // Two moves must give two writes: each move is stored as it happens, without waiting for the
    // knob to be let go.
    slider.setValue(2.5);
    EXPECT_DOUBLE_EQ(value, 2.5);
    slider.setValue(3.0);
    EXPECT_EQ(writes, 2);
    // The visible readout carries a direction mark so that it keeps its order in a mirrored page.
    // The spoken value below is the same text without the mark.
    EXPECT_EQ(slider.readout()->text(), withDirectionMark(QStringLiteral("3.0 pt")));
    EXPECT_EQ(slider.slider()->spokenValue(), QStringLiteral("3.0 pt"));
    // What a screen reader is given: the formatted readout with its unit in place of the bare
    // slider position, and the label as the name.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(slider.slider());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("3.0 pt"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Letter spacing"));
}

TEST(VoicesSection, SwitchingToACloudEngineReshapesThePageAndKeepsEachRate) {
    test::InterfaceLanguage english(AppLanguage::english);
    // An account is passed in because the engine choice is offered only with one. Everything else
    // is at its defaults: on-device voices, bilingual.
    SettingsRig rig({}, test::offlineAccount());
    VoicesSettingsSection page(*rig.model);
    EXPECT_NE(toggleTitled(&page, QStringLiteral("Speak Hebrew and English")), nullptr);
    EXPECT_TRUE(live<ZRStatusLine>(&page).isEmpty());
    EXPECT_FALSE(shows(&page, QStringLiteral("Cloud voices estimate")));
    QList<SettingsVoiceList*> lists = live<SettingsVoiceList>(&page);
    ASSERT_EQ(lists.size(), 2) << "bilingual: Hebrew, then English";
    EXPECT_EQ(lists[0]->accessibleName(), QStringLiteral("Hebrew voice"));
    // Four visible English voices (the hidden one left out): exactly the fold, so no button.
    EXPECT_EQ(lists[1]->rows().size(), 4);
    EXPECT_EQ(lists[1]->foldButton(), nullptr);

    // The engine choice is the first SettingsChoice on the page, and its second segment is the
    // medium cloud tier.
    auto* engine = live<SettingsChoice>(&page).first();
    engine->segments()[1]->click();
    turn();
    EXPECT_EQ(rig.store.settings().ttsEngine, TTSEngineKind::cloudMedium);
    EXPECT_EQ(toggleTitled(&page, QStringLiteral("Speak Hebrew and English")), nullptr);
    EXPECT_EQ(live<ZRStatusLine>(&page).size(), 1);
    EXPECT_TRUE(shows(&page, QStringLiteral("Cloud voices estimate")));
    // Fetched again, as the page has changed its shape and the two lists held before may have been
    // deleted in the turn.
    lists = live<SettingsVoiceList>(&page);
    ASSERT_EQ(lists.size(), 1);
    // The cloud list folds at eight, so a shorter roster is shown whole. The number comes from the
    // catalogue, so adding a voice does not break the test.
    const int roster = int(PremiumVoiceCatalog::voices(ProxyTTSTier::medium).size());
    EXPECT_EQ(lists[0]->rows().size(), std::min(roster, 8));

    auto* slider = live<SettingsSlider>(&page).first();
    // Each engine keeps its own rate: the slider now writes the medium tier's, and the on-device
    // rate stays at 0.5.
    slider->setValue(0.8);
    EXPECT_FLOAT_EQ(rig.store.settings().cloudMediumSpeechRate, 0.8f);
    EXPECT_FLOAT_EQ(rig.store.settings().speechRate, 0.5f);
    // 0.8 is 1.6 times the default rate.
    EXPECT_EQ(slider->readout()->text(), QStringLiteral(u"\u20661.6×\u2069"));
    // Spoken as a word, because the visible form has a multiplication sign and two invisible
    // direction characters around it.
    EXPECT_EQ(slider->slider()->spokenValue(), QStringLiteral("1.6 times"));
}

// The default build has no account: it offers no cloud tier, and a cloud engine stored by another
// build shows as what reads, the on-device voices.
TEST(VoicesSection, WithoutAnAccountOnlyTheOnDeviceVoicesAreOffered) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    // Stored directly, since without an account the page has no control that could choose this
    // engine.
    rig.store.update([](AppSettings& s) { s.ttsEngine = TTSEngineKind::cloudBest; });
    VoicesSettingsSection page(*rig.model);
    EXPECT_TRUE(live<SettingsChoice>(&page).isEmpty()) << "no engine to choose";
    EXPECT_FALSE(shows(&page, QStringLiteral("Standard")));
    EXPECT_FALSE(shows(&page, QStringLiteral("Premium")));
    EXPECT_TRUE(shows(&page, QStringLiteral("On device")));
    EXPECT_TRUE(shows(&page, QStringLiteral("Private, offline and free.")));
    EXPECT_TRUE(live<ZRStatusLine>(&page).isEmpty());
    EXPECT_FALSE(shows(&page, QStringLiteral("Cloud voices estimate")));
    EXPECT_NE(toggleTitled(&page, QStringLiteral("Speak Hebrew and English")), nullptr);
    const QList<SettingsVoiceList*> lists = live<SettingsVoiceList>(&page);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0]->accessibleName(), QStringLiteral("Hebrew voice"));
    live<SettingsSlider>(&page).first()->setValue(0.8);
    // The on-device step nearest the rate: the multiplier it shows, played at its own rate.
    const float rate = rig.store.settings().speechRate;
    // The value 0.8 lies between two steps of the on-device scale and is moved to the nearer one.
    // The widest step is 0.1, so the result is at most half of that, 0.05, away; the extra 0.001
    // is for rounding.
    EXPECT_NEAR(SpeedFormat::multiplier(TTSEngineKind::onDevice, rate),
                SpeedFormat::multiplier(TTSEngineKind::onDevice, 0.8f), 0.051);
    // Turning the stored rate into a multiplier and back gives the same rate, so what was stored
    // is a step itself and not a value beside one.
    EXPECT_FLOAT_EQ(rate, avSpeechRate(SpeedFormat::multiplier(TTSEngineKind::onDevice, rate)));
    // The stored engine is still the cloud one, yet its rate is untouched: the slider writes the
    // rate of the engine that really reads.
    EXPECT_FLOAT_EQ(rig.store.settings().cloudBestSpeechRate, 0.5f);
}

// An arrow key moves the speed by the step its readout shows (0.05×, then 0.1× from 2×), and a
// short drag moves a short way: evenly through the steps, not along the rate scale.
TEST(VoicesSection, TheSpeedSliderStepsByWhatItShows) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    rig.store.update([](AppSettings& s) { s.speechRate = avSpeechRate(1.5); });
    VoicesSettingsSection page(*rig.model);
    SettingsSlider* speed = live<SettingsSlider>(&page).first();
    QSlider* bar = speed->slider();
    // Read from the store and not from the slider, so the checks see the speed a read would use.
    auto shown = [&] {
        return SpeedFormat::multiplier(TTSEngineKind::onDevice, rig.store.settings().speechRate);
    };
    ASSERT_NEAR(shown(), 1.5, 1e-9);
    // The event goes straight to the bar, so the test needs neither focus nor an active window.
    auto press = [&](Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &down);
        turn();
    };
    for (const double expected : {1.55, 1.6, 1.65, 1.7}) {
        press(Qt::Key_Right);
        EXPECT_NEAR(shown(), expected, 1e-9);
        EXPECT_EQ(speed->readout()->text(), SpeedFormat::readout(expected));
    }
    // Crosses the place where the step changes: 1.95 goes up by 0.05 to 2.0 and then by 0.1 to
    // 2.1. On the way back the first press takes 0.1 and the second 0.05, which ends at 1.95
    // again.
    speed->setValue(avSpeechRate(1.95));
    press(Qt::Key_Right);
    EXPECT_NEAR(shown(), 2.0, 1e-9);
    press(Qt::Key_Right);
    EXPECT_NEAR(shown(), 2.1, 1e-9);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_NEAR(shown(), 1.95, 1e-9);

    // A 20-point drag of the knob, a tenth of the track.
    speed->setValue(avSpeechRate(1.5));
    // Filled by hand because QSlider's own initStyleOption is protected. The style places the knob
    // from the range and the position, so these must match the bar or the press would miss the
    // handle.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    const QPoint knob =
        bar->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar)
            .center();
    // The button is the left one in all three events, while the held buttons differ: Qt reports
    // none held at a release, as the released button is no longer counted.
    auto mouse = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    };
    // Pressed at the middle of the knob, because a press elsewhere on the track is not the start
    // of a drag.
    mouse(QEvent::MouseButtonPress, knob, Qt::LeftButton);
    mouse(QEvent::MouseMove, knob + QPoint(20, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, knob + QPoint(20, 0), Qt::NoButton);
    turn();
    // Checks a range and not one value, as the exact step reached depends on how the style rounds
    // the pixels. It must be above the starting 1.5 and at most 1.9.
    EXPECT_GT(shown(), 1.5) << "the drag moved nothing";
    EXPECT_LE(shown(), 1.9) << "a short drag jumped";
}

TEST(VoicesSection, VoiceRowsComeFromPersonasOrTheLanguageAndQuality) {
    test::InterfaceLanguage english(AppLanguage::english);
    // The rows rely on the fixture's order: voice 1 is an enhanced one, voice 0 has no badge and
    // voice 3 is the effects voice.
    const QList<VoiceInfo> voices = test::fixtureVoices();
    const SettingsVoiceItem enhanced = VoicesSettingsSection::item(voices[1]);
    EXPECT_EQ(enhanced.badges, QList<ZRVoiceBadge>{ZRVoiceBadge::enhanced});
    EXPECT_TRUE(VoicesSettingsSection::item(voices[0]).badges.isEmpty());
    const SettingsVoiceItem hidden = VoicesSettingsSection::item(voices[3]);
    EXPECT_EQ(hidden.descriptor, QStringLiteral("Effects voice, Whisper"));
    // A whole multiplier is shown without decimals, and the direction characters keep the sign
    // after the number in a Hebrew line.
    EXPECT_EQ(VoicesSettingsSection::rateReadout(1.0), QStringLiteral(u"\u20661×\u2069"));
}

// An on-device voice without a persona is titled by its language; under a Hebrew title the
// engine's English name of that language is no subtitle, while any other name stays one.
TEST(VoicesSection, AHebrewRowShowsNoEnglishNameOfItsLanguage) {
    struct Case {
        AppLanguage language;
        int voice;             // in the fixture
        const char* subtitle;  // shown under the title, empty: none
    };
    const QList<Case> cases = {
        {AppLanguage::hebrew, 5, ""},         // "Hebrew"
        {AppLanguage::hebrew, 1, ""},         // "English (Great Britain)"
        {AppLanguage::hebrew, 3, "Whisper"},  // an effects voice keeps its name
        {AppLanguage::english, 5, "Hebrew"}, {AppLanguage::english, 1, "English (Great Britain)"},
    };
    for (const Case& c : cases) {
        test::InterfaceLanguage language(c.language);
        // Copied out of the list, because the list returned by the fixture is a temporary that
        // ends with this statement.
        const VoiceInfo voice = test::fixtureVoices()[c.voice];
        SettingsVoiceList list(QStringLiteral("Voice"), QStringLiteral("None"), 4, {}, {});
        // The item goes through a real list, so the label checked below is the one the finished
        // row offers to a screen reader, with title and subtitle together.
        list.setVoices({VoicesSettingsSection::item(voice)}, voice.id.identifier, std::nullopt);
        ASSERT_EQ(list.rows().size(), 1);
        const QString title = VoicePersona::forVoice(voice).first;
        const QString label = list.rows().front()->accessibilityLabel();
        EXPECT_TRUE(label.startsWith(title)) << label.toStdString();
        // With no subtitle expected, the engine's name must not be anywhere in the label;
        // otherwise the expected words must be in it.
        if (QByteArray(c.subtitle).isEmpty())
            EXPECT_FALSE(label.contains(voice.name)) << label.toStdString();
        else
            EXPECT_TRUE(label.contains(QString::fromLatin1(c.subtitle))) << label.toStdString();
    }
    // A name that is more than its language is the only way to tell two voices apart.
    VoiceInfo named = test::fixtureVoices()[0];
    // The same English voice under four names. A personal name is not a language name. A region
    // after the language is still one, with an underscore or a space before the bracket and in any
    // case. The name of a language the voice does not speak is not one.
    named.name = QStringLiteral("Amy");
    EXPECT_FALSE(named.isNamedForItsLanguage());
    named.name = QStringLiteral("English_(Caribbean)");
    EXPECT_TRUE(named.isNamedForItsLanguage());
    named.name = QStringLiteral("english (America, New York City)");
    EXPECT_TRUE(named.isNamedForItsLanguage());
    named.name = QStringLiteral("Hebrew");
    EXPECT_FALSE(named.isNamedForItsLanguage()) << "the name of another language";
}

TEST(ReadingSection, ThePaneSwitchGatesItsFontAndSizeAndDimsTheSample) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    ReadingSettingsSection page(*rig.model);
    // trailing() is handed back as a general widget and the cast is unchecked, so a size row with
    // another control must change this line too.
    auto* sizes = static_cast<SettingsMenu*>(page.sizeRow()->trailing());
    EXPECT_EQ(sizes->titles(), (QStringList{QStringLiteral("18 pt"), QStringLiteral("22 pt"),
                                            QStringLiteral("26 pt"), QStringLiteral("30 pt"),
                                            QStringLiteral("36 pt"), QStringLiteral("44 pt")}));
    EXPECT_EQ(sizes->selectedIndex(), 2) << "26 pt by default";
    // The menu is chosen by index: 5 is the last title, 44 pt, and the number without its unit is
    // what gets stored.
    sizes->choose(5);
    EXPECT_EQ(rig.store.settings().readingPaneFontSize, 44.0);

    toggleTitled(&page, QStringLiteral("Show a reading pane"))->click();
    turn();
    EXPECT_FALSE(rig.store.settings().readingPaneEnabled);
    // The rows are asked for from the page after the turn, so the check sees the ones the page
    // holds now.
    EXPECT_FALSE(page.fontRow()->isEnabled());
    EXPECT_FALSE(page.sizeRow()->isEnabled());
    EXPECT_TRUE(static_cast<ReadingSampleView*>(page.sample())->isDimmed());
    // The other controls stay live.
    EXPECT_TRUE(toggleTitled(&page, QStringLiteral("Read documents continuously"))->isEnabled());
    EXPECT_TRUE(rowTitled(&page, QStringLiteral("Translate to"))->isEnabled());

    // A stored text that is no colour must still give the sample something to paint with, a fixed
    // yellow.
    AppSettings broken;
    broken.highlightColorHex = QStringLiteral("not a colour");
    EXPECT_EQ(ReadingSettingsSection::sampleHighlight(broken), QColor(0xFF, 0xCC, 0x00));
}

TEST(DyslexiaSection, ReadoutsShowPointsAndTheLineFactor) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    // Written before the page is built, so the sliders start from these values and the readouts
    // are checked without a move.
    rig.store.update([](AppSettings& s) {
        s.dyslexiaLetterSpacing = 1.5;
        s.dyslexiaLineSpacing = 1.4;
    });
    DyslexiaSettingsSection page(*rig.model);
    // Found in the order of the page: the letter spacing is first and the line factor last, and
    // the indexes below depend on that.
    const QList<SettingsSlider*> sliders = live<SettingsSlider>(&page);
    ASSERT_EQ(sliders.size(), 3);
    EXPECT_EQ(sliders[0]->readout()->text(), QStringLiteral("1.5 pt"));
    // The line factor has two decimals and a multiplication sign, while the letter spacing above
    // has one decimal and points.
    EXPECT_EQ(sliders[2]->readout()->text(), QStringLiteral(u"\u20661.40×\u2069"));
    EXPECT_EQ(sliders[2]->minimum(), 1.0);
    EXPECT_EQ(sliders[2]->maximum(), 2.5);
    // With the mode off the spacings stay editable.
    EXPECT_TRUE(sliders[1]->isEnabled());
}

TEST(HighlightSection, HidingAfterAReadIsOnlyEditableWithAlways) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    HighlightSettingsSection page(*rig.model);
    ZRToggle* hide = toggleTitled(&page, QStringLiteral("Hide after each read"));
    ASSERT_NE(hide, nullptr);
    // The default way of showing the player is not the second segment, so the switch starts
    // disabled.
    EXPECT_FALSE(hide->isEnabled());
    auto* show = static_cast<SettingsChoice*>(
        rowTitled(&page, QStringLiteral("Show the player"))->trailing());
    show->segments()[1]->click();
    turn();
    // Looked up again after the turn, because the pointer from before may belong to a row that has
    // been replaced.
    hide = toggleTitled(&page, QStringLiteral("Hide after each read"));
    EXPECT_TRUE(hide->isEnabled());
    // Taken just before the mode changes again, to show that disabling the switch leaves its
    // stored value alone.
    const bool before = rig.store.settings().playbackControlsAutoHide;
    show->segments()[2]->click();
    turn();
    EXPECT_FALSE(toggleTitled(&page, QStringLiteral("Hide after each read"))->isEnabled());
    EXPECT_EQ(rig.store.settings().playbackControlsAutoHide, before) << "keeps its value";

    // Written to the store after the page was built, so the size choice has to follow the store
    // and not what it read at the start. A scale of 1.8 is its second segment.
    rig.store.update([](AppSettings& s) { s.playbackControlsScale = 1.8; });
    auto* size =
        static_cast<SettingsChoice*>(rowTitled(&page, QStringLiteral("Player size"))->trailing());
    EXPECT_EQ(size->selectedIndex(), 1);
}

TEST(TextRecognitionSection, TheCloudWarningShowsExactlyWhileTheCloudEngineIsChosen) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig({}, test::offlineAccount());
    TextRecognitionSettingsSection page(*rig.model);
    EXPECT_TRUE(live<ZRStatusLine>(&page).isEmpty());
    // Each step looks the choice and the warning up anew, as a new engine can rebuild the page.
    live<SettingsChoice>(&page).first()->segments()[1]->click();
    turn();
    // ASSERT, because first() below needs a list that is not empty.
    ASSERT_EQ(live<ZRStatusLine>(&page).size(), 1);
    EXPECT_TRUE(
        live<ZRStatusLine>(&page).first()->text().startsWith(QStringLiteral("Premium OCR")));
    live<SettingsChoice>(&page).first()->segments()[0]->click();
    turn();
    EXPECT_TRUE(live<ZRStatusLine>(&page).isEmpty());
}

TEST(TextRecognitionSection, WithoutAnAccountRecognitionIsOnDeviceOnly) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    // Another build may have stored this engine. Without an account the page must describe the
    // recognition that really runs and not the stored choice.
    rig.store.update([](AppSettings& s) { s.ocrEngine = OCREngineKind::cloudPremium; });
    TextRecognitionSettingsSection page(*rig.model);
    EXPECT_TRUE(live<SettingsChoice>(&page).isEmpty());
    EXPECT_FALSE(shows(&page, QStringLiteral("Premium cloud")));
    EXPECT_TRUE(shows(&page, QStringLiteral("Private, offline and unlimited.")));
    EXPECT_TRUE(live<ZRStatusLine>(&page).isEmpty()) << "no warning about our servers";
}

TEST(ShortcutsSection, ARecordedChordThatIsTakenLeavesTheRowAndWarns) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    ShortcutsSettingsSection page(*rig.model);
    ASSERT_EQ(page.recorders().size(), 5);
    EXPECT_TRUE(shows(&page, QStringLiteral("Only while reading.")));
    // Kept as copies from before the recording, so the unchanged shortcut can be compared after
    // the refused one.
    const Hotkey fullScreen = rig.store.settings().fullScreenHotkey;
    const Hotkey region = rig.store.settings().regionHotkey;
    // The recorder of the region shortcut is started, then handed the full-screen chord through
    // its capture callback, so no real key press or keyboard grab is needed.
    page.recorders()[1]->toggleRecording();
    page.recorders()[1]->recording().onCapture(fullScreen);
    turn();
    // A refusal has two halves: the old shortcut stays and one alert is shown. The rig's alerts
    // only record what they are given, so the test does not wait for an answer.
    EXPECT_EQ(rig.store.settings().regionHotkey, region);
    ASSERT_EQ(rig.alerts->shown.size(), 1);
    EXPECT_EQ(rig.alerts->shown.first().alert.messageText,
              QStringLiteral("Shortcut Already in Use"));
    // A chord no other action has. The same recorder takes it after the refusal, so a rejected
    // chord does not leave it stuck.
    const Hotkey fresh{2, Hotkey::controlKey | Hotkey::shiftKey};
    page.recorders()[1]->toggleRecording();
    page.recorders()[1]->recording().onCapture(fresh);
    turn();
    EXPECT_EQ(rig.store.settings().regionHotkey, fresh);
}

TEST(GeneralSection, WithoutAnUpdateFeedOnlyLanguageAndSetupShow) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    // Two sections without an update feed and three with one, as counted on the second page below.
    GeneralSettingsSection page(*rig.model);
    EXPECT_EQ(live<ZRSettingsSection>(&page).size(), 2);
    EXPECT_FALSE(shows(&page, QStringLiteral("Updates")));
    page.setupButton()->click();  // nothing installed: nothing happens
    int setups = 0;
    // Installed after the page was built and still called, so the button looks the function up at
    // the click and does not keep the one it found at first.
    rig.model->onRunSetup = [&] { ++setups; };
    page.setupButton()->click();
    EXPECT_EQ(setups, 1);

    auto updater = std::make_shared<test::FakeUpdater>();
    SettingsRig withFeed(updater);
    GeneralSettingsSection updates(*withFeed.model);
    EXPECT_EQ(live<ZRSettingsSection>(&updates).size(), 3);
    EXPECT_FALSE(shows(&updates, QStringLiteral("Last checked")));
    // Setting the date on the updater does not tell the page anything; the model's refresh reads
    // it and passes it on.
    updater->last = QDateTime(QDate(2026, 3, 4), QTime(10, 5));
    withFeed.model->refreshLastUpdateCheck();
    turn();
    EXPECT_TRUE(shows(&updates, QStringLiteral("Last checked: 4 Mar 2026")));
}

// The vocalisation service's host is the build's: it goes into the copy as an argument, so
// the translated text holds whatever host the build names.
TEST(SettingsSections, TheNikudHostIsAnArgumentOfItsCopyNotPartOfTheKey) {
    const QString host = QString::fromUtf8(build::nakdanHost);
    // The whole Hebrew table is searched, so a key that spells out the host is caught wherever it
    // is used, not just in the two texts below.
    const QHash<QString, QString> hebrew = Localization::shared().tables.value(AppLanguage::hebrew);
    for (auto key = hebrew.keyBegin(); key != hebrew.keyEnd(); ++key)
        EXPECT_FALSE(key->contains(host)) << key->toStdString();
    // This text and the next are keys of the table and must match the source copy to the letter.
    // The host is put in place of "%@" after the lookup.
    const QString nikud = QStringLiteral(
        "Adds vowel points so Hebrew is pronounced right. The text is sent to Dicta (%@), so it "
        "needs internet.");
    const QString leaves = QStringLiteral(
        "The on-device voices and on-device recognition run entirely on this computer. Four "
        "features send data off this computer, and only when you use them. Premium voices send "
        "the text being read, and premium OCR sends an image of the region you selected, or of "
        "the whole screen for a full-screen read. Both go through our servers to the speech and "
        "OCR providers. Automatic nikud sends the Hebrew text to Dicta (%@), and Translate sends "
        "the text to Google Translate.");
    // Stops here if a key is missing: value() would then give an empty text, and looking for that
    // on the page would prove nothing.
    ASSERT_TRUE(hebrew.contains(nikud));
    ASSERT_TRUE(hebrew.contains(leaves));
    test::InterfaceLanguage interface(AppLanguage::hebrew);
    SettingsRig rig;
    ReadingSettingsSection reading(*rig.model);
    // A Hebrew text is shown behind its direction mark.
    const auto holds = [](QWidget* page, const QString& text) {
        // Searches inside the texts, because the mark in front would defeat a match at the
        // beginning. Exactly one must hold the copy, so a doubled row fails as well.
        return texts(page).filter(text).size() == 1;
    };
    EXPECT_TRUE(holds(&reading, formatted(hebrew.value(nikud), {host})));
    AboutSettingsSection about(*rig.model);
    EXPECT_TRUE(holds(&about, formatted(hebrew.value(leaves), {host})));
}

TEST(AboutSection, WithoutTesseractItWarnsAndGivesTheInstallCommandLeftToRight) {
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::hebrew}) {
        test::InterfaceLanguage interface(language);
        SettingsRig rig;
        // Replaced before the view is built, so the page already sees the missing Hebrew
        // recognition when it decides what to show.
        rig.model->isHebrewOCRAvailable = [] { return false; };
        SettingsSectionView view(SettingsSection::about, *rig.model);
        // The command's frame is found by its object name, so that name has to stay as it is in
        // the page.
        QWidget* well = view.findChild<QWidget*>(QStringLiteral("installCommand"));
        ASSERT_NE(well, nullptr);
        // Checked in Hebrew as well: a shell command must read from left to right even in a
        // mirrored page, or its parts would appear in the wrong order.
        EXPECT_EQ(well->layoutDirection(), Qt::LeftToRight);
        EXPECT_TRUE(shows(&view, QStringLiteral("apt install tesseract-ocr tesseract-ocr-heb")));
        // The page may have other status lines, so one warning among them is enough.
        bool warned = false;
        for (ZRStatusLine* line : live<ZRStatusLine>(&view))
            warned = warned || line->kind() == ZRStatusKind::warning;
        EXPECT_TRUE(warned);
    }
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    rig.model->isHebrewOCRAvailable = [] { return true; };
    AboutSettingsSection page(*rig.model);
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("installCommand")), nullptr);
    EXPECT_TRUE(shows(&page, QStringLiteral("Hebrew and English, with on-device recognition")));
    EXPECT_FALSE(shows(&page, QStringLiteral("Check for Updates")));
    // "Clear…" removes nothing until the alert is confirmed.
    int clears = 0;
    rig.model->onClearReadingHistory = [&] { ++clears; };
    // The alert is recorded and left unanswered, so the counter still at zero shows that the click
    // alone clears nothing.
    page.clearButton()->click();
    EXPECT_EQ(clears, 0);
    ASSERT_EQ(rig.alerts->shown.size(), 1);
    EXPECT_EQ(rig.alerts->shown.first().alert.buttons.first(), QStringLiteral("Clear History"));
    // The U+2066 character isolates a left-to-right run, so the version number keeps its order
    // inside Hebrew text.
    EXPECT_TRUE(AboutSettingsSection::versionLine().contains(QStringLiteral(u"\u2066")));
}

// The lookup the application uses, pointed at PATH only: a folder with no tesseract, then one
// whose tesseract lists Hebrew and English.
TEST(AboutSection, TheRecognitionLineFollowsTheTesseractFoundOnThePath) {
    test::InterfaceLanguage english(AppLanguage::english);
    QTemporaryDir bin;
    // PATH belongs to the whole process. It is kept here and put back at the end, so later tests
    // in the same run find their programs.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    TesseractInstallation installation;
    // Given by its full path, because PATH now holds just the temporary folder and "which" could
    // not be found there by name.
    installation.whichProgram = QStringLiteral("/usr/bin/which");
    SettingsRig rig;
    // Captures the installation by reference, which works because it is declared before the rig
    // and outlives it. The lookup runs again at each call, so the second page can find a program
    // that the first did not.
    rig.model->isHebrewOCRAvailable = [&] { return isHebrewOCRAvailable(installation); };
    {
        // In a block of its own, so this page is gone before the program appears and the second
        // one is built from nothing.
        AboutSettingsSection page(*rig.model);
        EXPECT_NE(page.findChild<QWidget*>(QStringLiteral("installCommand")), nullptr);
        EXPECT_TRUE(shows(&page, QStringLiteral("On-device recognition only")));
    }
    QFile program(bin.filePath(QStringLiteral("tesseract")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // A small script in place of the real program: it prints a heading and then one language code
    // on each line, eng and heb, in the form of a Tesseract language list.
    program.write(
        "#!/bin/sh\necho 'List of available languages in \"/x/\" (2):'\necho eng\necho heb\n");
    // Closed before it is used, so the whole script has been written out of the buffer.
    program.close();
    // A newly created file may not be executed; without the owner's execute permission the lookup
    // would pass over it.
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner);
    {
        AboutSettingsSection page(*rig.model);
        EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("installCommand")), nullptr);
        EXPECT_TRUE(shows(&page, QStringLiteral("Hebrew and English, with on-device")));
    }
    qputenv("PATH", path);
}

TEST(SettingsSectionView, TheAccountPageIsEmptyWithoutAnAccountAndEveryOtherPageShows) {
    SettingsRig rig;
    for (SettingsSection section : allSettingsSections()) {
        // The rig has no account, so the account section gives a view without a page. The view
        // itself exists, and callers must check page() for null.
        SettingsSectionView view(section, *rig.model);
        if (section == SettingsSection::account)
            EXPECT_EQ(view.page(), nullptr);
        else
            EXPECT_NE(view.page(), nullptr) << rawValue(section).toStdString();
    }
    // The temporary view lives until the end of the whole expression, long enough for the cast to
    // look at its page. The pointer is compared with null and not kept.
    EXPECT_NE(qobject_cast<FeedbackSettingsView*>(
                  SettingsSectionView(SettingsSection::feedback, *rig.model).page()),
              nullptr);
    // The same section with an account, to show that the empty page above comes from the missing
    // account and not from the section.
    SettingsRig withAccount({}, test::offlineAccount());
    SettingsSectionView view(SettingsSection::account, *withAccount.model);
    EXPECT_NE(qobject_cast<AccountSettingsView*>(view.page()), nullptr);
}

}  // namespace
}  // namespace zeto
