// The kit's progress capsule: the fill starts where the interface's language reads from.
#include <gtest/gtest.h>

#include "designkit/ZRColor.h"
#include "designkit/ZRProgressBar.h"
#include "support/OffscreenRender.h"

namespace zeto {
namespace {

TEST(ZRProgressBar, FillsFromWhereTheLanguageReadsFrom) {
    const test::FillSpans spans = test::fillSpans(
        [] {
            ZRProgressBar bar(0.25);
            bar.resize(200, 4);
            return test::render(&bar);
        },
        zrcolor::color(ZRColor::link));
    EXPECT_NEAR(spans.english.first, 0, 0.02);
    EXPECT_NEAR(spans.english.second, 0.25, 0.02);
    EXPECT_NEAR(spans.hebrew.first, 0.75, 0.02);
    EXPECT_NEAR(spans.hebrew.second, 1, 0.02);
}

}  // namespace
}  // namespace zeto
