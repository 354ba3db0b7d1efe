// The platform's hatch and window, and the gun gas of its own guns.
#include "PlatformTestWorld.h"

#include "drivetrain/PlatformHatch.h"

#include "platform/input/ControlIds.h"

#include <gtest/gtest.h>

using namespace platform_test;
namespace controls = inputinterface::controls;

namespace
{
constexpr const char* kSeat = "attach 0 { }\n";

class HatchTest : public CDoublesTest
{
protected:
    // One tick with the button held, then released.
    static void press(SPlatform& p, CCrewBot& crew, int32_t control)
    {
        crew.setButton(control, true);
        p.step();
        crew.setButton(control, false);
    }
};

// A hatch whose main gun the test points.
class CGunHatch : public CPlatformHatch
{
public:
    using CPlatformHatch::CPlatformHatch;
    bool isMainGunInAction(bool& inAction) const override
    {
        inAction = gunInAction;
        return true;
    }
    bool gunInAction = false;
};
} // namespace

TEST_F(HatchTest, APressOpensTheHatchInItsStrokeTimeAndReversesMidway)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, std::string(kSeat) + "CanopyOpenByDefault = 0\nHatchTime = 0.5\n");
    ASSERT_TRUE(p->attachChild(&crew, 0));
    crew.setPlayerControlled(true);
    ASSERT_NE(p->getHatch(), nullptr);
    EXPECT_EQ(p->getCanopyOpen(), 0.0f);
    EXPECT_EQ(p->getHatch()->getHatchDirection(), -1.0f);

    press(p, crew, controls::Canopy_Open_Close); // the opening sound, a first 0.04
    EXPECT_NEAR(p->getCanopyOpen(), 0.04f, 1e-5f);
    EXPECT_GT(p.commandValue(kSoundEventVariables[10]), 0.75f);
    p.step(11);
    EXPECT_NEAR(p->getCanopyOpen(), 0.48f, 1e-4f);
    press(p, crew, controls::Canopy_Open_Close); // mid-stroke: back, silently
    EXPECT_NEAR(p->getCanopyOpen(), 0.44f, 1e-4f);
    EXPECT_TRUE(std::isnan(p.commandValue(kSoundEventVariables[11])) || p.commandValue(kSoundEventVariables[11]) == 0.0f);
    p.step(20);
    EXPECT_EQ(p->getCanopyOpen(), 0.0f);

    // A full stroke open takes HatchTime: 25 ticks.
    press(p, crew, controls::Canopy_Open_Close);
    p.step(23);
    EXPECT_LT(p->getCanopyOpen(), 1.0f);
    p.step();
    EXPECT_FLOAT_EQ(p->getCanopyOpen(), 1.0f);
}

TEST_F(HatchTest, BailingOutPushesTheHatchAndAnAICrewKeepsItOpen)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, std::string(kSeat) + "CanopyOpenByDefault = 0\n");
    ASSERT_TRUE(p->attachChild(&crew, 0));
    crew.setPlayerControlled(true);
    press(p, crew, controls::BC_EJECT);
    EXPECT_NEAR(p->getCanopyOpen(), 0.02f + 0.05f, 1e-5f);
    EXPECT_TRUE(p->getHatch()->isHoldOpen());
    // The AI takes over: it keeps opening, pushed by 0.05 a tick.
    crew.setPlayerControlled(false);
    p.step(20);
    EXPECT_FLOAT_EQ(p->getCanopyOpen(), 1.0f);
    EXPECT_EQ(p->getHatch()->getHatchDirection(), 1.0f);

    // An AI crew closes a hatch that only its request opened.
    CCrewBot other(host, 0x2400);
    SPlatform shut(host, std::string(kSeat) + "CanopyOpenByDefault = 0\n", 0x1400);
    ASSERT_TRUE(shut->attachChild(&other, 0));
    shut->getHatch()->setOpenRequest(1);
    shut.step();
    EXPECT_EQ(shut->getHatch()->getOpenRequest(), 0);
    EXPECT_EQ(shut->getHatch()->getHatchDirection(), -1.0f);
    EXPECT_EQ(shut->getCanopyOpen(), 0.0f);
}

TEST_F(HatchTest, TheGunLocksTheWindowOfAnAITankForAThousandTicksAfterItSettles)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, std::string(kSeat) + "WindowOpenByDefault = 1\n");
    ASSERT_TRUE(p->attachChild(&crew, 0));
    CGunHatch hatch(p.body.get());
    hatch.init(nullptr);
    p.step(12); // the lock starts at tick 11
    EXPECT_FLOAT_EQ(p->getWindowOpen(), 1.0f);
    hatch.simulate(0.02f);
    EXPECT_FALSE(hatch.isWindowLocked());

    hatch.gunInAction = true;
    hatch.simulate(0.02f);
    EXPECT_TRUE(hatch.isWindowLocked());
    EXPECT_EQ(p->getWindowOpen(), 0.0f); // shut at once
    hatch.gunInAction = false;
    const int32_t settled = p->getBodyTicks();
    hatch.simulate(0.02f);
    EXPECT_EQ(hatch.getUnlockTick(), settled + 1000);
    // Ticks pass on the platform; the window stays shut until the unlock tick.
    while (p->getBodyTicks() < settled + 999)
    {
        p.step();
        hatch.simulate(0.02f);
        ASSERT_TRUE(hatch.isWindowLocked()) << p->getBodyTicks();
    }
    p.step();
    hatch.simulate(0.02f);
    EXPECT_FALSE(hatch.isWindowLocked());
    EXPECT_GT(p->getWindowOpen(), 0.0f);

    // A human aboard: no lock.
    crew.setPlayerControlled(true);
    hatch.gunInAction = true;
    hatch.simulate(0.02f);
    EXPECT_FALSE(hatch.isWindowLocked());
}

TEST_F(HatchTest, GunGasFillsAShutCompartmentForForceTimesSecondsPerForce)
{
    SPlatform p(host, "CanopyOpenByDefault = 0\nGunGasPoisoning = 0.05, 10, 0.05, 1, 0, 0\n");
    p.step();
    EXPECT_FLOAT_EQ(p->getVentilation(), 0.25f);
    EXPECT_EQ(p->addGasEmission(nullptr, 0.5f), 5);
    EXPECT_FLOAT_EQ(p->getGasTimer(), 5.0f);
    p->addGasEmission(nullptr, 0.2f); // less than what is left
    EXPECT_FLOAT_EQ(p->getGasTimer(), 5.0f);
    int ticks = 0;
    for (; ticks < 400; ++ticks)
    {
        p.step();
        if (!(p.command(CMD_PLATFORM_STATE) & PLATFORM_GUN_GAS))
            break;
        EXPECT_FLOAT_EQ(p->getGasConcentration(), 1.0f);
    }
    EXPECT_NEAR(ticks, 250, 1);
    EXPECT_FLOAT_EQ(p->getGasConcentration(), -0.25f);
    EXPECT_FLOAT_EQ(p->getRecoveryRate(), 0.25f * 0.05f);

    // A working engine ventilates: no gas; the open hatch (site 0) halves it.
    p->setCommandBits(CMD_PLATFORM_STATE, PLATFORM_ENGINE_RUNNING, PLATFORM_ENGINE_RUNNING, CMD_STATE);
    EXPECT_FLOAT_EQ(p->getVentilation(), 1.0f);
    EXPECT_EQ(p->addGasEmission(nullptr, 0.5f), 0);
    EXPECT_EQ(p->getGasTimer(), 0.0f);
    p->setCommandBits(CMD_PLATFORM_STATE, 0, PLATFORM_ENGINE_RUNNING, CMD_STATE);
    p->setCanopyOpen(1.0f);
    EXPECT_FLOAT_EQ(p->getVentilation(), 0.5f);
}
