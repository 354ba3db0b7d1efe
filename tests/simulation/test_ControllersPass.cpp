// The controllers' pass of the step: those that can step apart run on the
// workers, each with draws of its own, after the serial ones have run in
// registration order on the simulation thread; one that a serial step
// made unable to step apart runs after them, serially, and so does every
// one while nobody may.
#include "simulation/SimulationThread.h"

#include "SimulationNeighbourDoubles.h"
#include "SimulationTestSupport.h"

#include "objects/StepRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace SimulationSystem;

namespace
{
// A simulated object that says whether it may step apart and notes where,
// when and with what draw it stepped.
class CPassDouble : public CSimulated
{
public:
    CPassDouble(int32_t gid, CSimulationThread& thread, std::atomic<int>& clock, bool apart)
        : CSimulated(gid, &thread, 3), m_Thread(thread), m_Clock(clock), apart(apart)
    {
    }
    bool canSimulateApart() const override { return apart; }
    bool simulateAhead(float timeStep) override
    {
        if (!ahead)
            return false;
        // A step ahead writes only the object: it draws nothing.
        drawing = false;
        simulate(timeStep);
        drawing = true;
        return true;
    }
    void simulate(float) override
    {
        ++steps;
        ranOn = std::this_thread::get_id();
        order = m_Clock.fetch_add(1);
        steppingApart = m_Thread.isSteppingApart();
        if (drawing)
        {
            draw = stepRand();
            uint32_t shared = 12345;
            sharedDraw = stepSharedRandom(shared);
        }
        if (onStep)
            onStep();
    }

    CSimulationThread& m_Thread;
    std::atomic<int>& m_Clock;
    bool apart;
    bool ahead = false;
    bool drawing = true;
    int steps = 0;
    std::thread::id ranOn;
    int order = -1;
    bool steppingApart = false;
    int32_t draw = -1;
    uint32_t sharedDraw = 0;
    std::function<void()> onStep;
};

class ControllersPassTest : public SimulationFolderTest
{
protected:
    static constexpr int kCount = 40;

    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        thread.createObjectFactory();
        // Every third one steps serially.
        for (int i = 0; i < kCount; ++i)
            objects.push_back(std::make_unique<CPassDouble>(0x7100 + i, thread, clock, i % 3 != 0));
        for (auto& object : objects)
            thread.addObject(object.get(), false);
    }
    void TearDown() override
    {
        thread.stopWorkers();
        for (auto& object : objects)
            thread.unregisterObject(object.get());
        SimulationFolderTest::TearDown();
    }
    // The last order of the serial ones that ran first, and the first of
    // those that stepped apart.
    int lastSerialOrder() const
    {
        int last = -1;
        for (const auto& object : objects)
            if (!object->apart)
                last = std::max(last, object->order);
        return last;
    }
    std::vector<int32_t> draws() const
    {
        std::vector<int32_t> out;
        for (const auto& object : objects)
            out.push_back(object->draw);
        return out;
    }

    CRegistryThread thread;
    std::atomic<int> clock{0};
    std::vector<std::unique_ptr<CPassDouble>> objects;
};
} // namespace

TEST_F(ControllersPassTest, ThoseThatCanStepApartRunOnTheWorkersAfterTheSerialOnes)
{
    thread.startWorkers(2);
    ASSERT_EQ(thread.getWorkerCount(), 2u);
    thread.simulateStep(0.02f);
    const std::thread::id self = std::this_thread::get_id();
    int serialSeen = -1, onWorkers = 0, apart = 0;
    for (const auto& object : objects)
    {
        ASSERT_GE(object->order, 0) << object->getGID() << " did not step";
        if (!object->apart)
        {
            // On this thread, in registration order.
            EXPECT_EQ(object->ranOn, self);
            EXPECT_FALSE(object->steppingApart);
            EXPECT_GT(object->order, serialSeen);
            serialSeen = object->order;
            continue;
        }
        ++apart;
        EXPECT_TRUE(object->steppingApart);
        EXPECT_GT(object->order, lastSerialOrder()) << "stepped apart before a serial one";
        onWorkers += object->ranOn != self;
    }
    EXPECT_EQ(thread.getApartSimulatedCount(), static_cast<size_t>(apart));
    EXPECT_EQ(thread.getSerialSimulatedCount(), objects.size() - static_cast<size_t>(apart));
    // The workers take all shares but this thread's own.
    EXPECT_GT(onWorkers, apart / 2) << onWorkers << " of " << apart << " on the workers";
}

TEST_F(ControllersPassTest, OneWhoseStepIsQuietStepsOnceAheadOfEveryOther)
{
    thread.startWorkers(2);
    // Every fourth steps ahead, serial or apart otherwise.
    size_t expected = 0;
    for (size_t i = 0; i < objects.size(); i += 4, ++expected)
        objects[i]->ahead = true;
    for (int tick = 0; tick < 2; ++tick)
    {
        for (auto& object : objects)
            object->steps = 0;
        clock = 0;
        thread.simulateStep(0.02f);
        int lastAhead = -1, firstOther = kCount;
        size_t serial = 0, apart = 0;
        for (const auto& object : objects)
        {
            EXPECT_EQ(object->steps, 1) << object->getGID();
            if (object->ahead)
            {
                lastAhead = std::max(lastAhead, object->order);
                EXPECT_TRUE(object->steppingApart) << "its calls out count as from a step apart";
                continue;
            }
            firstOther = std::min(firstOther, object->order);
            (object->apart ? apart : serial) += 1;
        }
        EXPECT_LT(lastAhead, firstOther);
        EXPECT_EQ(thread.getAheadSimulatedCount(), expected);
        EXPECT_EQ(thread.getApartSimulatedCount(), apart);
        EXPECT_EQ(thread.getSerialSimulatedCount(), serial);
    }
    // One that no longer may steps in its turn again.
    objects[0]->ahead = false;
    thread.simulateStep(0.02f);
    EXPECT_EQ(thread.getAheadSimulatedCount(), expected - 1);
}

TEST_F(ControllersPassTest, TheDrawsOfTheStepsApartAreTheSameWhateverTheWorkers)
{
    thread.simulateStep(0.02f);
    const std::vector<int32_t> owner = draws();
    std::vector<uint32_t> shared;
    for (const auto& object : objects)
        shared.push_back(object->sharedDraw);
    for (int workers : {1, 2})
    {
        // The same tick again: the thread's count starts anew.
        thread.stopWorkers();
        CRegistryThread other;
        other.createObjectFactory();
        std::atomic<int> otherClock{0};
        std::vector<std::unique_ptr<CPassDouble>> copies;
        for (int i = 0; i < kCount; ++i)
            copies.push_back(std::make_unique<CPassDouble>(0x7100 + i, other, otherClock, i % 3 != 0));
        for (auto& copy : copies)
            other.addObject(copy.get(), false);
        other.startWorkers(workers);
        other.simulateStep(0.02f);
        for (int i = 0; i < kCount; ++i)
            if (copies[static_cast<size_t>(i)]->apart)
            {
                EXPECT_EQ(copies[static_cast<size_t>(i)]->draw, owner[static_cast<size_t>(i)]) << i;
                EXPECT_EQ(copies[static_cast<size_t>(i)]->sharedDraw, shared[static_cast<size_t>(i)]) << i;
            }
        other.stopWorkers();
        for (auto& copy : copies)
            other.unregisterObject(copy.get());
    }
    // Apart, the mission's shared state is left alone: a sequence of the
    // step's own, so each one's draw is its own.
    std::vector<uint32_t> apartShared;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->apart)
            apartShared.push_back(shared[i]);
    std::sort(apartShared.begin(), apartShared.end());
    EXPECT_EQ(std::adjacent_find(apartShared.begin(), apartShared.end()), apartShared.end());
    // Serially, the shared state's own next value.
    EXPECT_EQ(shared[0], MissionManagerSpace::advancePhysicsRandom(12345));
}

TEST_F(ControllersPassTest, OneThatASerialStepChangedStepsSeriallyAfterTheOthers)
{
    thread.startWorkers(2);
    // The first serial one turns the last of the others serial.
    CPassDouble& changed = *objects[kCount - 2];
    ASSERT_TRUE(changed.apart);
    objects.front()->onStep = [&] { changed.apart = false; };
    thread.simulateStep(0.02f);
    EXPECT_EQ(changed.ranOn, std::this_thread::get_id());
    EXPECT_FALSE(changed.steppingApart);
    for (const auto& object : objects)
        if (object.get() != &changed)
            EXPECT_LT(object->order, changed.order) << object->getGID();
}

TEST_F(ControllersPassTest, TheSerialWalkFollowsTheListThroughARemovalAndANewObject)
{
    thread.startWorkers(2);
    // The first serial one takes the second (one apart) out of the list and
    // puts a new one at its end: the serial ones after it still step here,
    // in order, and the new one with them.
    CPassDouble& removed = *objects[1];
    ASSERT_TRUE(removed.apart);
    CPassDouble added(0x7200, thread, clock, false);
    objects.front()->onStep = [&] {
        thread.unregisterObject(&removed);
        thread.addObject(&added, false);
    };
    thread.simulateStep(0.02f);
    EXPECT_EQ(removed.order, -1);
    int serialSeen = -1;
    for (const auto& object : objects)
    {
        if (object.get() == &removed || object->apart)
            continue;
        EXPECT_EQ(object->ranOn, std::this_thread::get_id()) << object->getGID();
        EXPECT_FALSE(object->steppingApart) << object->getGID();
        EXPECT_GT(object->order, serialSeen) << object->getGID();
        serialSeen = object->order;
    }
    EXPECT_EQ(added.order, serialSeen + 1) << "the new one steps after the serial ones, before those apart";
    EXPECT_FALSE(added.steppingApart);
    for (const auto& object : objects)
        if (object->apart && object.get() != &removed)
            EXPECT_TRUE(object->steppingApart) << object->getGID();
    thread.stopWorkers();
    thread.unregisterObject(&added);
}

TEST_F(ControllersPassTest, DisabledOnesDoNotStepAndNoneStepsApartWhileNoneMay)
{
    objects[1]->setEnabled(false);
    objects[3]->setEnabled(false);
    for (auto& object : objects)
        if (object.get() != objects[1].get())
            object->apart = false;
    thread.startWorkers(2);
    thread.simulateStep(0.02f);
    EXPECT_EQ(objects[1]->order, -1);
    EXPECT_EQ(objects[3]->order, -1);
    EXPECT_EQ(thread.getApartSimulatedCount(), 0u);
    EXPECT_EQ(thread.getSerialSimulatedCount(), objects.size() - 2);
    int seen = -1;
    for (const auto& object : objects)
        if (object->order >= 0)
        {
            EXPECT_EQ(object->ranOn, std::this_thread::get_id());
            EXPECT_GT(object->order, seen);
            seen = object->order;
        }
}
