// The launch over the coordinator's doubles: the tray icon first, the coordinator on the next turn
// of the event loop, and what comes in between.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPoint>
#include <QUrl>

#include "app/AppDelegate.h"
#include "player/HotkeyManager.h"
#include "player/TrayController.h"
#include "support/TestEnvironment.h"

#include "CoordinatorRig.h"

using namespace zeto;
using namespace zeto::test;

namespace {
using Launching = English;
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
        AppDelegate delegate([&] {
            return rig.environment([](AppSettings& s) { s.continuousReadingEnabled = false; });
        });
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
    AppDelegate delegate([&] {
        madeEnvironment = true;
        return rig.environment();
    });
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
