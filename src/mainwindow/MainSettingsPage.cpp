/*
 * Builds the main window's settings pages, the searchable settings index and the help page, each
 * as widgets in a MainPageFrame column. The index and the help page turn their entries into
 * MainLinkRow lists, whose actions mostly change MainNavigation. A settings page is given no
 * navigation and leaves through its back function. The index keeps one results widget and refills
 * it on each change of the search text; the other two are built once.
 */
#include "mainwindow/MainSettingsPage.h"

#include <QShortcut>
#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "foundation/ServiceEndpoints.h"
#include "foundation/TextDirection.h"
#include "mainwindow/MainLinkList.h"
#include "mainwindow/MainNavigation.h"
#include "mainwindow/SettingsSearchField.h"
#include "mainwindow/SettingsSectionView.h"

namespace zeto {
namespace {

QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

ZRText* heading(const QString& text, QWidget* parent) {
    auto* title = new ZRText(withDirectionMark(text), ZRTextStyle::title, ZRColor::ink, parent);
    // The accessible name is the plain text, without what withDirectionMark adds for display.
    title->setAccessibleName(text);
    return title;
}

}  // namespace

MainSettingsPage::MainSettingsPage(SettingsSection section, SettingsModel& model,
                                   std::function<void()> back, QWidget* parent)
    : MainPageFrame(24, parent) {
    auto* headingGroup = new QWidget(block());
    auto* headingStack = new QVBoxLayout(headingGroup);
    headingStack->setContentsMargins(0, 0, 0, 0);
    headingStack->setSpacing(8);
    // Without a back function, back_ and shortcut_ stay null.
    if (back) {
        back_ =
            new ZRButton(ui("Settings"), ZRButtonKind::plain, ZRButtonSize::small, headingGroup);
        // Points against the reading direction, so it is the mirror of a link row's trailing
        // chevron.
        back_->setSymbol(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron.right")
                                                              : QStringLiteral("chevron.left"));
        back_->setAccessibleName(ui("Back to Settings"));
        connect(back_, &QAbstractButton::clicked, this, [back] { back(); });
        headingStack->addWidget(back_, 0, Qt::AlignLeading);
        shortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), this);
        // Works wherever the focus is in the window; as a child of the page, the shortcut goes
        // when the page does.
        shortcut_->setContext(Qt::WindowShortcut);
        connect(shortcut_, &QShortcut::activated, this, [back] { back(); });
    }
    title_ = heading(SettingsSections::title(section), headingGroup);
    headingStack->addWidget(title_);
    column()->addWidget(headingGroup);
    view_ = new SettingsSectionView(section, model, block());
    column()->addWidget(view_);
    column()->addStretch(1);
}

const QList<SettingsSection>& settingsIndexSections() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<SettingsSection> sections = [] {
        QList<SettingsSection> list;
        for (SettingsSection s : allSettingsSections())
            if (s != SettingsSection::voices && s != SettingsSection::shortcuts &&
                s != SettingsSection::account)
                list.append(s);
        return list;
    }();
    return sections;
}

namespace {

// A search also finds the settings that have pages of their own beside Settings.
QList<SettingsSection> searchedSections(const QString& query) {
    QList<SettingsSection> sections = settingsIndexSections();
    // When trimmedQuery leaves nothing, the list is the plain index. Once there is text, Voices
    // and Shortcuts join at the end; Account is not added.
    if (!SettingsSections::trimmedQuery(query).isEmpty())
        sections << SettingsSection::voices << SettingsSection::shortcuts;
    return sections;
}

}  // namespace

// Voices and Shortcuts must go through select: set as a section they would open inside Settings
// with a back button, while the sidebar stayed on Settings. The other sections change just the
// section, as Settings is already the destination while the index is shown.
void MainSettingsIndex::open(SettingsSection section) {
    if (section == SettingsSection::voices)
        navigation_.select(MainDestination::voices);
    else if (section == SettingsSection::shortcuts)
        navigation_.select(MainDestination::shortcuts);
    else
        navigation_.setSettingsSection(section);
}

QString MainSettingsIndex::subtitle(SettingsSection section) {
    // With fewer than three keywords mid returns what there is: two give one separator, one gives
    // none.
    return SettingsSections::keywords(section).mid(0, 3).join(QStringLiteral(u" · "));
}

MainSettingsIndex::MainSettingsIndex(MainNavigation& navigation, QWidget* parent)
    : MainPageFrame(16, parent), navigation_(navigation) {
    column()->addWidget(heading(ui("Settings"), block()));
    search_ = new SettingsSearchField(30, block());
    search_->setMaximumWidth(320);
    column()->addWidget(search_);
    results_ = new QWidget(block());
    auto* resultsLayout = new QVBoxLayout(results_);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(results_);
    column()->addStretch(1);
    connect(search_, &SettingsSearchField::textChanged, this, &MainSettingsIndex::rebuild);
    connect(search_, &SettingsSearchField::submitted, this, [this] {
        // Uses the same candidates as rebuild, so submitting can also open Voices or Shortcuts;
        // without a match nothing happens.
        if (const auto first =
                SettingsSections::firstMatch(searchedSections(search_->text()), search_->text()))
            open(*first);
    });
    rebuild();
}

void MainSettingsIndex::rebuild() {
    QLayout* layout = results_->layout();
    removeLayoutItems(layout);
    // Both pointers may refer to widgets just taken out, so they are cleared first; on return
    // exactly one of them is set.
    list_ = nullptr;
    noMatches_ = nullptr;
    listed_ = SettingsSections::filter(searchedSections(search_->text()), search_->text());
    if (listed_.isEmpty()) {
        noMatches_ = new ZRText(withDirectionMark(ui("No matches")), ZRTextStyle::callout,
                                ZRColor::inkTertiary, results_);
        layout->addWidget(noMatches_);
        return;
    }
    QList<MainLinkRow> rows;
    for (SettingsSection section : listed_)
        rows.append({SettingsSections::symbol(section), SettingsSections::title(section),
                     subtitle(section), false, [this, section] { open(section); }});
    list_ = new MainLinkList(rows, results_);
    layout->addWidget(list_);
}

QString MainHelpView::websiteSubtitle() {
    // U+2066 opens the isolate and U+2069 closes it, which keeps the parts of the host name in
    // order inside right-to-left text.
    return QStringLiteral(u"\u2066") + websiteBaseURL().host() + QStringLiteral(u"\u2069");
}

MainHelpView::MainHelpView(MainNavigation& navigation, MainHelpActions actions, QWidget* parent)
    : MainPageFrame(16, parent), navigation_(navigation), actions_(std::move(actions)) {
    column()->addWidget(heading(ui("Help"), block()));
    // The first four links stay in the window; the last is marked external, which gives it the
    // outward arrow.
    const QList<MainLinkRow> rows = {
        {QStringLiteral("bubble.left.and.text.bubble.right"),
         ui("Report a problem or suggest an idea"),
         ui("Write to us from here. We read every message."), false,
         [this] { openSettingsSection(SettingsSection::feedback); }},
        {QStringLiteral("keyboard"), ui("Keyboard shortcuts"),
         ui("See and change the keys that read for you."), false,
         [this] { navigation_.select(MainDestination::shortcuts); }},
        {QStringLiteral("arrow.counterclockwise"), ui("Run setup again"),
         ui("At the end of Settings ▸ General."), false,
         [this] { openSettingsSection(SettingsSection::general); }},
        {QStringLiteral("hand.raised"), ui("Privacy"),
         ui("What stays on this computer and what is sent."), false,
         [this] { openSettingsSection(SettingsSection::about); }},
        {QStringLiteral("safari"), ui("Visit the website"), websiteSubtitle(), true,
         [this] {
             if (actions_.openWebsite)
                 actions_.openWebsite();
         }},
    };
    list_ = new MainLinkList(rows, block());
    column()->addWidget(list_);
    column()->addStretch(1);
}

void MainHelpView::openSettingsSection(SettingsSection section) {
    // Settings is selected first because a section set while Help is the destination would change
    // MainRootView's page identity and rebuild the Help page. If select refuses, the section is
    // left alone.
    if (navigation_.select(MainDestination::settings))
        navigation_.setSettingsSection(section);
}

}  // namespace zeto
