#include "BotTestHost.h"

#include "characters/BotBody.h"
#include "characters/BotControllers.h"
#include "characters/BotTypes.h"

#include "objects/Controlled.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace SimulationSystem;

namespace
{
// A person on flat ground (height 0) driven by the player's input
// controller, with a head so that its controls count.
class BotBodyTest : public ::testing::Test
{
protected:
    BotBodyTest()
    {
        parse(botReader, "DestroyDelay = 1\nCanLookout = 1\n");
        parse(controllerReader, "artificial = 0\ncontrolledtype = none\ncontrolledtype = GOT_PLANE\n");
        bot.init(&botReader, SObjectAttr{});
        input.init(&controllerReader, SObjectAttr{});
        bot.addController(&input);
        bot.reselectController(0);
        bot.setHead(&head);
        const double start[3] = {0.0, 0.8, 0.0};
        bot.setPosition(start);
    }
    ~BotBodyTest() override { bot.removeController(&input); }
    static void parse(CFGREADER& reader, const char* text) { reader.ParseText(text, std::strlen(text), "cfg.txt"); }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            host.buffer.update(0.02f);
            bot.update(0.02f);
        }
    }
    CBotTestHost host;
    CFGREADER botReader, controllerReader;
    CBotBody bot{0x1000, 5, &host, GOT_BOT};
    CBotInputController input{0x2000, &host};
    CPhysicsBody head{0x1001, 5, &host, 0};
};
} // namespace

TEST_F(BotBodyTest, WalksByThePlayersKeysAndIsRemovedWhenIdle)
{
    EXPECT_EQ(bot.getBotConfig().destroyDelayTicks, 50);
    EXPECT_TRUE(bot.isAlive());
    host.buffer.setControl("BC_GO_FORWARD", 1.0f, 1);
    tick(50);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_WALK_FORWARD);
    EXPECT_EQ(bot.getActionState(), BOT_WALK_FORWARD);
    EXPECT_GT(bot.getMotion().getPosition()[0], 0.5);
    EXPECT_FALSE(bot.isMarkedForRemoval());
    host.buffer.setControl("BC_GO_FORWARD", 0.0f, 1);
    tick(10);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_STAND);
    tick(60);
    EXPECT_TRUE(bot.isMarkedForRemoval());
}

TEST_F(BotBodyTest, SeatedStatesAndTheHealthReport)
{
    CControlled plane{0x3000, 5, &host, GOT_PLANE};
    plane.setCanopyOpen(1.0f);
    bot.setParent(&plane);
    EXPECT_EQ(bot.getSeat(), &plane);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_SEATED_LOOKOUT);
    plane.setCanopyOpen(0.0f);
    tick(2);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_SEATED);
    tick(200);
    EXPECT_FALSE(bot.isMarkedForRemoval());

    // The player's person reports its life on the first tick, then its changes.
    bot.setPlayerControlled(true);
    tick();
    ASSERT_EQ(host.out.size(), 1u);
    EXPECT_EQ(host.out[0].first, 19);
    ASSERT_EQ(host.out[0].second.size(), 12u);
    float life = 0.0f;
    std::memcpy(&life, host.out[0].second.data(), 4);
    EXPECT_EQ(life, 1.0f);
    bot.setLife(0.8f);
    tick(12);
    ASSERT_EQ(host.out.size(), 2u);
    std::memcpy(&life, host.out[1].second.data(), 4);
    EXPECT_FLOAT_EQ(life, 0.8f);

    // Leaving: on foot again, tumbling out.
    bot.clearParent();
    EXPECT_EQ(bot.getSeat(), nullptr);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_LEAVING);
    EXPECT_TRUE(bot.getMotion().isTumbling());
}
