// The section search, the sections each window offers, and the remembered section.
#include <gtest/gtest.h>

#include "mainwindow/MainLinkList.h"
#include "mainwindow/MainNavigation.h"
#include "mainwindow/MainSettingsPage.h"
#include "mainwindow/SettingsNavigation.h"
#include "mainwindow/SettingsSearchField.h"
#include "mainwindow/SettingsSection.h"
#include "mainwindow/fixture/SettingsFixture.h"
#include "platform/defaults/fake/MemoryDefaults.h"

namespace zeto {
namespace {

using S = SettingsSection;

// The expected sections in the order they must come out, as comparing two QLists compares the
// order too.
struct QueryCase {
    const char* query;
    QList<S> matched;
};

TEST(SettingsSearch, QueriesFindSectionsByTitleOrKeyword) {
    test::InterfaceLanguage english(AppLanguage::english);
    const QList<S> all = SettingsSections::visible(true);
    // The rows fix how a query is cleaned. Spaces and tabs around it are dropped, but a line break
    // is not, so "voice\n" finds nothing. Case and accents are ignored, and a query left blank
    // keeps the whole list. One keyword may belong to several sections, as "TRANSLATE" does.
    const QueryCase rows[] = {
        {" voice ", {S::voices}},
        {"rate", {S::voices}},
        {"TRANSLATE", {S::reading, S::shortcuts}},
        {"vóíce", {S::voices}},
        {" \t ", all},
        {"", all},
        {"voice\n", {}},
        {"nothing like this", {}},
        {"history", {S::about}},
        {"sign", {S::account}},
    };
    for (const QueryCase& row : rows)
        EXPECT_EQ(SettingsSections::filter(all, QString::fromUtf8(row.query)), row.matched)
            << row.query;
    // A blank query keeps the whole list, so its first match is the list's first section. A query
    // that finds nothing gives no section and does not fall back to the first.
    EXPECT_EQ(SettingsSections::firstMatch(all, QStringLiteral("   ")), S::general);
    EXPECT_EQ(SettingsSections::firstMatch(all, QStringLiteral("nope")), std::nullopt);
}

TEST(SettingsSearch, AHebrewInterfaceSearchesItsOwnTexts) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    const QList<S> all = SettingsSections::visible(true);
    EXPECT_EQ(SettingsSections::filter(all, QStringLiteral(u"קולות")), QList<S>{S::voices});
    // Points on the letters do not stop a match.
    EXPECT_EQ(SettingsSections::filter(all, QStringLiteral(u"קוֹלוֹת")), QList<S>{S::voices});
    // The English literal is not searched where the table has Hebrew for it.
    EXPECT_TRUE(SettingsSections::filter(all, QStringLiteral("rate")).isEmpty());
    // Titles follow the same rule as keywords: the English title finds nothing while the interface
    // is Hebrew.
    EXPECT_TRUE(SettingsSections::filter(all, QStringLiteral("Voices")).isEmpty());
}

// What users type for the controls they see, in both languages: the Settings window lists the
// section, and the main window's Settings page lists it too and opens the page that holds it.
TEST(SettingsSearch, TheWordsOnTheControlsFindTheirSectionInBothSettingsViews) {
    // A row without a section is a word that must find nothing in either view.
    struct Row {
        AppLanguage language;
        const char* query;
        std::optional<S> section;
    };
    const Row rows[] = {
        {AppLanguage::english, "speed", S::voices},
        {AppLanguage::english, "voice", S::voices},
        {AppLanguage::english, "shortcut", S::shortcuts},
        {AppLanguage::english, "keyboard", S::shortcuts},
        {AppLanguage::english, "spacing", S::dyslexia},
        {AppLanguage::english, "clear history", S::about},
        {AppLanguage::english, "update", std::nullopt},
        {AppLanguage::hebrew, "מהירות", S::voices},
        {AppLanguage::hebrew, "קול", S::voices},
        {AppLanguage::hebrew, "קיצור", S::shortcuts},
        {AppLanguage::hebrew, "שפת הממשק", S::general},
        {AppLanguage::hebrew, "עדכונים", std::nullopt},
    };
    for (const Row& row : rows) {
        // Built anew for each row and before the views, so the search and the index below both
        // work in that row's language.
        test::InterfaceLanguage language(row.language);
        const QString query = QString::fromUtf8(row.query);
        // Puts the query into every failure message of this pass, since the checks below do not
        // print it.
        SCOPED_TRACE(row.query);
        // The Settings window's side of the comparison; the index built next is the main window's
        // side and gets the same query through its search field.
        const QList<S> found = SettingsSections::filter(SettingsSections::visible(true), query);
        MainNavigation navigation(true);
        navigation.select(MainDestination::settings);
        MainSettingsIndex index(navigation);
        index.search()->setText(query);
        if (!row.section) {
            EXPECT_TRUE(found.isEmpty());
            EXPECT_TRUE(index.listedSections().isEmpty());
            // An index with nothing to list must say so, not merely be empty.
            EXPECT_NE(index.noMatches(), nullptr);
            continue;
        }
        EXPECT_TRUE(found.contains(*row.section));
        // The place in listedSections() is also the place of the row in the list, so it picks the
        // row to click. indexOf gives -1 for a missing section, and the ASSERT stops before that
        // is used as an index.
        const qsizetype at = index.listedSections().indexOf(*row.section);
        ASSERT_GE(at, 0);
        index.list()->rowViews()[at]->click();
        // In the main window voices and shortcuts are destinations of their own, so their rows
        // change the destination. The other sections open inside the settings destination and are
        // read from settingsSection().
        if (*row.section == S::voices)
            EXPECT_EQ(navigation.destination(), MainDestination::voices);
        else if (*row.section == S::shortcuts)
            EXPECT_EQ(navigation.destination(), MainDestination::shortcuts);
        else
            EXPECT_EQ(navigation.settingsSection(), *row.section);
    }
}

TEST(SettingsSearch, SectionsHaveTheirRawValuesTitlesAndKeywords) {
    test::InterfaceLanguage english(AppLanguage::english);
    EXPECT_EQ(allSettingsSections().size(), 10);
    // The lookup takes the raw value that is stored, not the title people read: "about" is a raw
    // value, "About & privacy" is not.
    EXPECT_EQ(settingsSectionFromRawValue(QStringLiteral("textRecognition")), S::textRecognition);
    EXPECT_EQ(settingsSectionFromRawValue(QStringLiteral("About & privacy")), std::nullopt);
    EXPECT_EQ(settingsSectionFromRawValue(QStringLiteral("General")), std::nullopt);
    EXPECT_EQ(SettingsSections::keywords(S::shortcuts),
              (QStringList{QStringLiteral("Read full screen"), QStringLiteral("Read region"),
                           QStringLiteral("Translate region"), QStringLiteral("Read selected text"),
                           QStringLiteral("Pause / resume reading"),
                           QStringLiteral("Keyboard shortcuts")}));
    // The account is the one section that depends on the build having an account: ten sections
    // with it, nine without.
    EXPECT_FALSE(SettingsSections::visible(false).contains(S::account));
    EXPECT_EQ(SettingsSections::visible(false).size(), 9);
}

TEST(SettingsNavigation, StartsAtTheRememberedOfferedSectionAndWritesEverySelection) {
    struct Row {
        std::optional<const char*> saved;
        bool accountEnabled;
        S start;
    };
    // A remembered section counts only while it is offered: "account" starts at general where
    // there is no account and at account where there is one. "Highlight & player" is a title and
    // not a raw value, so it is not recognised and gives general.
    const Row rows[] = {{std::nullopt, true, S::general},         {"dyslexia", true, S::dyslexia},
                        {"account", false, S::general},           {"account", true, S::account},
                        {"Highlight & player", true, S::general}, {"", true, S::general}};
    for (const Row& row : rows) {
        MemoryDefaults defaults;
        if (row.saved)
            defaults.setValue(QString::fromLatin1(SettingsNavigation::lastSectionKey),
                              QString::fromUtf8(*row.saved));
        SettingsNavigation navigation(SettingsSections::visible(row.accountEnabled), defaults);
        EXPECT_EQ(navigation.selection(), row.start) << row.saved.value_or("none");
        // The number of keys is the same as before the navigation was built, even where the stored
        // value was refused: a fallback to general does not overwrite what was remembered.
        EXPECT_EQ(defaults.keys().size(), row.saved ? 1 : 0) << "building writes nothing";
    }
    MemoryDefaults defaults;
    SettingsNavigation navigation(SettingsSections::visible(false), defaults);
    navigation.setQuery(QStringLiteral("x"));
    navigation.select(S::about);
    EXPECT_EQ(defaults.string(QString::fromLatin1(SettingsNavigation::lastSectionKey)),
              QStringLiteral("about"));
    // Selecting a section leaves the search text in place.
    EXPECT_EQ(navigation.query(), QStringLiteral("x"));
    // A section the window does not offer is never selected.
    navigation.select(S::account);
    EXPECT_EQ(navigation.selection(), S::about);
    // A second navigation over the same defaults plays the next opening of the window. It starts
    // at about, which also shows that the refused account was not written: a stored "account"
    // would have started it at general.
    SettingsNavigation next(SettingsSections::visible(false), defaults);
    EXPECT_EQ(next.selection(), S::about);
}

}  // namespace
}  // namespace zeto
