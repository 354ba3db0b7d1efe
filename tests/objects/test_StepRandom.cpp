// The draws of a body's step: the C library's sequence on the simulation
// thread, a sequence of the body's own (by id and tick) on a worker, which
// leaves the C library's alone.
#include "objects/StepRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace SimulationSystem;

TEST(StepRandomTest, OutsideAScopeTheLibrarysSequenceInsideOneOfTheBodysOwn)
{
    std::srand(7);
    std::vector<int> library;
    for (int i = 0; i < 8; ++i)
        library.push_back(std::rand() & 0x7FFF);
    auto scoped = [](int32_t id, int32_t tick) {
        const CStepRandomScope scope(id, tick);
        std::vector<int> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(stepRand());
        return out;
    };
    std::srand(7);
    const std::vector<int> first = scoped(12, 300);
    EXPECT_EQ(scoped(12, 300), first);
    EXPECT_NE(scoped(12, 301), first);
    EXPECT_NE(scoped(13, 300), first);
    for (int draw : first)
        EXPECT_TRUE(draw >= 0 && draw <= 32767) << draw;
    // The scopes drew nothing from the library.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(stepRand(), library[static_cast<size_t>(i)]) << i;
}

TEST(StepRandomTest, InsideAScopeThePhysicsRandomizerIsTheStepsOwn)
{
    Kestrin::CRandomizer& process = Kestrin::CRandomizer::instance();
    auto draws = [](int32_t id, int32_t tick) {
        const CStepRandomScope scope(id, tick);
        std::vector<float> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(Kestrin::CRandomizer::instance().getRandom());
        return out;
    };
    process.setSeed(99);
    const float next = process.getRandom();
    process.setSeed(99);
    const std::vector<float> first = draws(5, 200);
    EXPECT_EQ(draws(5, 200), first);
    EXPECT_NE(draws(6, 200), first);
    EXPECT_EQ(&Kestrin::CRandomizer::instance(), &process);
    EXPECT_EQ(process.getRandom(), next) << "the scopes drew nothing from the process's randomizer";
}
