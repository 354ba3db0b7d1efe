// The sirens, the crew equipment timer and the radio state byte, the
// cockpit-image pruning, the ground start of each type, the height above
// the landscape without terrain objects, and the fuel tanks and
// distant-detail levels.
#include "PlaneCrew.h"
#include "PlaneTestHost.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Impeller.h"
#include "platform/physics/Pilot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// Float commands travel as their raw 32-bit pattern in an integer slot, so the bytes are copied
// rather than the number converted: a cast would turn the pattern of 1.0 into 1065353216. The
// query must succeed, and the streamed id names the command that failed.
float commandFloat(const CPlane& plane, int32_t id)
{
    int32_t bits = 0;
    EXPECT_TRUE(plane.getCommandValue(id, &bits)) << id;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Returns the slot unchanged, for bit masks and small whole numbers. Unlike commandFloat it does
// not check that the command was found.
uint32_t commandBits(const CPlane& plane, int32_t id)
{
    int32_t bits = 0;
    plane.getCommandValue(id, &bits);
    return static_cast<uint32_t>(bits);
}

// Collects the ids into an ordered set, so comparisons do not depend on the order in which the
// aircraft holds its images.
std::set<int32_t> imageIds(const CPlane& plane)
{
    std::set<int32_t> ids;
    for (const auto& [id, image] : plane.getVisualImages())
        ids.insert(id);
    return ids;
}

// A cockpit image (kind 1) and an exterior image (kind 0).
constexpr const char* kImages = "\nvisualimage = 1, cockpit.mgm, 1\nvisualimage = 2, exterior.mgm, 0\n";
} // namespace

TEST(PlaneSirens, ASirenRunsWithHysteresisAndShowsItsRotor)
{
    CDamageHost host;
    SPlane heron{host, shippedConfig("heron")};
    ASSERT_TRUE(heron->initKestrin());
    ASSERT_NE(heron->getSiren(0).siren, nullptr);
    EXPECT_EQ(heron->getSiren(1).siren, nullptr) << "the Heron has one siren";
    Kestrin::CImpeller& siren = *heron->getAeroplane()->getPointerToSiren(1);

    struct SCase
    {
        double rpm;
        bool running;
    };
    // On above 3 RPM, off below 2, kept in between.
    for (const SCase& c : {SCase{2.5, false}, SCase{3.5, true}, SCase{2.5, true}, SCase{1.5, false}, SCase{2.5, false}})
    {
        // The order of the cases matters, because the siren keeps its state from one to the next:
        // 2.5 RPM reads as off on a fresh siren, on after 3.5 and off again after 1.5. The speed
        // is set on the impeller directly, without stepping the aeroplane.
        siren.setRPM(c.rpm);
        heron->simulateSirens(0.02);
        EXPECT_EQ(heron->getSiren(0).running, c.running) << c.rpm;
        EXPECT_EQ((commandBits(*heron.plane, CMD_PLANE_STATE_BITS) & PLANE_STATE_SIREN_1) != 0, c.running) << c.rpm;
        const float speed = commandFloat(*heron.plane, CMD_PLANE_SIREN_SPEED);
        // The published speed may lie up to 1 RPM above the true one, so a window is checked and
        // not equality.
        EXPECT_GE(speed, c.rpm);
        EXPECT_LE(speed, c.rpm + 1.0);
    }

    // The rotor: one of six openings a step at 600 RPM is 600 / 60 / 6 turns
    // a second; it blurs from the upper speed on, never below the lower one.
    siren.setRPM(600);
    // The phase is counted in turns and wraps at 1. A step across the wrap gives a negative
    // difference, which one added turn corrects. The expected advance is 600 / 60 / 6 * 0.02,
    // about 0.033 turns.
    const double before = heron->getSiren(0).phase;
    heron->simulateSirens(0.02);
    double advanced = heron->getSiren(0).phase - before;
    if (advanced < 0)
        advanced += 1;
    EXPECT_NEAR(advanced, 600.0 / 60.0 / 6.0 * 0.02, 1e-6);
    EXPECT_EQ(heron->getSiren(0).blur, 0.0);
    EXPECT_NEAR(heron->getSiren(0).normalisedSpeed, 600.0 / Kestrin::g_RotationSpeedToRPM / 130.0, 1e-6);
    siren.setRPM(3000);
    heron->simulateSirens(0.02);
    EXPECT_EQ(heron->getSiren(0).blur, 0.5);
    EXPECT_EQ(heron->getSiren(0).normalisedSpeed, 1.0);
}

TEST(PlaneSirens, TheAttackSirenSwitchSpinsTheSirenInTheAirflow)
{
    CDamageHost host;
    SPlane heron{host, shippedConfig("heron")};
    ASSERT_TRUE(heron->initKestrin());
    Kestrin::CAeroplane& aeroplane = *heron->getAeroplane();
    const double at[3] = {0, 1500, 0};
    // Starts at 1500 m and 70 m/s. At 40 RPM per m/s an engaged siren tends towards 2800 RPM, so
    // the 2500 expected below leaves room for a loss of speed.
    ASSERT_EQ(aeroplane.setInTheFlight(at, 0, 70), 0);
    for (int i = 0; i < 100; ++i)
        aeroplane.simulation(0.02);
    EXPECT_EQ(aeroplane.getPointerToSiren(1)->getRPM(), 0.0) << "disengaged it stands";
    heron->getPilot()->switchAttackSirenCommand();
    for (int i = 0; i < 400; ++i)
    {
        // The aeroplane is stepped first, so that the equipment step sees the rotor speed of the
        // same tick. 400 steps of 0.02 s make 8 s.
        aeroplane.simulation(0.02);
        heron->equipmentSimulation(0.02);
    }
    // 40 RPM per m/s after more than five time constants.
    EXPECT_GT(aeroplane.getPointerToSiren(1)->getRPM(), 2500);
    EXPECT_TRUE(heron->getSiren(0).running);
    EXPECT_EQ(heron->getAttackSirenState(), 1);
    heron->getPilot()->switchAttackSirenCommand();
    // Running down needs longer than spinning up, because the running flag clears only below 2
    // RPM. An exponential fall from 2800 to 2 takes about seven time constants, hence 20 s here
    // against 8 s above.
    for (int i = 0; i < 1000; ++i)
    {
        aeroplane.simulation(0.02);
        heron->equipmentSimulation(0.02);
    }
    EXPECT_FALSE(heron->getSiren(0).running);
    EXPECT_EQ(commandBits(*heron.plane, CMD_PLANE_STATE_BITS) & PLANE_STATE_SIREN_1, 0u);

    // A type without sirens publishes nothing of them.
    SPlane pipit{host, shippedConfig("pipit"), false, 101, 0x1500};
    ASSERT_TRUE(pipit->initKestrin());
    pipit->equipmentSimulation(0.02);
    int32_t value = 0;
    EXPECT_FALSE(pipit->getCommandValue(CMD_PLANE_SIREN_SPEED, &value));
}

TEST(PlaneEquipment, TheEquipmentTimerTakesThreeSecondsEachWayAndTheRadioByteIsPublished)
{
    CDamageHost host;
    SPlane plane{host, shippedConfig("pipit")};
    ASSERT_TRUE(plane->initKestrin());
    // Holds one request for a number of 0.02 s steps. The timer keeps its state between calls, so
    // consecutive calls form one timeline.
    const auto run = [&](uint8_t request, int steps) {
        plane->setEquipmentTimerRequest(request);
        for (int i = 0; i < steps; ++i)
            plane->stepEquipmentTimer(0.02);
    };
    run(1, 145); // 2.9 s, then gone for 0.2 s: never on
    run(0, 10);
    EXPECT_FALSE(plane->isEquipmentTimerOn());
    run(1, 160);
    EXPECT_TRUE(plane->isEquipmentTimerOn());
    EXPECT_EQ(commandBits(*plane.plane, CMD_PLANE_EQUIPMENT) & PLANE_EQUIPMENT_TIMER, PLANE_EQUIPMENT_TIMER);
    // Switching off is delayed as well: after 145 steps (2.9 s) the timer still shows on, and ten
    // more steps take it to 3.1 s, past the limit.
    run(0, 145);
    EXPECT_TRUE(plane->isEquipmentTimerOn());
    run(0, 10);
    EXPECT_FALSE(plane->isEquipmentTimerOn());
    EXPECT_EQ(commandBits(*plane.plane, CMD_PLANE_EQUIPMENT) & PLANE_EQUIPMENT_TIMER, 0u);

    // A copy follows the bit its owner shows, with its own delay.
    SPlane copy{host, shippedConfig("pipit"), true, 101, 0x1500};
    // The copy gets the owner's bit as a command instead of a timer request; 160 steps are 3.2 s,
    // just over the delay.
    copy->setCommandValue(CMD_PLANE_EQUIPMENT, PLANE_EQUIPMENT_TIMER, CMD_STATE);
    for (int i = 0; i < 160; ++i)
        copy->stepEquipmentTimer(0.02);
    EXPECT_TRUE(copy->isEquipmentTimerOn());

    plane->setCallSign(3, 7);
    plane->setRadioStateByte(5);
    // Runs after the three setters, so that the commands read below carry the new values.
    plane->radioEquipmentSimulate();
    EXPECT_EQ(commandBits(*plane.plane, CMD_PLANE_CALL_SIGN), 3u);
    EXPECT_EQ(commandBits(*plane.plane, CMD_PLANE_CALL_NUMBER), 7u);
    EXPECT_EQ(commandBits(*plane.plane, CMD_PLANE_CALL_BYTE), 5u);
}

TEST(PlaneCockpitImage, AnAircraftNobodyHereSitsInDropsItsCockpitImages)
{
    CDamageHost host;
    // kImages begins with a line break, so its first key starts a line of its own whatever the
    // shipped text ends with.
    const std::string text = shippedConfig("pipit") + kImages;
    {
        SPlane plane{host, text};
        ASSERT_EQ(imageIds(*plane.plane), (std::set<int32_t>{1, 2}));
        ASSERT_TRUE(plane->initKestrin());
        plane->simulate(0.02f); // the first tick prunes
        EXPECT_EQ(imageIds(*plane.plane), (std::set<int32_t>{2}));
    }
    {
        SPlane plane{host, text};
        ASSERT_TRUE(plane->initKestrin());
        CCrewPerson crew{host, 0x3000, false};
        // The crew member has to be on board before the pruning, since the decision depends on who
        // sits in the aircraft at that moment.
        ASSERT_TRUE(crew.board(*plane.plane, true));
        plane->pruneCockpitImage();
        EXPECT_EQ(imageIds(*plane.plane), (std::set<int32_t>{1, 2})) << "the player sits in it";
        // The crew member is declared after the aircraft and so destroyed before it. Detaching
        // first keeps the aircraft from holding a child that no longer exists.
        plane->detachChild(&crew);
    }
    struct SCase
    {
        const char* keys;
        std::set<int32_t> kept;
    };
    // A copy drops its cockpit image even without initKestrin, unless its configuration holds
    // KeepNetworkImages = true; then both images stay.
    for (const SCase& c : {SCase{"", {2}}, SCase{"KeepNetworkImages = true\n", {1, 2}}})
    {
        SPlane copy{host, text + c.keys, true};
        copy->pruneCockpitImage();
        EXPECT_EQ(imageIds(*copy.plane), c.kept) << c.keys;
    }
}

TEST(PlanePlacement, EachTypeRestsOnTheGroundAtItsPitchAndHeight)
{
    struct SCase
    {
        int32_t type;
        double pitch;
        double height;
    };
    // The first five types have a pitch and height of their own, while types 3 and 99 both get 10
    // and 2.
    for (const SCase& c : {SCase{1, 12, 1.6}, SCase{30, 3.35, 2.272}, SCase{55, 0.5, 1.8}, SCase{78, 0, 0.48},
                           SCase{100, 0, 0.92}, SCase{3, 10, 2}, SCase{99, 10, 2}})
    {
        const SPlaneGroundStart start = CPlane::getGroundStart(c.type, 2, false);
        EXPECT_EQ(start.pitch, c.pitch) << c.type;
        EXPECT_EQ(start.height, c.height) << c.type;
    }
    // Engines running for start mode 1, ready with the ground-start option.
    EXPECT_EQ(CPlane::getGroundStart(1, 1, false).mode, 2);
    // With start mode 2 the option decides: set, it gives ground mode 1; clear, it gives 0.
    EXPECT_EQ(CPlane::getGroundStart(1, 2, true).mode, 1);
    EXPECT_EQ(CPlane::getGroundStart(1, 2, false).mode, 0);
}

TEST(PlanePlacement, AFlightStartTheAirCannotCarryStartsColdOnTheGround)
{
    CDamageHost host;
    CReports reports;
    SPlane plane{host, shippedConfig("pipit")};
    ASSERT_TRUE(plane->initKestrin());
    // Note the sense of the flag: 0 asks for a start in flight, and the 1 further down for a start
    // on the ground.
    plane->setStartInAir(0);
    plane->setGroundStartOption(1);
    const double high[3] = {0, 20000, 0};
    plane->setPosition(high);
    EXPECT_EQ(reports.countOf("calcTAS"), 1u);
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    // The mode is 0 although the ground-start option is set, so the fallback does not take over
    // the ready state.
    EXPECT_EQ(aeroplane.getGroundStartMode(), 0);
    // Index 1 is the height: 20000 was asked for, and the aircraft must end near the ground.
    EXPECT_LT(aeroplane.getPointerToDynamicBody()->getPosition()[1], 5.0);

    // A ground start keeps the mode of its start.
    plane->setStartInAir(1);
    plane->setPosition(high);
    EXPECT_EQ(aeroplane.getGroundStartMode(), 2);
}

TEST(PlaneAltitude, WithoutTerrainObjectsTheHeightComesFromTheLandscape)
{
    CDamageHost host;
    // The mission and its flat landscape at 50 are prepared before either aircraft is built.
    host.withMission = true;
    host.missions.getDBLandscape()->setFlatMap(50.0f, false);
    CReports reports;
    CPlane bare(0x1600, 77, &host); // never initialised: no terrain objects
    // The middle coordinate is the height, so the expected altitude is 80 - 50 = 30.
    const float point[3] = {10, 80, 20};
    EXPECT_FLOAT_EQ(static_cast<float>(bare.getTrueAltitude(point)), 30.0f);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::getTrueAltitude: ASSERTE!"), 1u);

    // With them, the terrain of the same landscape answers, unreported.
    SPlane plane{host, shippedConfig("pipit")};
    EXPECT_FLOAT_EQ(static_cast<float>(plane->getTrueAltitude(point)), 30.0f);
    EXPECT_EQ(reports.countOf("getTrueAltitude"), 1u);
}

TEST(PlaneStoreQueries, FuelTanksAndTheDistantDetailLevels)
{
    CDamageHost host;
    SPlane plane{host, shippedConfig("pipit")};
    ASSERT_TRUE(plane->initKestrin());
    // A tank slot counts as fitted when its part is not negative; the aircraft's own count must
    // agree with this one.
    uint32_t tanks = 0;
    for (int32_t t = 0; t < kClassicFuelTanks; ++t)
        tanks += plane->getClassicFuelTank(t).part >= 0 ? 1 : 0;
    EXPECT_EQ(plane->getNumFuelTanks(), tanks);

    EXPECT_EQ(plane->getFireEffectLevel(), 0.0);
    EXPECT_EQ(plane->getCondensationTrailLevel(), 0.0);
    plane->setEngineFireIntensity(1, 0.05); // too small to show
    EXPECT_EQ(plane->getFireEffectLevel(), 0.0);
    // The level is the strongest fire, not a sum: with this 0.3 in the engine and 0.4 in a tank
    // below it reads 0.4, not 0.7. Engines are numbered from 1 here.
    plane->setEngineFireIntensity(1, 0.3);
    EXPECT_DOUBLE_EQ(plane->getFireEffectLevel(), 0.3);
    plane->getClassicFuelTank(0).fireValue = 0.4;
    EXPECT_DOUBLE_EQ(plane->getFireEffectLevel(), 0.4);
    SFuelEffect leak;
    leak.kind = kFuelEffectLeak;
    leak.value = 0.9;
    SFuelEffect fire;
    fire.kind = kFuelEffectFire;
    fire.value = 0.6;
    // The stronger leak of 0.9 is stored beside the fire of 0.6, so a maximum taken over both
    // kinds would show 0.9.
    plane->getFuelEffects()[300] = leak;
    plane->getFuelEffects()[301] = fire;
    EXPECT_DOUBLE_EQ(plane->getFireEffectLevel(), 0.6) << "leaks do not burn";
    plane->setEngineCondensationTrail(1, 0.7);
    plane->setEngineCondensationTrail(2, 0.9); // the Pipit has one engine
    EXPECT_DOUBLE_EQ(plane->getCondensationTrailLevel(), 0.7);

    // Flaps at rest hold the up position and none of a lowered one.
    EXPECT_EQ(plane->queryFlapsControl(0, 0.1f), 1.0f);
    EXPECT_EQ(plane->queryFlapsControl(1, 0.1f), 0.0f);
    EXPECT_EQ(plane->getRefuelState(), 0);
    EXPECT_EQ(plane->getRearmStep(), 0);
}
