#include <gtest/gtest.h>

#include <QStringList>

#include "app/UpdateService.h"
#include "platform/updates/fake/ScriptedSoftwareUpdater.h"
#include "support/ScopedLogSink.h"

using namespace zeto;

namespace {

ApplicationBundle bundleWithFeed(const QVariant& feed) {
    ApplicationBundle bundle = ApplicationBundle::atPath(QStringLiteral("/tmp"));
    if (feed.isValid())
        bundle.info.insert(QString::fromLatin1(ApplicationBundle::updateFeedKey), feed);
    return bundle;
}

ScriptedSoftwareUpdater* startedUpdater = nullptr;
std::unique_ptr<SoftwareUpdater> startScripted(const QString&, UpdaterUserDriver* driver,
                                               QString*) {
    auto updater = std::make_unique<ScriptedSoftwareUpdater>(driver);
    startedUpdater = updater.get();
    return updater;
}

TEST(UpdateService, WithoutAFeedThereIsNoUpdaterAndNoLogLine) {
    for (const QVariant& feed : {QVariant(), QVariant(QString()), QVariant(42)}) {
        SCOPED_TRACE(feed.toString().toStdString());
        test::ScopedLogSink sink;
        int starts = 0;
        UpdateService service(bundleWithFeed(feed), [&](auto&&...) {
            ++starts;
            return std::unique_ptr<SoftwareUpdater>();
        });
        EXPECT_EQ(service.controller(), nullptr);
        EXPECT_EQ(starts, 0);
        sink.release();
        EXPECT_TRUE(sink.lines().isEmpty());
    }
    // The shipped build names no feed: the package manager updates this application.
    EXPECT_EQ(UpdateService().controller(), nullptr);
}

TEST(UpdateService, AFeedStartsTheUpdaterOrLogsWhyItCouldNot) {
    test::ScopedLogSink sink;
    UpdateService started(bundleWithFeed(QStringLiteral("https://zetoreader.app/appcast.xml")),
                          startScripted);
    EXPECT_NE(started.controller(), nullptr);
    // This platform's own updater refuses: updates come from the package manager.
    UpdateService refused(bundleWithFeed(QStringLiteral("https://zetoreader.app/appcast.xml")));
    EXPECT_EQ(refused.controller(), nullptr);
    sink.release();
    EXPECT_EQ(sink.count(QStringLiteral(
                  "updates: updater started (feed https://zetoreader.app/appcast.xml)")),
              1);
    EXPECT_EQ(sink.count(QStringLiteral("updates: updater could not start — this system installs "
                                        "updates through its package manager")),
              1);
}

// Settings gets update controls only over a started updater, and they act on that updater.
TEST(UpdateServiceControls, OnlyWithAnUpdaterAndThroughIt) {
    UpdateService none(bundleWithFeed(QVariant()));
    EXPECT_EQ(UpdateServiceControls::of(none), nullptr);
    UpdateService refused(bundleWithFeed(QStringLiteral("https://zetoreader.app/appcast.xml")));
    EXPECT_EQ(UpdateServiceControls::of(refused), nullptr);

    UpdateService started(bundleWithFeed(QStringLiteral("https://zetoreader.app/appcast.xml")),
                          startScripted);
    const std::shared_ptr<UpdateControlling> controls = UpdateServiceControls::of(started);
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->automaticallyChecksForUpdates());
    controls->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(startedUpdater->automatic);
    EXPECT_FALSE(controls->automaticallyChecksForUpdates());
    EXPECT_EQ(controls->lastUpdateCheckDate(), std::nullopt);
    startedUpdater->lastCheck = QDateTime(QDate(2026, 3, 4), QTime(10, 5));
    EXPECT_EQ(controls->lastUpdateCheckDate(), startedUpdater->lastCheck);
    controls->checkForUpdates();
    EXPECT_EQ(startedUpdater->userChecks, 1);
}

TEST(UpdateService, RemindersShowTheApplicationWhileAnUpdateIsShown) {
    UpdateService service(bundleWithFeed(QStringLiteral("https://zetoreader.app/appcast.xml")),
                          startScripted);
    QStringList calls;
    service.reminders().setPresence(
        {[&](bool regular) { calls << (regular ? "regular" : "accessory"); },
         [&](const QString& label) { calls << "badge:" + label; }, [&] { calls << "attention"; }});
    EXPECT_TRUE(service.reminders().supportsGentleScheduledUpdateReminders());

    startedUpdater->presentUpdate(/*userInitiated=*/false);
    EXPECT_EQ(calls, (QStringList{"regular", "badge:1", "attention"}));
    startedUpdater->giveAttention();
    startedUpdater->finishSession();
    EXPECT_EQ(calls,
              (QStringList{"regular", "badge:1", "attention", "badge:", "badge:", "accessory"}));

    calls.clear();
    startedUpdater->presentUpdate(/*userInitiated=*/true);
    EXPECT_EQ(calls, QStringList{"regular"});
}

}  // namespace
