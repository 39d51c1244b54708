/*
 * Drives a connectivity monitor from a scripted network path and checks that its online flag
 * follows each update, whichever thread sends it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "account/ConnectivityMonitor.h"
#include "platform/reachability/fake/ScriptedNetworkPathMonitor.h"

using namespace zeto;

TEST(ConnectivityMonitor, FollowsTheLastPathUpdateAndStartsOnline) {
    auto path = std::make_unique<ScriptedNetworkPathMonitor>();
    // Taken before the path moves into the monitor, because the test still sends an update through
    // it after monitor.reset().
    const auto channel = path->channel();
    auto monitor = std::make_unique<ConnectivityMonitor>(std::move(path));
    EXPECT_TRUE(monitor->isOnline());
    channel->onUpdate(NetworkPathStatus::unsatisfied);
    EXPECT_FALSE(monitor->isOnline());
    std::thread([&] { channel->onUpdate(NetworkPathStatus::satisfied); }).join();
    EXPECT_TRUE(monitor->isOnline());

    // An update that comes after the monitor is gone changes nothing and breaks nothing.
    monitor.reset();
    channel->onUpdate(NetworkPathStatus::unsatisfied);
}
