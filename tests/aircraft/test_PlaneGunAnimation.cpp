// The guns in the animation collection: the configured argument rows of a
// gun slot, the cylinder counter and its faults, and the counters of the
// aircraft types (cylinders, drums, lamps) by type number and weapon
// modification.
#include "AnimationListSupport.h"
#include "GunTestHost.h"
#include "PipitAsType.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Guns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;
using aircraft_test::CGunHost;
using aircraft_test::CPipitAsType;
using aircraft_test::CReports;
using aircraft_test::collect;
using aircraft_test::expectArgs;
using aircraft_test::findArg;
using aircraft_test::packed;
using aircraft_test::SArmedPlane;

namespace
{
// A registered copy of the trainer has no named parts: its guns get their
// belt of the shipped ammunition here.
void loadBelt(SArmedPlane& plane, int32_t slot)
{
    SPlaneGun& gun = plane->getGun(slot);
    ASSERT_TRUE(gun.gun);
    if (gun.gun->getAmmunitionBelt())
        return;
    gun.belt.reset();
    ASSERT_EQ(buildAmmunitionBelt(7.92, 0, 500, 0, gun.belt), 0);
    ASSERT_EQ(gun.gun->loadAmmunitionBelt(gun.belt.get(), 0), 0);
}

// Spends rounds from the end of a gun's belt until n are left.
void keepRounds(SArmedPlane& plane, int32_t slot, int32_t n)
{
    Kestrin::CAmmunitionBelt* belt = plane->getGun(slot).gun->getAmmunitionBelt();
    ASSERT_NE(belt, nullptr);
    for (int32_t i = belt->getNumberOfElements() - 1; i >= 0 && plane->getGun(slot).gun->getRoundsLeft() > n; --i)
        belt->spend(i);
    ASSERT_EQ(plane->getGun(slot).gun->getRoundsLeft(), n);
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The shipped aircraft's configuration with magazines of that many rounds.
std::string withMagazinesOf(int rounds)
{
    const std::string n = std::to_string(rounds);
    return replaced(aircraft_test::shippedConfig("pipit"),
                    "    MaxRoundsInMagazine = 500\n    RoundsInMagazine = 500\n",
                    "    MaxRoundsInMagazine = " + n + "\n    RoundsInMagazine = " + n + "\n");
}
} // namespace

TEST(PlaneGunAnimation, AGunSlotShowsItsConfiguredArguments)
{
    CGunHost host;
    host.hasMission = true;
    // Gun 0 with every argument of its block; two reserve magazines of 100.
    std::string text = replaced(aircraft_test::shippedConfig("pipit"), "        FlashAnimationGroup = 0\n",
                                "        FlashAnimationGroup = 0\n"
                                "        SafetyLockPositionArgIdx = 9301\n        TriggerPositionArgIdx = 9302\n"
                                "        FiringPinPositionArgIdx = 9303\n        AmmunitionMovingArgIdx = 9304\n"
                                "        RoundsInMagazineArgIdx = 9305\n        HideAmmunitionArgIdx = 9306\n"
                                "        ReLoadingArgIdx = 9307\n        AzimuthDeviationArgIdx = 9308\n"
                                "        ElevationDeviationArgIdx = 9309\n        FireButtonArgIdx = 9310\n"
                                "        FlashAnimationArgIdx = 9311\n        ReservedMagazinesArgIdx = 9312\n"
                                "        MaxReservedMagazines = 2\n");
    text = replaced(text, "    MaxRoundsInMagazine = 500\n    RoundsInMagazine = 500\n    ReservedMagazines = 0\n",
                    "    MaxRoundsInMagazine = 100\n    RoundsInMagazine = 100\n    ReservedMagazines = 2\n");
    SArmedPlane plane(host, "", 1, text);
    ASSERT_EQ(plane->getGun(0).gun->getRoundsLeft(), 300);
    CReports reports;
    TAnimationVals list;
    collect(*plane, list);
    ASSERT_NO_FATAL_FAILURE(expectArgs(
        list, {
                  {9310, 0.0f, 1}, {9301, 0.0f, 1}, {9302, 0.0f, 1}, {9303, 0.0f, 1}, {9304, 0.0f, 128},
                  {9305, 0.0f, 1}, {9306, 0.0f, 2}, {9308, 0.5f, 1}, {9309, 0.5f, 1}, {9307, 0.0f, 130},
                  {9311, 0.0f, 0}, {9049, 0.3f, 2}, {9059, 0.3f, 2},
                  // Three magazines of two reserves: 1 - (3 - 1 + 0.5) / 3.
                  {9312, static_cast<float>(1 - 2.5 / 3), 2},
              }));
    // The magazine's follower moves as its rounds go; the first empty
    // magazine hides the ammunition and takes a reserve off.
    keepRounds(plane, 0, 250);
    collect(*plane, list);
    EXPECT_NEAR(findArg(list, 9305)->m_fValue, 0.0f, 1e-6) << "the spent rounds lie at the belt's end";
    EXPECT_NEAR(findArg(list, 9049)->m_fValue, 0.25f, 1e-6);
    keepRounds(plane, 0, 100);
    collect(*plane, list);
    EXPECT_NEAR(findArg(list, 9312)->m_fValue, static_cast<float>(1 - 0.5 / 3), 1e-6) << "one magazine left";
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST(PlaneGunAnimation, TheRoundsArgumentIsShownUpToAThousandRounds)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host, "", 1, withMagazinesOf(1200));
    TAnimationVals scratch;
    EXPECT_EQ(findArg(collect(*plane, scratch), 9049), nullptr) << "1200 rounds";
    keepRounds(plane, 0, 1000);
    ASSERT_NE(findArg(collect(*plane, scratch), 9049), nullptr);
    keepRounds(plane, 0, 500);
    EXPECT_NEAR(findArg(collect(*plane, scratch), 9049)->m_fValue, 0.5f, 1e-6);
}

TEST(PlaneGunAnimation, ACylinderCounterShowsTheRoundsOverItsSize)
{
    CGunHost host;
    host.hasMission = true;
    const std::string text = withMagazinesOf(700);
    SArmedPlane plane(host, "", 1, text);
    CReports reports;
    const struct
    {
        int32_t size;
        int32_t rounds;
        double shown;
    } cases[] = {
        {500, 700, 0.6},        // 200 past the first 500
        {500, 300, 0.4},        {500, 0, 1.0},          {200, 300, 0.5},
        {0, 350, 0.5},          // one magazine of 700, no reserve
        {500, 500, 0.0},        // a full counter shows nothing used
    };
    for (const auto& c : cases)
    {
        SArmedPlane fresh(host, "", 1, text);
        keepRounds(fresh, 0, c.rounds);
        fresh->cylindricalAmmoCounterAnimation(0, 2, c.size);
        EXPECT_NEAR(packed(*fresh, 470, 2), c.shown, 1.0 / 255) << c.size << " " << c.rounds;
    }
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();

    // Faulty calls write nothing.
    plane->cylindricalAmmoCounterAnimation(0, 1, 500);
    const double shown = packed(*plane, 470, 1);
    const struct
    {
        int32_t gun, slot, size;
    } faulty[] = {{-1, 1, 500}, {0, 4, 500}, {0, 1, -1}, {12, 1, 500}};
    for (const auto& f : faulty)
        plane->cylindricalAmmoCounterAnimation(f.gun, f.slot, f.size);
    EXPECT_EQ(reports.countOf("Error in CPlane::cylindricalAmmoCounterAnimation() method: invalid function argument"), 4u);
    EXPECT_EQ(packed(*plane, 470, 1), shown);
    // A gun the payload gives no ammunition leaves its counter as it was.
    plane->setArgCommandByte(470, 3, 0.5f);
    plane->cylindricalAmmoCounterAnimation(3, 3, 500);
    EXPECT_NEAR(packed(*plane, 470, 3), 0.5, 1.0 / 255);
    EXPECT_EQ(reports.texts.size(), 4u);
}

// The counters by aircraft type: which positions and slots a type's guns 0
// and 1 (the trainer's two) drive, with 300 rounds left on gun 0 and 100 on
// gun 1. The cockpit mirror writes 0.2 into the cylinder and drum slots
// first, so a slot the type does not drive keeps it.
TEST(PlaneGunAnimation, EachTypeDrivesItsOwnCounters)
{
    constexpr double kMirrored = 0.2;
    constexpr double kDrumMoved = -2; // a drum's own value, not the mirrored one
    const struct
    {
        int32_t type;
        uint32_t modes;
        int32_t position;
        int32_t slot;
        double shown; // -1: never written
    } cases[] = {
        {18, 1, 470, 0, 1 - 300.0 / 500},  {18, 1, 470, 1, 1 - 100.0 / 500},  {18, 1, 470, 2, kMirrored},
        {9, 1, 470, 0, 1 - 300.0 / 1000},  {11, 1, 470, 1, 1 - 100.0 / 475}, {61, 1, 470, 1, 0.0}, // 70 past 30
        {61, 1, 470, 0, kMirrored},        {4, 1, 470, 0, 1 - 300.0 / 500}, // size 0: one magazine of 500
        {4, 1 | 0x20, 470, 1, 1.0},        {56, 1, 470, 0, kMirrored},        {68, 1, 470, 0, 1 - 100.0 / 500},
        {3, 1, 470, 0, kMirrored},         {37, 1 | 0x20, 470, 1, 1 - 100.0 / 500}, {37, 1, 470, 0, kMirrored},
        {18, 1, 473, 0, kDrumMoved},       {6, 1, 473, 1, kDrumMoved},        {3, 1, 473, 0, kMirrored},
        {25, 1, 473, 0, 0.5},              // its own cockpit rows: A(9136)
        {14, 1, 476, 1, 1.0},              {3, 1, 476, 1, -1}, // a ready gun's lamp, supplied
    };
    for (const auto& c : cases)
    {
        CPipitAsType type(c.type);
        CGunHost host;
        host.hasMission = true;
        SArmedPlane plane(host, "", c.modes, CPipitAsType::config());
        ASSERT_EQ(plane->getPlaneType(), c.type);
        Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
        for (int32_t n : {461, 462, 463, 771, 772, 773})
            aeroplane.setDrawArgument(n, kMirrored);
        aeroplane.setDrawArgument(9136, 0.5);
        loadBelt(plane, 0);
        loadBelt(plane, 1);
        keepRounds(plane, 0, 300);
        keepRounds(plane, 1, 100);
        collect(*plane);
        const double shown = packed(*plane, c.position, c.slot);
        if (c.shown == kDrumMoved)
            EXPECT_GT(std::fabs(shown - kMirrored), 0.01) << "type " << c.type << " slot " << c.slot;
        else
            EXPECT_NEAR(shown, c.shown, 1.0 / 255)
                << "type " << c.type << " modes " << c.modes << " at " << c.position << " slot " << c.slot;
    }
}

TEST(PlaneGunAnimation, TheDigitWheelsOfTypeFourteenCountDownTheRounds)
{
    CPipitAsType type(14);
    CGunHost host;
    host.hasMission = true;
    // Guns 2 and 3 feed the wheels of type 14.
    std::string text = replaced(CPipitAsType::config(), "    Gun 1 {", "    Gun 2 {");
    text = replaced(text, "    GunAmmunition1 = 0\n", "    GunAmmunition2 = 0\n");
    SArmedPlane plane(host, "", 1, text);
    loadBelt(plane, 2);
    keepRounds(plane, 2, 123);
    for (int i = 0; i < 200; ++i)
        collect(*plane);
    // Hundreds and tens on 477 slots 0 and 1, the units on 478 slot 0.
    EXPECT_NEAR(packed(*plane, 477, 0), 0.1, 1.0 / 255);
    EXPECT_NEAR(packed(*plane, 477, 1), 0.2, 1.0 / 255);
    EXPECT_NEAR(packed(*plane, 478, 0), 0.3, 1.0 / 255);
}
