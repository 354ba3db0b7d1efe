// The platform vehicle's animations: the gear lever's travel on a shift,
// the four tilt arguments of a vehicle that does not accelerate, the
// springs and tyres over the ground (tyre damage from command 4), and the
// weapon-modification arguments.
#include "tests/vehicles/platform/PlatformVehicleWorld.h"

#include "drivetrain/EngineCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform_vehicle_test;

namespace
{
// The constructor registers the device doubles, so they are in place before a test body builds a
// vehicle from a text with device blocks. The host is a member and the vehicles are locals of the
// tests, so it outlives them.
class PlatformAnimationsTest : public ::testing::Test
{
protected:
    PlatformAnimationsTest() { platform_test::registerDeviceDoubles(); }
    CVehicleHost host;
};
} // namespace

TEST_F(PlatformAnimationsTest, AShiftFromFirstToSecondRunsTheLeverIntoTheMiddleOfItsSlot)
{
    // One reverse and five forward gears: seven slots.
    SVehicle v(host, "geararg = 77\ndevice CEngineCommon { GearsForward = 5, 4, 3, 2, 1; GearsRear = 5\n"
                     "indicator = CEI_RPM, 78, 0, 3000 }\n");
    auto* engine = v.device<CEngineCommon>(0);
    ASSERT_NE(engine, nullptr);
    v.step();
    EXPECT_EQ(v->getLeverSlots(), 7);
    // The slots are reverse, neutral and the five forward gears, and the lever rests at (slot +
    // 0.5) / 7: neutral is slot 1 and gives 1.5 / 7, first gear 2.5 / 7, second gear 3.5 / 7.
    EXPECT_FLOAT_EQ(v->getLeverPos(), 1.5f / 7.0f) << "neutral, in the middle of its slot";
    engine->setGear(1);
    // A target of -100 means that no shift is under way. The limit of 100 ticks keeps a lever that
    // never settles from hanging the test; the assertion after the loop then reports it.
    for (int i = 0; i < 100 && (v->getShownGear() != 1 || v->getTargetGear() != -100); ++i)
        v.step();
    ASSERT_EQ(v->getShownGear(), 1);
    EXPECT_FLOAT_EQ(v->getLeverPos(), 2.5f / 7.0f);

    engine->setGear(2);
    int ticks = 0;
    // The loop below ends as soon as the target reads -100, which is also its value before the
    // shift, so one uncounted step comes first to let the vehicle take up the new gear.
    v.step();
    while (v->getTargetGear() != -100 && ticks < 100)
    {
        v.step();
        ++ticks;
    }
    EXPECT_EQ(v->getShownGear(), 2);
    EXPECT_FLOAT_EQ(v->getLeverPos(), 3.5f / 7.0f);
    // One slot at 2.5 slots a second takes 0.4 s, that is 20 ticks of 0.02 s; the tolerance admits
    // 18 to 22 ticks.
    EXPECT_NEAR(ticks * 0.02, 0.4, 0.05) << "2.5 slots a second over one slot";
    TAnimationVals args;
    v->collectArgValues(args);
    EXPECT_FLOAT_EQ(argValue(args, 77), 3.5f / 7.0f);
    // argValue answers NaN for an argument that is not in the list, so this only asks whether 78
    // is there, whatever its value.
    EXPECT_FALSE(std::isnan(argValue(args, 78))) << "the engine's indicators are shown too";
}

TEST_F(PlatformAnimationsTest, WithoutAccelerationTheFourTiltArgumentsStayAtOneHalf)
{
    // The setting names the first of four consecutive arguments, here 700 to 703. Without it the
    // base is 660.
    SVehicle v(host, "TiltDeviationArgs = 700\n");
    const double at[3] = {0, 40, 0};
    v->setPosition(at);
    v.step(20);
    TAnimationVals args;
    v->collectArgValues(args);
    for (int32_t id = 700; id < 704; ++id)
        EXPECT_NEAR(argValue(args, id), 0.5f, 1e-4) << id;
    EXPECT_TRUE(std::isnan(argValue(args, 660))) << "the configured base replaces 660";
}

TEST_F(PlatformAnimationsTest, TheSpringsAndTyresFollowTheGroundAndTheTyresDamage)
{
    // Two springs 1.5 m below the origin over ground 0.25 m above them;
    // tyres of 0.2 m.
    SVehicle v(host, "SpringAnim = 0, -1.5, 1, 80, 0.5\nSpringAnim = 0, -1.5, -1, 81, 0.5\n"
                     "tireanim = 0.2, 90\ntireanim = 0.2, 91\n");
    const double at[3] = {0, platform_test::CPlatformHost::kGround + 1.25, 0};
    v->setPosition(at);
    // The command holds four bits for each tyre, the first tyre lowest: 0xF0 gives tyre 0 the
    // value 0 (whole) and tyre 1 the value 15, the full damage u = 1 used below.
    v->setCommandValue(CMD_TYRE_DAMAGE, 0xF0, 0); // the second tyre flat
    // The update is called directly and not through a step, so the vehicle is still exactly where
    // it was put and the states are those of a single update.
    v->updateSuspensionAnimation();
    // Both are references to the vehicle's own lists, so the same names show the new states after
    // each later update.
    const auto& springs = v->getSpringAnims();
    const auto& tyres = v->getTireAnims();
    ASSERT_EQ(springs.size(), 2u);
    // A whole tyre takes its 0.2 m, the spring the rest: (0.25 - 0.2) / 0.5.
    EXPECT_NEAR(tyres[0].state, 1.0f, 1e-4);
    // The spring's goal is 0.05 / 0.5 = 0.1 and one update covers half of the distance from 0,
    // giving 0.05. The tyre is not eased in this way and reaches 1 at once.
    EXPECT_NEAR(springs[0].state, 0.5f * 0.1f, 1e-4) << "half the way up";
    // A flat one (u = 1, m = 0.1): h' = 0.25 / 0.6.
    const float hPrime = 0.25f / 0.6f;
    // The 0.25 m are shared by the spring's 0.5 m and the 0.1 m left to the flat tyre, so h' is
    // about 0.417. The tyre gives way by 0.0417 m, which is 0.208 of its 0.2 m; the spring's half
    // step also comes to 0.208.
    EXPECT_NEAR(tyres[1].state, hPrime * 0.1f / 0.2f, 1e-4);
    EXPECT_NEAR(springs[1].state, 0.5f * hPrime, 1e-4);

    // Lifted clear of the ground: down a quarter of the way each step.
    v.step();
    const double high[3] = {0, platform_test::CPlatformHost::kGround + 5, 0};
    v->setPosition(high);
    // The states are copied after the step above, which may have moved them, and just before the
    // update, so that the factor of 0.75 belongs to that one update. A state of 0.2 would become
    // 0.15.
    const float spring = springs[0].state;
    const float tyre = tyres[0].state;
    v->updateSuspensionAnimation();
    EXPECT_NEAR(springs[0].state, spring * 0.75f, 1e-4);
    EXPECT_NEAR(tyres[0].state, tyre * 0.75f, 1e-4);
    TAnimationVals args;
    v->collectArgValues(args);
    EXPECT_FLOAT_EQ(argValue(args, 80), springs[0].state);
    EXPECT_FLOAT_EQ(argValue(args, 91), tyres[1].state);
}

TEST_F(PlatformAnimationsTest, TheWeaponModsOfAMaskAreShownAtOneAndListedAgainWhenAppliedAgain)
{
    // Mode 2 is given twice, with 51 and then 53, so the table ends as mode 1 with 50 and mode 2
    // with 53.
    SVehicle v(host, "weaponmode 1 { planemodarg = 50 }\nweaponmode 2 { planemodarg = 51 }\n"
                     "weaponmode 0 { planemodarg = 52 }\nweaponmode 3 { }\nweaponmode 2 { planemodarg = 53 }\n");
    EXPECT_EQ(v->getModeArguments().size(), 2u) << "mode 0 and a mode without an argument are left out";
    // Bit n of the mask stands for mode n: 0x6 selects modes 1 and 2, while 0x1 selects only mode
    // 0, which has no entry. The result counts the arguments added, and a call that adds none
    // leaves the earlier ones listed.
    EXPECT_EQ(v->applyWeaponMods(0x6), 2);
    EXPECT_EQ(v->applyWeaponMods(0x6), 2);
    EXPECT_EQ(v->applyWeaponMods(0x1), 0);
    TAnimationVals args;
    v->collectArgValues(args);
    EXPECT_EQ(argCount(args, 50), 2);
    EXPECT_EQ(argCount(args, 53), 2) << "the later block of mode 2 wins";
    EXPECT_EQ(argCount(args, 51), 0);
    EXPECT_FLOAT_EQ(argValue(args, 50), 1.0f);
    // The qualified name runs exactly this base's release, which empties the list of applied
    // arguments while the vehicle itself lives on.
    v->CWeaponModAnimator::release();
    TAnimationVals none;
    v->collectArgValues(none);
    EXPECT_EQ(argCount(none, 50), 0);
}

TEST_F(PlatformAnimationsTest, TheVisorsAnglesAreShownAfterTheWeaponModsAndBeforeTheGearLever)
{
    SVehicle v(host, "VisorYawArg = 95\nVisorPitchArg = 96\ngeararg = 97\nweaponmode 1 { planemodarg = 50 }\n"
                     "device CEngineCommon { GearsForward = 2, 1 }\n");
    v->applyWeaponMods(0x2);
    v.step(2);
    EXPECT_EQ(v->getVisorOwner(), v.body.get());
    TAnimationVals args;
    v->collectArgValues(args);
    std::vector<int32_t> order;
    // Other arguments, such as the tilts, are passed over, so only the relative order of these
    // four counts. A value listed twice would still fail the comparison.
    for (const SAnimationVal& value : args)
        if (value.m_iId == 50 || value.m_iId == 95 || value.m_iId == 96 || value.m_iId == 97)
            order.push_back(value.m_iId);
    EXPECT_EQ(order, (std::vector<int32_t>{50, 95, 96, 97}));
}

TEST_F(PlatformAnimationsTest, ANetworkCopyPutsItsSpringsTyresAndTiltsIntoItsArgumentTable)
{
    SVehicle v(host, "SpringAnim = 0, -1.5, 1, 80, 0.5\ntireanim = 0.2, 90\n", false, false, true);
    v.step(3);
    CPhysicsBody::TArgTable table;
    v->collectAnimArgs(table);
    // The flags are 512 for all six, with bit 0 added for the spring and the tyre (513). The tilts
    // use 660 to 663 because the text sets no base of its own.
    for (const auto& [id, flags] : std::vector<std::pair<int32_t, uint16_t>>{
             {80, 513}, {90, 513}, {660, 512}, {661, 512}, {662, 512}, {663, 512}})
    {
        SCOPED_TRACE(id);
        // The lookup may create an entry that was absent, so finding the id alone proves little;
        // the flags show that the vehicle wrote it.
        const SAnimationVal& value = table.findOrInsert(id);
        EXPECT_EQ(value.m_iId, id);
        EXPECT_EQ(value.m_uFlags, flags);
    }
    EXPECT_NEAR(table.findOrInsert(660).m_fValue, 0.5f, 1e-4) << "a copy at rest";
}
