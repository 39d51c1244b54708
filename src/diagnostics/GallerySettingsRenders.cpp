// The settings window once per section and scenario, at its default width, with a file-less row
// when the section does not fit the window's minimum width.
#include "account/CloudAccount.h"
#include "diagnostics/GallerySnapshot.h"
#include "diagnostics/UIGallery.h"
#include "mainwindow/SettingsModel.h"
#include "mainwindow/SettingsNavigation.h"
#include "mainwindow/SettingsSection.h"
#include "mainwindow/SettingsWindowController.h"
#include "platform/defaults/Defaults.h"

namespace zeto::UIGallery {
namespace {

constexpr int kRenderWidth = 860;
constexpr int kLeastHeight = 640;
constexpr int kMinimumWidth = 760;

}  // namespace

QList<Report> renderSettingsPanes(const Scenario& scenario, const QString& folder,
                                  const QString& label) {
    // The test is on the pointer, not on being signed in: a scenario with a signed-out account
    // still gets its account section, and only one with no account object loses it.
    QList<SettingsSection> sections;
    for (SettingsSection s : allSettingsSections())
        if (s != SettingsSection::account || scenario.account)
            sections.append(s);
    // The index is the place in the filtered list, so leaving out the account section lowers the
    // number of each section after it by one. The third section kept in scenario "cloud" starts
    // its name with "settings-cloud-2-".
    auto nameOf = [&](int index, SettingsSection s) {
        return QStringLiteral("settings-") + scenario.name + QLatin1Char('-') +
               QString::number(index) + QLatin1Char('-') + rawValue(s);
    };
    // Declared before the model, which is built on the store inside it, so that the store is
    // destroyed after the model.
    std::optional<StubSettings> stub = stubSettingsStore(scenario);
    std::unique_ptr<Defaults> navigationSuite =
        freshDefaults(QStringLiteral("settings-navigation-") + scenario.name);
    QList<Report> rows;
    // Without private storage nothing is drawn, but each section still gets a failed row under its
    // usual name.
    if (!stub || !navigationSuite) {
        for (int i = 0; i < sections.size(); ++i)
            rows.append(failedRow(nameOf(i, sections[i]), QStringLiteral("no private store")));
        return rows;
    }
    SettingsModel model(*stub->store, scenario.account, nullptr, offlineContactClient());
    model.isHebrewOCRAvailable = [] { return true; };
    for (int i = 0; i < sections.size(); ++i) {
        // Each section starts from a navigation of its own, over the one suite the loop shares.
        SettingsNavigation navigation(sections, *navigationSuite);
        navigation.select(sections[i]);
        rows += renderFullPage(new SettingsRootView(model, navigation, false),
                               {kRenderWidth, kLeastHeight, kMinimumWidth}, nameOf(i, sections[i]),
                               folder, label);
    }
    return rows;
}

}  // namespace zeto::UIGallery
