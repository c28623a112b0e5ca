// The soak's memory rule on made-up samples: which run is the reference and
// when growth fails it.
#include <gtest/gtest.h>

#include <vector>

#include "app/Soak.hpp"

namespace {

using app::RssSample;

TEST(SoakRule, TheReferenceIsTheFirstRunPastASixthAndTheLastRunMayGrowFivePercent) {
    constexpr std::size_t MiB = 1024 * 1024;
    // An hour: the reference is the run ending at 10:30, the first past 10 minutes.
    const std::vector<RssSample> hour = {{200, 90 * MiB}, {590, 100 * MiB}, {630, 100 * MiB}, {3610, 105 * MiB}};
    ASSERT_EQ(app::soak_reference(hour, 3600), 2u);
    EXPECT_TRUE(app::soak_memory_flat(hour, 2));
    std::vector<RssSample> grew = hour;
    grew.back().bytes = 106 * MiB;
    EXPECT_FALSE(app::soak_memory_flat(grew, 2));
    std::vector<RssSample> shrank = hour;
    shrank.back().bytes = 80 * MiB;
    EXPECT_TRUE(app::soak_memory_flat(shrank, 2));

    // Five minutes of two runs: the first is the reference, the second is compared.
    EXPECT_EQ(app::soak_reference({{201, 1}, {367, 1}}, 300), 0u);
    // A single run, or none past the mark before the last, leaves nothing to compare.
    EXPECT_FALSE(app::soak_reference({{400, 1}}, 300));
    EXPECT_FALSE(app::soak_reference({{10, 1}, {400, 1}}, 3600));
    EXPECT_FALSE(app::soak_reference({}, 300));
}

}  // namespace
