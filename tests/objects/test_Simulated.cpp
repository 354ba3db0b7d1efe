/*
 * Runs scripted objects through their life: creation runs the script's top-level code, each
 * simulate calls its update entry, and uninit drops the script instance. The scripts' output
 * gathers in host.texts and their errors in host.messages, so the order and number of entries show
 * what ran. Each test builds the units and gives the host its CExpressionMan before it creates an
 * object.
 */
#include "objects/GameScript.h"

#include "ScriptedFixture.h"

#include <thread>

using namespace SimulationSystem;
namespace fs = std::filesystem;


TEST_F(ScriptedObjectTest, TopLevelCodeRunsOnceAndOnUpdateEveryTick)
{
    buildUnits();
    CExpressionMan reading(true);
    host.expressionMan = &reading;
    CSimulated* object = create(kScripted);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getGID(), 0x1400);
    EXPECT_STREQ(object->getName().c_str(), "Scripted");
    ASSERT_NE(object->getScriptInstance(), nullptr);
    EXPECT_GT(object->getUpdateEntry(), 0);
    // The second piece is the object's GID in decimal: 0x1400 is 5120.
    EXPECT_EQ(host.texts, (std::vector<std::string>{"init ", "5120"}));
    object->simulate(0.02f);
    object->simulate(0.02f);
    EXPECT_EQ(host.texts, (std::vector<std::string>{"init ", "5120", "tick ", "1", "tick ", "2"}));

    // Another spelling of the script path shares the loaded unit.
    CSimulated* same = create("LuaScripts/WorldObjects/SameScript.txt");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getScriptInstance()->getUnit(), object->getScriptInstance()->getUnit());
    EXPECT_EQ(reading.getUnitCount(), 1u);

    object->uninit();
    EXPECT_EQ(object->getScriptInstance(), nullptr);
    // Once the instance is gone, a call reports failure by returning false.
    EXPECT_FALSE(object->callScript(1, nullptr, nullptr, 0));
}

TEST_F(ScriptedObjectTest, OnUpdateWithAParameterNeverRunsAndFailingTopLevelDropsTheScript)
{
    buildUnits();
    CExpressionMan reading(true);
    host.expressionMan = &reading;
    CSimulated* param = create("LuaScripts/WorldObjects/ParamUpdate.txt");
    ASSERT_NE(param, nullptr);
    EXPECT_NE(param->getScriptInstance(), nullptr);
    // The script stays loaded, but -1 marks that there is no entry to call, so the tick below adds
    // no text.
    EXPECT_EQ(param->getUpdateEntry(), -1);
    param->simulate(0.02f);
    EXPECT_EQ(host.texts, std::vector<std::string>{"init"});

    CSimulated* failing = create("LuaScripts/WorldObjects/Failing.txt");
    ASSERT_NE(failing, nullptr);
    // The object itself survives a failing script; it merely has no instance and no update entry.
    EXPECT_EQ(failing->getScriptInstance(), nullptr);
    EXPECT_EQ(failing->getUpdateEntry(), -1);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0].first, 72);
    EXPECT_NE(host.messages[0].second.find("Object 'class SimulationSystem::CSimulated' does not define 'FireRockets'"),
              std::string::npos)
        << host.messages[0].second;

    // The run-time lines go to the log after the compile lines.
    EXPECT_TRUE(reading.reportErrors(true));
    const std::string log = readFile("exp.log");
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // log begins.
    EXPECT_EQ(log.rfind("Runtime errors...\n", 0), 0u) << log;
    EXPECT_NE(log.find("does not define 'FireRockets'"), std::string::npos);
    EXPECT_FALSE(reading.reportErrors(false));
}

TEST_F(ScriptedObjectTest, ScriptCallsFromSeveralThreadsAreSerialised)
{
    buildUnits();
    CExpressionMan reading(true);
    host.expressionMan = &reading;
    CSimulated* a = create(kScripted);
    CSimulated* b = create(kScripted);
    ASSERT_TRUE(a && b && a->getScriptInstance() && b->getScriptInstance());
    constexpr int kCalls = 300;
    int failures[2] = {0, 0};
    // Each thread counts into its own element, read only after both joins, so the counters need no
    // lock. The shared host.texts is what the serialised calls protect.
    auto work = [&](CSimulated* object, int& failed) {
        for (int i = 0; i < kCalls; ++i)
            if (!object->callScript(object->getUpdateEntry(), nullptr, nullptr, 0))
                ++failed;
    };
    // std::thread copies its arguments, so std::ref is needed for the counter to be updated in
    // place.
    std::thread first(work, a, std::ref(failures[0]));
    std::thread second(work, b, std::ref(failures[1]));
    first.join();
    second.join();
    EXPECT_EQ(failures[0] + failures[1], 0);
    // Every call ran: two pieces each, after the two init pieces of each object.
    EXPECT_EQ(host.texts.size(), 4u + 4u * kCalls);
}
