// Signal flares: the store's configuration, its re-launch lock and counts,
// the flare item; the flare gun on the flare command; the camera mount.
#include "tests/world/ForestTestHost.h"

#include "world/FlareGun.h"
#include "world/MissionCommand.h"
#include "world/SignalFlares.h"

#include "ballistics/BatchBallistics.h"

#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;
using namespace ForestNames;

namespace
{
constexpr const char* kRedFlare = "LuaScripts/WorldObjects/Ballistics/RedFlare.txt";

class FlareTest : public ::testing::Test
{
protected:
    bool launch(int colour)
    {
        const double at[3] = {1, 2, 3};
        const float up[3] = {0, 1, 0}, carrier[3] = {10, 0, 0};
        return flares.launch(colour, &host, at, up, carrier, 1, true);
    }
    // A handler that does not exist yet counts as zero items, so this can be called before any
    // launch.
    int redItems()
    {
        CBatchHandler* red = host.factory->getHandlerByName(kRedFlare);
        return red ? red->getItemCount() : 0;
    }
    static SMissionCommand flareCommand(int32_t colour)
    {
        SMissionCommand command;
        command.m_iMspmKind = MSPM_CMD_FLARE;
        command.m_iArgument = colour;
        return command;
    }

    // Declared before the store, so it is destroyed after it; init gives the store this host's
    // address.
    CForestHost host;
    CSignalFlares flares;
};
} // namespace

TEST_F(FlareTest, TheStoreReadsItsColoursSpeedAndLock)
{
    flares.init(&host);
    flares.loadConfig(kFlares);
    EXPECT_FLOAT_EQ(flares.getStartSpeed(), 60.0f);
    // At 50 ticks a second, 1.5 * 50 = 75.
    EXPECT_EQ(flares.getLockTime(), 75); // 1.5 s
    EXPECT_EQ(flares.getSlot(0).count, 2);
    EXPECT_STREQ(flares.getSlot(0).name, "red");
    EXPECT_STREQ(flares.getSlot(0).fileName, kRedFlare);
    EXPECT_EQ(flares.getSlot(1).count, 3);
    // The block of colour 7 is no slot's.
    EXPECT_EQ(flares.getSlot(2).count, 0);
    EXPECT_EQ(flares.getSlot(3).count, 0);
    // A missing configuration changes nothing.
    CSignalFlares none;
    none.init(&host);
    none.loadConfig("LuaScripts/WorldObjects/Ballistics/Missing.txt");
    EXPECT_EQ(none.getSlot(0).count, 0);
    EXPECT_EQ(none.getLockTime(), 0);
}

TEST_F(FlareTest, ALaunchSpendsAFlareAndLocksTheStoreEvenWhenItFails)
{
    flares.init(&host);
    flares.loadConfig(kFlares);
    ASSERT_TRUE(launch(0));
    EXPECT_EQ(flares.getSlot(0).count, 1);
    EXPECT_EQ(flares.getLockTicks(), 75);
    ASSERT_EQ(redItems(), 1);
    // Item 0 exists because the count was just asserted to be 1; its address is read as a bullet
    // record.
    const auto* flare = reinterpret_cast<const SBatchBullet*>(
        host.factory->getHandlerByName(kRedFlare)->getItemAddress(0, CBatchHandler::kLiveBuffer));
    EXPECT_EQ(flare->m_Header.m_Position[2], 3.0);
    // The two velocities add up: (10, 0, 0) of the carrier plus 60 * (0, 1, 0) gives (10, 60, 0).
    EXPECT_FLOAT_EQ(flare->m_Velocity[0], 10.0f); // the carrier's
    EXPECT_FLOAT_EQ(flare->m_Velocity[1], 60.0f); // the start speed along the direction
    EXPECT_EQ(flare->m_uBulletFlags, 1);
    EXPECT_TRUE(flare->m_Header.m_uFlags & BATCH_REPLICATE);

    // After 74 ticks one tick of the lock is left, so each attempt in the loop must fail. Had any
    // of them restarted the lock, the single tick after the loop could not bring it to 0.
    for (int i = 0; i < 74; ++i)
    {
        flares.tick();
        ASSERT_FALSE(launch(0)) << i; // locked; the failed attempt does not restart it
    }
    flares.tick();
    EXPECT_EQ(flares.getLockTicks(), 0);
    EXPECT_TRUE(launch(0));
    EXPECT_EQ(flares.getSlot(0).count, 0);
    // Runs the second launch's lock down completely, so the next failure comes from the empty slot
    // and not from the lock.
    for (int i = 0; i < 75; ++i)
        flares.tick();
    EXPECT_FALSE(launch(0)); // none left, and the lock starts again
    EXPECT_EQ(flares.getLockTicks(), 75);
    EXPECT_EQ(redItems(), 2);

    // Colours outside 0..3 fail but lock; a colour whose handler does not
    // exist spends its flare for nothing.
    for (int colour : {4, -1, 1})
    {
        // Each failed attempt leaves a fresh lock of 75 ticks, which has to expire before the next
        // colour is tried; otherwise the lock would hide the reason for the failure.
        for (int i = 0; i < 75; ++i)
            flares.tick();
        EXPECT_FALSE(launch(colour)) << colour;
        EXPECT_EQ(flares.getLockTicks(), 75) << colour;
    }
    // Colour 1 started with 3 flares and lost one although its launch returned false.
    EXPECT_EQ(flares.getSlot(1).count, 2);
}

TEST_F(FlareTest, TheFlareGunFiresItsColourOnCommandUnlessItsCarrierIsDestroyed)
{
    // The gun loads its own store from the file named by FlarePath, so the fixture's store takes
    // no part here.
    STextSolid<CFlareGun> gun(host, std::string("FlarePath = ") + kFlares + "\n");
    EXPECT_EQ(gun->getType(), GOT_FLAREGUN);
    ASSERT_NE(gun->getFlares(), nullptr);
    EXPECT_EQ(gun->getFlares()->getSlot(0).count, 2);
    gun.step();
    const SMissionCommand red = flareCommand(0);
    gun->propagateCommand(&red);
    EXPECT_EQ(redItems(), 1);
    int32_t shots = 0;
    EXPECT_TRUE(gun->getCommandValue(CMD_FLARE_SHOTS, &shots));
    EXPECT_EQ(shots, 1);
    gun->propagateCommand(&red); // within the re-launch lock
    EXPECT_EQ(redItems(), 1);
    gun.step(75); // the gun's update counts the lock down
    // Sent once the lock has run out, so only the kind of the message keeps the gun from firing.
    SScenarioMessage unrelated{0, MSPM_CMD_ENABLE};
    gun->propagateCommand(&unrelated);
    EXPECT_EQ(redItems(), 1);
    gun->propagateCommand(&red);
    EXPECT_EQ(redItems(), 2);
    // Three red commands were sent but the count is 2: the one refused by the lock is not a shot.
    gun->getCommandValue(CMD_FLARE_SHOTS, &shots);
    EXPECT_EQ(shots, 2);

    // On a destroyed carrier (health 0) the command is ignored.
    STextSolid<CFlareGun> mounted(host, std::string("FlarePath = ") + kFlares + "\n", 0x1400);
    STextSolid<CGoProCamera> carrier(host, "", 0x1800); // any body

    mounted->setParent(carrier.body.get());
    // Health is set on the parent, not on the gun, so the gun has to look at its carrier when the
    // command arrives.
    carrier->setCommandValue(CMD_HEALTH, 0, 0);
    mounted->propagateCommand(&red);
    EXPECT_EQ(mounted->getFlares()->getSlot(0).count, 2);
    carrier->setCommandValue(CMD_HEALTH, 0x00FFFFFF, 0);
    // This fires at once although the gun was never stepped in between, so the command ignored at
    // health 0 did not start the lock either.
    mounted->propagateCommand(&red);
    EXPECT_EQ(mounted->getFlares()->getSlot(0).count, 1);
    // The carrier is declared after the gun and is destroyed first, so the link is cut while both
    // still exist.
    mounted->clearParent();
}

TEST_F(FlareTest, TheCameraMountKeepsItsFieldOfViewLimitsInRadians)
{
    // An empty configuration gives the default limits of 20 and 120 degrees.
    STextSolid<CGoProCamera> plain(host, "");
    EXPECT_EQ(plain->getType(), GOT_GOPROCAMERA);
    EXPECT_NEAR(plain->getMinFov(), 20.0f * 3.14159265f / 180.0f, 1e-6f);
    EXPECT_NEAR(plain->getMaxFov(), 120.0f * 3.14159265f / 180.0f, 1e-6f);
    STextSolid<CGoProCamera> narrow(host, "MinimumFOVGrad = 30\nMaximumFOVGrad = 60\n", 0x1400);
    // The configured values are in degrees: 30 is pi / 6 = 0.5235988 and 60 is pi / 3 = 1.0471976.
    EXPECT_NEAR(narrow->getMinFov(), 0.5235988f, 1e-6f);
    EXPECT_NEAR(narrow->getMaxFov(), 1.0471976f, 1e-6f);
}
