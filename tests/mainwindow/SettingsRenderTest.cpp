// Every settings section drawn offscreen in both windows at their minimum width, in Hebrew and
// English, light and dark (PNGs under the build folder's "renders/settings"), with what each
// render must hold: nothing cut at the window's edge or inside its control, the Hebrew interface
// mirrored with the sidebar on the right, and no English left on a Hebrew page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVBoxLayout>
#include <functional>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRSidebar.h"
#include "designkit/ZRText.h"
#include "designkit/ZRToggle.h"
#include "designkit/ZRVoiceRow.h"
#include "foundation/ServiceEndpoints.h"
#include "history/HomeModel.h"
#include "history/HomeRecentBooks.h"
#include "history/ReadingHistoryStore.h"
#include "mainwindow/MainNavigation.h"
#include "mainwindow/MainRootView.h"
#include "mainwindow/MainSidebar.h"
#include "mainwindow/MainWindowController.h"
#include "mainwindow/SettingsNavigation.h"
#include "mainwindow/SettingsSectionView.h"
#include "mainwindow/SettingsSlider.h"
#include "mainwindow/SettingsWindowController.h"
#include "mainwindow/fixture/SettingsFixture.h"
#include "support/OffscreenRender.h"

namespace zeto {
namespace {

// A host as wide as asked and as tall as its content wants.
class Host : public QWidget {
public:
    // The layout makes the content a child of the host, which then deletes it; callers pass a
    // plain new widget and must not delete it. WA_DontShowOnScreen lets show() lay out and polish
    // the widgets without a window appearing. The height of 480 is a first guess that fit()
    // replaces.
    Host(QWidget* content, int width) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(width, 480);
        show();
        fit();
    }
    // Settles the height for a fixed width. One pass is not enough when a new size makes the
    // content wrap or post more changes, so it runs three times. A layout with no height for its
    // width gives 0 or less, and the size hint is used then. With 300 wanted the host stays at
    // 480; with 900 it becomes 900.
    void fit() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Activated before the question, so the height belongs to the present children, and
            // again after the resize, so they are placed in the new size before anything is
            // measured.
            layout()->activate();
            const int h = layout()->heightForWidth(width());
            resize(width(), std::max(h > 0 ? h : sizeHint().height(), 480));
            layout()->activate();
        }
    }
    QImage render() {
        fit();
        // Two pixels for each point in both directions: a host 700 by 480 gives an image of 1400
        // by 960, and the pixel ratio keeps the painting in points. A new QImage holds undefined
        // pixels, so it is filled before the widgets are painted on it.
        QImage image(size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        // The class name is needed here, as this class's own render() hides the overloads of
        // QWidget.
        QWidget::render(&image);
        return image;
    }

protected:
    // Puts the canvas colour behind content that leaves parts of itself unpainted. The temporary
    // painter ends with the statement, before the children paint.
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::canvas));
    }
};

// mkpath makes missing parent folders and also succeeds when the folder exists. A failed ASSERT
// returns from this function alone: the test is marked as failed, but the caller goes on to its
// other checks.
void save(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(ZETO_RENDER_DIR);
    QDir().mkpath(folder);
    ASSERT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Walks up from the widget to the root, leaving the root itself out, because a widget inside a
// hidden group does not report itself as hidden. Asking the widget alone would count such texts as
// shown.
bool visibleIn(QWidget* w, QWidget* root) {
    for (QWidget* p = w; p && p != root; p = p->parentWidget())
        if (p->isHidden())
            return false;
    return true;
}

// Widgets cut by the page's edge, controls narrower than they need, and one-line texts that do
// not fit their label.
QStringList clipped(QWidget* page) {
    // One line for each fault, so an empty list means the page passed and a failed comparison
    // prints everything that is wrong at once.
    QStringList faults;
    const QRect bounds = page->rect();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // A widget with no width takes no room on the page, so it cannot be cut and is left out.
        if (!visibleIn(w, page) || w->width() == 0)
            continue;
        // Brought into the page's coordinates, because a nested widget's own position is relative
        // to its parent. Only left and right are compared, as the host grows in height to fit.
        // QRect::right() is left + width - 1 on both sides of the comparison: on a page 700 wide,
        // a widget 100 wide at 600 ends at 699 and passes.
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        const QString name = QString::fromLatin1(w->metaObject()->className());
        if (r.left() < bounds.left() || r.right() > bounds.right())
            faults << name + QStringLiteral(" outside the page at ") + QString::number(r.left()) +
                          QLatin1Char('-') + QString::number(r.right());
        const bool control = qobject_cast<QAbstractButton*>(w) ||
                             name.startsWith(QLatin1String("Settings")) ||
                             name == QLatin1String("HighlightColorPicker") ||
                             name == QLatin1String("HotkeyRecorderField");
        // A fixed width is not stretched by the layout, so a wrong one stays too small. One point
        // of rounding is forgiven: with 100 needed, 99 passes and 98 is a fault.
        if (control && w->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed &&
            w->width() + 1 < w->minimumSizeHint().width())
            faults << name + QStringLiteral(" narrower than it needs: ") +
                          QString::number(w->width()) + QStringLiteral(" < ") +
                          QString::number(w->minimumSizeHint().width());
        // Wrapping texts are left out, as they answer a narrow label with more lines and not with
        // a cut.
        if (auto* text = qobject_cast<ZRText*>(w);
            text && !text->wordWrap() && !text->text().isEmpty()) {
            // The width of the whole text on one line in the label's own font, held against the
            // room inside its margins. With 100 points of room, 101 passes and 102 is reported.
            const int needed = QFontMetrics(text->font()).horizontalAdvance(text->text());
            if (needed > text->contentsRect().width() + 1)
                faults << QStringLiteral("text cut: ") + text->text();
        }
    }
    return faults;
}

// Texts of a Hebrew page that carry Latin letters but no Hebrew, outside names and commands.
QStringList untranslated(QWidget* page) {
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression hebrew(QStringLiteral(u"[\u0590-\u05FF]"));
    // Matched as a part of the text, so one of these words excuses the whole label around it. Keep
    // the list short and its words specific: a common word here would hide real untranslated
    // texts. The website's host is asked for, not written out, so it follows the build.
    static const QStringList allowed = {QStringLiteral("ZetoReader"),  QStringLiteral("English"),
                                        QStringLiteral("apt install"), QStringLiteral("Version"),
                                        QStringLiteral("pane"),        websiteBaseURL().host()};
    QStringList faults;
    auto check = [&](QWidget* owner, const QString& text) {
        for (QWidget* p = owner; p && p != page; p = p->parentWidget())
            if (qobject_cast<ZRVoiceRow*>(p))
                return;  // voice names come from the voices themselves
        // A text passes with no Latin letter, such as a bare number, or with at least one Hebrew
        // character, so a Hebrew sentence may hold a foreign name.
        if (!text.contains(latin) || text.contains(hebrew))
            return;
        for (const QString& a : allowed)
            if (text.contains(a))
                return;
        faults << text;
    };
    for (ZRText* t : page->findChildren<ZRText*>())
        if (visibleIn(t, page))
            check(t, t->text());
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (visibleIn(b, page)) {
            check(b, b->text());
            // The accessible name is checked too: on a button with only an icon the text is empty
            // and passes, while the name a screen reader speaks could still be English.
            check(b, b->accessibleName());
        }
    return faults;
}

// One combination of language and appearance. The name ends the file names of the renders and,
// with its dash replaced, names the test instance.
struct Look {
    AppLanguage language;
    ZRColorVariant variant;
    const char* name;
};

const Look kLooks[] = {{AppLanguage::hebrew, ZRColorVariant::light, "he-light"},
                       {AppLanguage::hebrew, ZRColorVariant::dark, "he-dark"},
                       {AppLanguage::english, ZRColorVariant::light, "en-light"},
                       {AppLanguage::english, ZRColorVariant::dark, "en-dark"}};

// Each TEST_P below runs once for every entry of kLooks.
class SettingsRender : public ::testing::TestWithParam<Look> {};

TEST_P(SettingsRender, EverySectionOfTheSettingsWindowAtItsMinimumWidth) {
    const Look& look = GetParam();
    // Language and appearance are set before the first widget is built and last for the whole
    // test; the rigs and hosts are locals of the loop and go away before them.
    test::InterfaceLanguage language(look.language);
    ScopedAppearance appearance(look.variant);
    // An empty function leaves the rig's settings as they are. The variant goes into the file
    // name, so a second shape of a section does not overwrite the picture of the first.
    struct Case {
        SettingsSection section;
        const char* variant;
        std::function<void(AppSettings&)> set;
    };
    QList<Case> cases;
    for (SettingsSection section : SettingsSections::visible(true)) cases.append({section, "", {}});
    // The pages that change their rows with a choice, in their other shape.
    cases.append({SettingsSection::voices, "-cloud",
                  [](AppSettings& s) { s.ttsEngine = TTSEngineKind::cloudBest; }});
    cases.append(
        {SettingsSection::voices, "-single", [](AppSettings& s) { s.bilingualEnabled = false; }});
    cases.append({SettingsSection::textRecognition, "-cloud",
                  [](AppSettings& s) { s.ocrEngine = OCREngineKind::cloudPremium; }});
    cases.append(
        {SettingsSection::reading, "-off", [](AppSettings& s) { s.readingPaneEnabled = false; }});
    cases.append({SettingsSection::dyslexia, "-on", [](AppSettings& s) {
                      s.dyslexiaModeEnabled = true;
                      s.bionicReadingEnabled = true;
                  }});
    for (const Case& item : cases) {
        const SettingsSection section = item.section;
        // The account section only where the build has an account.
        const bool withAccount = section == SettingsSection::account;
        // A new rig for each case, so one case's settings cannot leak into the next. The empty
        // first argument means no updater.
        test::SettingsRig rig({}, withAccount ? test::offlineAccount() : nullptr);
        if (item.set)
            rig.store.update(item.set);
        MemoryDefaults defaults;
        // The sections offered must include the one selected, because a selection outside them is
        // ignored; the account page would then be drawn as some other section under the account's
        // file name.
        SettingsNavigation navigation(SettingsSections::visible(withAccount), defaults);
        navigation.select(section);
        // Owned by the host built from it below. The host is declared after the rig and the
        // navigation, so the widgets are gone before the objects they refer to.
        auto* root = new SettingsRootView(*rig.model, navigation, false);
        root->setLayoutDirection(look.language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                      : Qt::LeftToRight);
        Host host(root, SettingsWindowController::kMinimumSize.width());
        // Rendering settles the layout first, so it has to come before the measurements below;
        // earlier they would see sizes that are not final.
        const QImage image = host.render();
        // The dyslexia section with its "-on" variant in the dark Hebrew look is saved as
        // "window-dyslexia-on-he-dark.png".
        const QString where = rawValue(section) + QString::fromLatin1(item.variant) +
                              QLatin1Char('-') + QString::fromLatin1(look.name);
        save(image, QStringLiteral("window-") + where);
        EXPECT_EQ(clipped(root).join(QLatin1Char('\n')).toStdString(), "") << where.toStdString();
        // Both left edges are taken in the root's coordinates, so comparing them tells which of
        // the two stands further right, whatever widgets lie between.
        const int sidebarX = root->sidebar()->mapTo(root, QPoint(0, 0)).x();
        const int pageX = root->page()->mapTo(root, QPoint(0, 0)).x();
        if (look.language == AppLanguage::hebrew) {
            EXPECT_GT(sidebarX, pageX) << "mirrored: the sidebar on the right";
            EXPECT_EQ(untranslated(root).join(QLatin1Char('\n')).toStdString(), "")
                << where.toStdString();
        } else {
            EXPECT_LT(sidebarX, pageX);
        }
        // Something is drawn on the page beyond its title.
        EXPECT_GT(root->sectionView()->height(), 40) << where.toStdString();
    }
}

TEST_P(SettingsRender, EveryPageOfTheMainWindowAtItsMinimumWidth) {
    const Look& look = GetParam();
    test::InterfaceLanguage language(look.language);
    ScopedAppearance appearance(look.variant);
    // A row has either a name or a section. The rows with a null name take their file name from
    // the section.
    struct Page {
        MainDestination destination;
        std::optional<SettingsSection> section;
        const char* name;
    };
    QList<Page> pages = {{MainDestination::home, std::nullopt, "home"},
                         {MainDestination::library, std::nullopt, "library"},
                         {MainDestination::settings, std::nullopt, "settings-index"},
                         {MainDestination::help, std::nullopt, "help"},
                         {MainDestination::voices, std::nullopt, "voices"},
                         {MainDestination::shortcuts, std::nullopt, "shortcuts"},
                         {MainDestination::account, std::nullopt, "account"}};
    // Voices, shortcuts and the account are not repeated here: the main window has a destination
    // of its own for each, listed above.
    for (SettingsSection s :
         {SettingsSection::general, SettingsSection::reading, SettingsSection::dyslexia,
          SettingsSection::highlight, SettingsSection::textRecognition, SettingsSection::about})
        pages.append({MainDestination::settings, s, nullptr});
    for (const Page& page : pages) {
        const bool withAccount = page.destination == MainDestination::account;
        test::SettingsRig rig({}, withAccount ? test::offlineAccount() : nullptr);
        MainWindowContent content;
        content.navigation = std::make_shared<MainNavigation>(withAccount);
        // A fixed moment in place of the clock, so nothing the home page derives from it changes
        // from run to run.
        content.home = std::make_shared<HomeModel>(QDateTime(QDate(2026, 12, 27), QTime(10, 0)));
        // The rig goes on owning the model. The deleter that does nothing lets the content hold it
        // as a shared pointer without deleting it a second time.
        content.settings = std::shared_ptr<SettingsModel>(rig.model.get(), [](auto*) {});
        content.history =
            std::make_shared<ReadingHistoryStore>(std::nullopt, QTimeZone::systemTimeZone(), 0.5);
        content.recent = std::make_shared<HomeRecentBooks>();
        content.library = std::make_shared<LibraryModel>();
        content.navigation->select(page.destination);
        // Set after the destination is selected. Without a section the settings destination keeps
        // its index, which is the "settings-index" render.
        if (page.section)
            content.navigation->setSettingsSection(*page.section);
        auto* root = new MainRootView(content, false);
        root->setLayoutDirection(look.language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                      : Qt::LeftToRight);
        Host host(root, MainWindowController::kMinimumSize.width());
        // The section is read only when the name is null, which holds exactly for the rows that
        // have one, so the optional is not opened while empty. The about page in the light English
        // look becomes "main-settings-about-en-light".
        const QString name = QStringLiteral("main-") +
                             (page.name ? QString::fromLatin1(page.name)
                                        : QStringLiteral("settings-") + rawValue(*page.section)) +
                             QLatin1Char('-') + QString::fromLatin1(look.name);
        save(host.render(), name);
        EXPECT_EQ(clipped(root).join(QLatin1Char('\n')).toStdString(), "") << name.toStdString();
        const int sidebarX = root->sidebar()->mapTo(root, QPoint(0, 0)).x();
        const int pageX = root->page()->mapTo(root, QPoint(0, 0)).x();
        if (look.language == AppLanguage::hebrew) {
            EXPECT_GT(sidebarX, pageX) << name.toStdString();
            EXPECT_EQ(untranslated(root).join(QLatin1Char('\n')).toStdString(), "")
                << name.toStdString();
        } else {
            EXPECT_LT(sidebarX, pageX) << name.toStdString();
        }
    }
}

// GoogleTest accepts only letters, digits and underscores in the names of instances, so "he-light"
// becomes "he_light"; with the dash the suite would not register.
INSTANTIATE_TEST_SUITE_P(Looks, SettingsRender, ::testing::ValuesIn(kLooks), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name.toStdString();
});

TEST(SettingsSliderBar, FillsFromWhereTheLanguageReadsFromUpToTheKnob) {
    // The drawing function builds a new bar at each call, and the spans say from where to where
    // the link colour reaches, as parts of the width, once for English and once for Hebrew.
    const test::FillSpans spans = test::fillSpans(
        [] {
            SettingsSliderBar bar;
            bar.setValue(bar.minimum() + (bar.maximum() - bar.minimum()) / 4);
            return test::render(&bar);
        },
        zrcolor::color(ZRColor::link));
    // The track runs from 8 to 192 of 200 points; the knob, 16 wide, stands a quarter of the way
    // along from the side the language reads from, and covers the fill's end.
    EXPECT_NEAR(spans.english.first, 0.04, 0.02);
    // The knob's centre is at 8 + 184 / 4 = 54 points and its near edge at 54 - 8 = 46, so the
    // visible fill runs from 8 / 200 = 0.04 to 46 / 200 = 0.23. The tolerance of 0.02 is 4 points.
    EXPECT_NEAR(spans.english.second, 0.23, 0.02);
    // The mirror image of the English numbers: 1 - 0.23 = 0.77 is where the knob's edge lies and 1
    // - 0.04 = 0.96 is the end of the track on the right.
    EXPECT_NEAR(spans.hebrew.first, 0.77, 0.02);
    EXPECT_NEAR(spans.hebrew.second, 0.96, 0.02);
}

}  // namespace
}  // namespace zeto
