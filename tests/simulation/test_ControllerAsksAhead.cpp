// The walk ahead of the serial controllers' pass: before an object steps,
// the object that asks and steps next has asked at every depth, one depth
// at the step of each asking object before it, deepest last; objects that
// ask for nothing, and those the pass does not step, are passed over.
#include "simulation/ControllerAsksAhead.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Asks for one byte at its own address plus the depth, so that the list
// of a count tells who asked at which depth.
class CAskingDouble : public CSimulated
{
public:
    CAskingDouble(int32_t gid, bool asks) : CSimulated(gid, nullptr, 3), asks(asks) {}
    bool prefetchForStep(Kestrin::CLineAsks& lines, int depth) const override
    {
        if (asks)
            lines.add(reinterpret_cast<const char*>(this) + depth, 1);
        return asks;
    }
    bool asks;
};

struct SWalkCase
{
    const char* name;
    std::vector<bool> asking;   // a flag an object
    std::vector<bool> stepping; // whether the pass steps it
};

void PrintTo(const SWalkCase& c, std::ostream* os)
{
    *os << c.name;
}

class ControllerAsksAheadTest : public ::testing::TestWithParam<SWalkCase>
{
};

TEST_P(ControllerAsksAheadTest, TheNextAskingObjectHasAskedAtEveryDepthBeforeItSteps)
{
    const SWalkCase& c = GetParam();
    const int count = static_cast<int>(c.asking.size());
    std::vector<std::unique_ptr<CAskingDouble>> objects;
    for (int i = 0; i < count; ++i)
        objects.push_back(std::make_unique<CAskingDouble>(i + 1, c.asking[static_cast<size_t>(i)]));
    const auto next = [&](int from) {
        while (from < count && !c.stepping[static_cast<size_t>(from)])
            ++from;
        return from;
    };
    const auto object = [&](int at) { return objects[static_cast<size_t>(at)].get(); };
    const auto indexOf = [&](const void* data, int& depth) {
        for (int i = 0; i < count; ++i)
        {
            const char* base = reinterpret_cast<const char*>(objects[static_cast<size_t>(i)].get());
            const char* at = static_cast<const char*>(data);
            if (at >= base && at < base + CControllerAsksAhead::kDepths)
            {
                depth = static_cast<int>(at - base);
                return i;
            }
        }
        return -1;
    };

    // The depths each object has asked at, in the order asked, and the step
    // of each ask.
    std::vector<std::vector<int>> depths(static_cast<size_t>(count));
    std::vector<std::vector<int>> stepsAt(static_cast<size_t>(count));
    CControllerAsksAhead ahead;
    ahead.reset();
    std::vector<int> stepped;
    for (int i = next(0); i < count; i = next(i + 1))
    {
        std::vector<Kestrin::SAskedStretch> listed;
        Kestrin::CLineAsks lines(Kestrin::CLineAsks::COUNT, &listed);
        ahead.beforeStep(i, count, lines, next, object);
        for (const Kestrin::SAskedStretch& stretch : listed)
        {
            int depth = -1;
            const int at = indexOf(stretch.data, depth);
            ASSERT_GE(at, 0) << "an ask of no object at the step of " << i;
            EXPECT_GT(at, i) << "object " << at << " asked at its own step or after";
            depths[static_cast<size_t>(at)].push_back(depth);
            stepsAt[static_cast<size_t>(at)].push_back(i);
        }
        // The next object the pass steps that asks has asked at every depth.
        int nextAsking = next(i + 1);
        while (nextAsking < count && !c.asking[static_cast<size_t>(nextAsking)])
            nextAsking = next(nextAsking + 1);
        if (nextAsking < count)
        {
            EXPECT_EQ(ahead.asked(CControllerAsksAhead::kDepths - 1), nextAsking) << "at the step of " << i;
            EXPECT_EQ(depths[static_cast<size_t>(nextAsking)].size(), size_t{CControllerAsksAhead::kDepths})
                << "object " << nextAsking << " at the step of " << i;
        }
        stepped.push_back(i);
    }

    for (int i = 0; i < count; ++i)
    {
        const auto& asked = depths[static_cast<size_t>(i)];
        if (!c.asking[static_cast<size_t>(i)] || !c.stepping[static_cast<size_t>(i)])
        {
            EXPECT_TRUE(asked.empty()) << "object " << i << " asks nothing or does not step here";
            continue;
        }
        // The first that steps is not asked for; every later one once a depth, in order.
        if (i == stepped.front())
        {
            EXPECT_TRUE(asked.empty());
            continue;
        }
        ASSERT_EQ(asked.size(), size_t{CControllerAsksAhead::kDepths}) << "object " << i;
        for (int depth = 0; depth < CControllerAsksAhead::kDepths; ++depth)
            EXPECT_EQ(asked[static_cast<size_t>(depth)], depth) << "object " << i;
        // Once the walk has filled, each depth at the step of a different
        // asking object: the links a depth reads had a step to arrive.
        const auto& at = stepsAt[static_cast<size_t>(i)];
        if (at.front() != stepped.front())
            for (size_t k = 1; k < at.size(); ++k)
                EXPECT_LT(at[k - 1], at[k]) << "object " << i << " depth " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, ControllerAsksAheadTest,
    ::testing::Values(SWalkCase{"AllAsk", std::vector<bool>(9, true), std::vector<bool>(9, true)},
                      SWalkCase{"SomeAskNothing", {true, false, true, true, false, false, true, true, true, false, true},
                                {true, true, true, true, true, true, true, true, true, true, true}},
                      SWalkCase{"SomeStepElsewhere", {true, true, true, true, true, true, true, true, true, true},
                                {true, false, true, true, false, true, true, false, true, true}},
                      SWalkCase{"FewerThanTheDepths", {false, true, true}, {true, true, true}}),
    [](const ::testing::TestParamInfo<SWalkCase>& info) { return std::string(info.param.name); });
} // namespace
