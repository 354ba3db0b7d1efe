// Whether a static block steps on a worker with what it carries: only a
// block that carries something, every child willing, and nothing of its own
// to send. The test reads the child list and a copy of the state-changed
// flag kept on the block's own line; every writer of either must leave the
// answer the one the children's map and the body's flag give.
#include "tests/world/BlockTestHost.h"

#include "world/MissionCommand.h"
#include "world/StaticBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
constexpr int32_t kApartGroup = 3;
constexpr int32_t kSerialGroup = 2;

// A carried body whose willingness to step with its carrier the test sets.
class CCarriedDouble : public CPhysicsBody
{
public:
    CCarriedDouble(ISimulationHost* host, int32_t gid) : CPhysicsBody(gid, 77, host, GOT_TRASH) {}
    bool canStepApartWithCarrier() const override { return willing; }
    bool willing = true;
};

class StaticBlockUpdateGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.openMission("Mission { Type = 1 }\n"
                                     "Block { Index = 1; Script = \"shed.txt\"; Durability = 400 }\n",
                                     error))
            << error;
        const std::string config = std::string("collisionbody = ") + GAME_TEST_FILE("/shed.col") + "\nattach 0 { }\n";
        block = std::make_unique<STextSolid<CStaticBlock>>(host, config, 0x1000);
        other = std::make_unique<STextSolid<CStaticBlock>>(host, config, 0x1100);
        (*block)->setStaticTarget(1);
        // Past the ticks that set it up, its first state sent.
        block->step(3);
    }
    void TearDown() override
    {
        for (auto& child : children)
            if (child && child->getParent())
                child->getParent()->detachChild(child.get());
    }
    CStaticBlock& b() { return *block->body; }
    // The answer from the children's map and the body's own flag.
    bool walked()
    {
        if (b().getChildren().empty() || b().isStateChanged())
            return false;
        for (const auto& [child, info] : b().getChildren())
        {
            (void)info;
            if (!child->canStepApartWithCarrier())
                return false;
        }
        return true;
    }
    CCarriedDouble* child(size_t at)
    {
        while (children.size() <= at)
            children.push_back(std::make_unique<CCarriedDouble>(&host, 0x2000 + static_cast<int32_t>(children.size())));
        return children[at].get();
    }

    CBlockTestHost host;
    std::unique_ptr<STextSolid<CStaticBlock>> block;
    std::unique_ptr<STextSolid<CStaticBlock>> other; // another carrier
    std::vector<std::unique_ptr<CCarriedDouble>> children;
};
} // namespace

TEST_F(StaticBlockUpdateGroupTest, EveryWriterOfTheChildListLeavesTheAnswerTheMapGives)
{
    ASSERT_FALSE(b().isStateChanged());
    EXPECT_EQ(b().getUpdateGroup(), kSerialGroup) << "a bare block is not worth a worker";
    const struct
    {
        const char* what;
        std::function<void()> write;
        bool apart;
    } writers[] = {
        {"a willing child attached", [&] { EXPECT_TRUE(b().attachChild(child(0), 0)); }, true},
        {"an unwilling child attached",
         [&] {
             child(1)->willing = false;
             EXPECT_TRUE(b().attachChild(child(1), 0));
         },
         false},
        {"the unwilling child detached", [&] { b().detachChild(child(1)); }, true},
        {"the willing child moved to another carrier",
         [&] { EXPECT_TRUE((*other)->attachChild(child(0), 0)); }, false},
        {"it attached back", [&] { EXPECT_TRUE(b().attachChild(child(0), 0)); }, true},
        {"a second willing child attached", [&] { EXPECT_TRUE(b().attachChild(child(2), 0)); }, true},
        {"the first child deleted while carried", [&] { children[0].reset(); }, true},
        {"the last child deleted while carried", [&] { children[2].reset(); }, false},
    };
    for (const auto& writer : writers)
    {
        writer.write();
        EXPECT_EQ(b().getChildList().size(), b().getChildren().size()) << writer.what;
        EXPECT_EQ(b().canStepApart(), walked()) << writer.what;
        EXPECT_EQ(b().canStepApart(), writer.apart) << writer.what;
        EXPECT_EQ(b().getUpdateGroup(), writer.apart ? kApartGroup : kSerialGroup) << writer.what;
    }
}

TEST_F(StaticBlockUpdateGroupTest, EveryWriterOfTheStateChangedFlagMovesTheCopyTheTestReads)
{
    ASSERT_TRUE(b().attachChild(child(0), 0));
    ASSERT_TRUE(b().canStepApart());
    const struct
    {
        const char* what;
        std::function<void()> write;
        bool changed;
    } writers[] = {
        {"marked changed", [&] { b().markStateChanged(); }, true},
        {"its tick sent the state", [&] { block->step(); }, false},
        {"disabled (the state is sent at once)", [&] { b().setEnabled(false); }, false},
        {"enabled again", [&] { b().setEnabled(true); }, true},
        {"its tick sent the state again", [&] { block->step(); }, false},
        {"enabled while enabled", [&] { b().setEnabled(true); }, false},
        {"a part damaged at once", [&] { b().damagePart(1, 0.0001f, -1, false, nullptr); }, true},
        {"its tick sent the damage", [&] { block->step(); }, false},
    };
    for (const auto& writer : writers)
    {
        writer.write();
        EXPECT_EQ(b().isStateChanged(), writer.changed) << writer.what;
        EXPECT_EQ(b().canStepApart(), walked()) << writer.what;
    }
}
