// The launch over the coordinator's doubles: the tray icon first, then the ready card when it is
// the first screen due, the coordinator on the next turn of the event loop, and what comes in
// between.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPoint>
#include <QUrl>

#include "app/AppDelegate.h"
#include "player/HotkeyManager.h"
#include "player/TrayController.h"
#include "setup/ReadyHUD.h"
#include "setup/SetupLauncher.h"
#include "setup/SetupWindowController.h"
#include "support/TestEnvironment.h"
#include "telemetry/TelemetryService.h"
#include "windows/FloatingPanel.h"
#include "windows/FloatingPanelHost.h"

#include "CoordinatorRig.h"

using namespace zeto;
using namespace zeto::test;

namespace {
using Launching = English;

// The ready cards on screen.
QList<QWidget*> shownReadyCards() {
    QList<QWidget*> cards;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() &&
            widget->accessibleName() == QStringLiteral("ZetoReader is running"))
            cards << widget;
    return cards;
}
}  // namespace

// A click on the icon or a document handed over can come before the turn that builds the rest:
// it builds it then and does its job; with nothing early, that turn builds it and the hot keys
// read.
TEST_F(Launching, WhatComesBeforeTheRestIsBuiltStillDoesItsJob) {
    struct Case {
        const char* name;
        std::function<void(AppDelegate&)> early;
    };
    const QUrl document = QUrl::fromLocalFile(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.docx"));
    for (const Case& row : {
             Case{"the tray's menu opens, then Read Full Screen",
                  [](AppDelegate& delegate) {
                      QMenu* menu = delegate.tray()->menu();
                      menu->popup(QPoint(20, 20));
                      delegate.tray()->fullScreenItem->trigger();
                      menu->hide();
                  }},
             Case{"a document handed over",
                  [&](AppDelegate& delegate) { delegate.openURLs({document}); }},
             Case{"nothing early, then the hot key",
                  [](AppDelegate& delegate) {
                      ASSERT_TRUE(waitUntil([&] { return delegate.coordinator() != nullptr; }));
                      delegate.coordinator()->hotkeyManager().fire(HotkeyManager::fullScreenID);
                  }},
         }) {
        SCOPED_TRACE(row.name);
        Rig rig{Rig::Doubles{}};
        const auto settings = [](AppSettings& s) { s.continuousReadingEnabled = false; };
        AppDelegate delegate([&](LaunchBasics) { return rig.environment(settings); },
                             [&] { return rig.launchBasics(settings); });
        delegate.applicationDidFinishLaunching();
        ASSERT_NE(delegate.tray(), nullptr) << "the icon comes first";
        ASSERT_EQ(delegate.coordinator(), nullptr) << "the rest waits for the next turn";
        row.early(delegate);
        ASSERT_NE(delegate.coordinator(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return !rig.voice->spoken.isEmpty(); }));
        EXPECT_FALSE(rig.spokenText().isEmpty());
        EXPECT_EQ(&delegate.coordinator()->tray(), delegate.tray()) << "the icon shown is kept";
        EXPECT_FALSE(rig.hotKeys->grabs.isEmpty());
    }
}

// A quit asked before the rest was built ends the launch there: nothing is built after it.
TEST_F(Launching, AQuitBeforeTheRestIsBuiltBuildsNothingAfter) {
    Rig rig{Rig::Doubles{}};
    bool madeEnvironment = false;
    AppDelegate delegate(
        [&](LaunchBasics) {
            madeEnvironment = true;
            return rig.environment();
        },
        [&] { return rig.launchBasics(); });
    delegate.applicationDidFinishLaunching();
    delegate.terminationRequested();
    // The turn the rest was left to, and the quit's own.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(madeEnvironment);
    EXPECT_EQ(delegate.coordinator(), nullptr);
    delegate.openURLs({QUrl::fromLocalFile(QStringLiteral("/tmp/a.docx"))});
    EXPECT_EQ(delegate.coordinator(), nullptr);
}

// The ready card needs neither the coordinator nor its start: it is up before them, and the rest
// still comes on the next turn, takes that card over (no second one) and counts its usage notice
// as shown. Where the wizard or the permission page is due, nothing shows before the rest, which
// shows them as before.
TEST_F(Launching, TheReadyCardComesBeforeTheRestAndTheRestStillComes) {
    struct Case {
        const char* name;
        Launch launch;
        bool cardFirst;
    };
    for (const Case& row : {
             Case{"set up before", {}, true},
             Case{"a fresh install: the wizard", {.savedSettings = false}, false},
             Case{"screen capture taken away: the permission page",
                  {.screenRecording = false},
                  false},
             Case{"a step to resume: the wizard", {.resumeStep = SetupStep::reading}, false},
         }) {
        SCOPED_TRACE(row.name);
        Rig rig{Rig::Doubles{}};
        AppDelegate delegate([&](LaunchBasics) { return rig.environment({}, row.launch); },
                             [&] { return rig.launchBasics({}, row.launch); });
        delegate.applicationDidFinishLaunching();
        ASSERT_EQ(delegate.coordinator(), nullptr);
        const QList<QWidget*> early = shownReadyCards();
        EXPECT_EQ(early.size(), row.cardFirst ? 1 : 0);
        EXPECT_FALSE(rig.defaults->contains(TelemetryService::disclosureShownKey()))
            << "the notice counts as shown once the rest runs";

        ASSERT_TRUE(waitUntil([&] { return delegate.coordinator() != nullptr; }));
        AppCoordinator& app = *delegate.coordinator();
        EXPECT_FALSE(rig.hotKeys->grabs.isEmpty()) << "the hot keys are grabbed";
        const FloatingPanelHost* card = app.setup().readyCard().host();
        if (row.cardFirst) {
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(shownReadyCards(), early) << "the card shown first is the one kept";
            EXPECT_TRUE(rig.defaults->boolean(TelemetryService::disclosureShownKey()));
            EXPECT_EQ(app.setup().window(), nullptr);
            EXPECT_EQ(app.onboarding(), nullptr);
        } else {
            EXPECT_EQ(card, nullptr);
            EXPECT_TRUE(shownReadyCards().isEmpty());
            EXPECT_TRUE(app.setup().window() != nullptr || app.onboarding() != nullptr)
                << "the wizard or the permission page, as before";
        }
        if (row.cardFirst) {
            app.hotkeyManager().fire(HotkeyManager::fullScreenID);
            EXPECT_TRUE(waitUntil([&] { return !rig.voice->spoken.isEmpty(); }));
        }
    }
}

// The card's Open Settings… before the rest is built builds it, and the card goes.
TEST_F(Launching, TheReadyCardsOpenSettingsBeforeTheRestBuildsIt) {
    Rig rig{Rig::Doubles{}};
    AppDelegate delegate([&](LaunchBasics) { return rig.environment(); },
                         [&] { return rig.launchBasics(); });
    delegate.applicationDidFinishLaunching();
    const QList<QWidget*> cards = shownReadyCards();
    ASSERT_EQ(cards.size(), 1);
    QAbstractButton* openSettings = nullptr;
    for (QAbstractButton* button : cards.first()->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Open Settings…"))
            openSettings = button;
    ASSERT_NE(openSettings, nullptr);
    openSettings->click();
    ASSERT_NE(delegate.coordinator(), nullptr);
    EXPECT_FALSE(rig.hotKeys->grabs.isEmpty());
    EXPECT_TRUE(waitUntil([] { return shownReadyCards().isEmpty(); }));
    EXPECT_TRUE(waitUntil([] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->isWindow() &&
                !qobject_cast<FloatingPanel*>(widget) &&
                widget->windowTitle().contains(QStringLiteral("Settings")))
                return true;
        return false;
    })) << "the settings window";
}
