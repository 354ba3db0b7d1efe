// The generator's uniform draw: one rand call a draw, over 32767.
#include "missiongen/base/RandomDraw.h"

#include <gtest/gtest.h>

#include <vector>

// The same seed replays one sequence, first recorded raw and then drawn, so a draw that took two
// rand calls would fall out of step. Both 0 and 1 are possible results.
TEST(RandomDraw, EachDrawIsTheNextRandOver32767)
{
    win::srand(12345);
    std::vector<int> values;
    for (int i = 0; i < 200; ++i)
        values.push_back(win::rand());
    win::srand(12345);
    for (int value : values)
    {
        const float draw = MissionGeneratorSpace::randomDraw();
        EXPECT_EQ(draw, static_cast<float>(value) / 32767.0f) << value;
        EXPECT_GE(draw, 0.0f);
        EXPECT_LE(draw, 1.0f);
    }
}
