#include <gtest/gtest.h>

#include "app/ReadStart.h"

using namespace zeto;

// The pane asked for by one read is in force from its start until the next read's; the kind is
// taken once; a reread's application goes with the first read that begins after it.
TEST(ReadStart, WhatACommandAsksForHoldsForItsOwnReadOnly) {
    ReadStart start;
    const int first = start.advance();
    EXPECT_TRUE(start.isCurrent(first));
    start.name(TelemetryReadKind::selection);
    start.askForPane(true);
    EXPECT_FALSE(start.paneForced()) << "in force only once the read begins";
    start.readBegan();
    EXPECT_TRUE(start.paneForced());
    EXPECT_EQ(start.takeKind(), TelemetryReadKind::selection);
    EXPECT_EQ(start.takeKind(), std::nullopt) << "recorded once";

    // The next read did not ask: its start ends the force.
    const int second = start.advance();
    EXPECT_FALSE(start.isCurrent(first)) << "the earlier command's work is stale";
    EXPECT_TRUE(start.isCurrent(second));
    EXPECT_TRUE(start.paneForced()) << "until the new read begins";
    start.readBegan();
    EXPECT_FALSE(start.paneForced());

    // A read that finds no geometry once under way forces the pane itself.
    start.forcePane();
    EXPECT_TRUE(start.paneForced());

    start.setRereadSource(ReadingSourceApp{QStringLiteral("Editor"), QStringLiteral("editor")});
    const std::optional<ReadingSourceApp> source = start.takeRereadSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->name, QStringLiteral("Editor"));
    EXPECT_FALSE(start.takeRereadSource());
}
