/*
 * Runs a scripted body's simulate twice as a local object and once as a network replica, and
 * compares the texts the host collects. The local body's script answers under "simulate", the
 * copy's under "network", and both are given the step in milliseconds, so 0.02f arrives as
 * 20.000000.
 */
#include "objects/PhysicsBody.h"

#include "ScriptedFixture.h"

using namespace SimulationSystem;

namespace
{
class CScriptedBody : public CPhysicsBody
{
public:
    CScriptedBody(int32_t gid, uint32_t hash, ISimulationHost* owner) : CPhysicsBody(gid, hash, owner, 12) {}
};

const bool g_registered = [] {
    // Registered during static initialization, so the creator's name is known before a test
    // creates an object.
    registerCreator("TestScriptedBody", &makeTestCreator<CNetCreator<CScriptedBody>>);
    return true;
}();
} // namespace

TEST_F(ScriptedObjectTest, BodyRunsOnSimulateLocallyAndOnNetworkUpdateAsACopy)
{
    ASSERT_TRUE(g_registered);
    buildUnits();
    CExpressionMan reading(true);
    host.expressionMan = &reading;
    auto* local = dynamic_cast<CPhysicsBody*>(create("LuaScripts/WorldObjects/SimulatedBody.txt"));
    ASSERT_NE(local, nullptr);
    ASSERT_NE(local->getScriptInstance(), nullptr);
    local->simulate(0.02f);
    local->simulate(0.05f);
    EXPECT_EQ(host.texts, (std::vector<std::string>{"simulate ", "20.000000", "simulate ", "50.000000"}));

    host.texts.clear();
    auto* copy = dynamic_cast<CPhysicsBody*>(create("LuaScripts/WorldObjects/SimulatedBody.txt"));
    ASSERT_NE(copy, nullptr);
    copy->setNetReplica();
    copy->simulate(0.02f);
    EXPECT_EQ(host.texts, (std::vector<std::string>{"network ", "20.000000"}));
    local->uninit();
    copy->uninit();
}
