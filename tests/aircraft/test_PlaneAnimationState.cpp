// The aircraft's animation collection: the fixed entries of the list, the
// cockpit mirror's indicator and draw-argument mappings, the smoothing of
// the controls, the wheels' roll, the canopy bits, the damage caches that
// reach their command bytes, the oil on the windscreen and the checks
// before it all.
#include "AnimationListSupport.h"
#include "GunTestHost.h"

#include "aircraft/PlaneNetworkArgs.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/Pilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CGunHost;
using aircraft_test::CReports;
using aircraft_test::collect;
using aircraft_test::countArg;
using aircraft_test::expectArgs;
using aircraft_test::findArg;
using aircraft_test::packed;
using aircraft_test::SArmedPlane;

namespace
{
int32_t commandByte(const CPlane& plane, int32_t id, int32_t byte)
{
    int32_t value = 0;
    if (!plane.getCommandI(id, &value))
        return -1;
    return static_cast<int32_t>((static_cast<uint32_t>(value) >> (8 * byte)) & 0xFFu);
}

uint32_t stateBits(const CPlane& plane)
{
    int32_t value = 0;
    plane.getCommandI(CMD_PLANE_STATE_BITS, &value);
    return static_cast<uint32_t>(value);
}
} // namespace

TEST(PlaneAnimationState, TheFixedEntriesComeWithTheirValuesAndFlags)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host);
    Kestrin::CControlSystem& controls = *plane->getAeroplane()->getPointerToControlSystem();
    controls.setLightsCommand(Kestrin::CPilot::LIGHT_NAVIGATION | Kestrin::CPilot::LIGHT_FORMATION);
    plane.step(); // the gun flashes at rest
    CReports reports;
    TAnimationVals list;
    collect(*plane, list);
    ASSERT_NO_FATAL_FAILURE(expectArgs(
        list, {
                  {20100, 1.0f, 2},  {60205, 0.0f, 2},  {20101, 1.0f, 2},  {20104, 1.0f, 2},  {60220, 0.82f, 0},
                  {60270, 0.82f, 0}, {50070, 0.0f, 32}, {50071, 0.0f, 32}, {14136, 0.0f, 0},  {23000, 0.0f, 4},
                  {23001, 0.0f, 4},  {50010, 0.0f, 0},  {50011, 0.0f, 0},  {50400, 0.0f, 4},
              }));
    // The crank phase is cyclic; a one-engine aircraft has no second engine.
    ASSERT_NE(findArg(list, 14131), nullptr);
    EXPECT_EQ(findArg(list, 14131)->m_uFlags, ANIMVAL_CYCLIC);
    EXPECT_EQ(findArg(list, 14231), nullptr);
    for (const SAnimationVal& value : list)
        EXPECT_TRUE(value.m_fValue >= 0 && value.m_fValue <= 1) << value.m_iId;
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST(PlaneAnimationState, WithoutAeroplaneNothingIsCollectedAndAValueOutsideIsDropped)
{
    CGunHost host;
    aircraft_test::SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    CReports reports;
    TAnimationVals list;
    plane->getAnimationState(list);
    EXPECT_EQ(list.size(), 0);
    ASSERT_EQ(reports.texts.size(), 1u);
    EXPECT_EQ(reports.texts[0], "SimulationSystem::CPlane::getAnimationState: The pointer to the Airplane is NULL!\n\n"
                                "Airplane class name: \"Pipit\" (result 16)");

    const float values[] = {-0.01f, 0.0f, 0.5f, 1.0f, 1.2f, std::nanf("")};
    for (float v : values)
        CPlane::animationArg_push_back(&list, 7, v, 2);
    ASSERT_EQ(list.size(), 3) << "only 0, 0.5 and 1 lie within 0..1";
    CPlane::animationArg_push_back(nullptr, 7, 0.5f, 2);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::animationArg_push_back: ASSERTE!"), 1u);
}

TEST(PlaneAnimationState, TheCockpitMirrorCarriesIndicatorsAndDrawArguments)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host);
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    for (int32_t n = 1; n <= 12; ++n)
        aeroplane.setIndicatorValue(n, n / 20.0);
    struct SMapping
    {
        int32_t argument; // 0: indicator value n
        int32_t indicator;
        int32_t position;
        int32_t slot;
    } mappings[] = {
        {0, 9, 430, 0},     {0, 11, 430, 1},    {4510, 0, 430, 2},  {0, 12, 430, 3},   {0, 1, 431, 0},
        {0, 4, 431, 3},     {4325, 0, 432, 0},  {0, 10, 432, 1},    {4328, 0, 433, 0}, {436, 0, 0, 1},
        {757, 0, 5, 3},     {700, 0, 21, 3},    {730, 0, 21, 2},    {1111, 0, 100, 1}, {1187, 0, 109, 0},
        {1030, 0, 105, 3},  {3194, 0, 1204, 0}, {3154, 0, 201, 2},  {2574, 0, 356, 0}, {8515, 0, 400, 2},
        {8520, 0, 399, 1},  {8551, 0, 1400, 1}, {8232, 0, 1402, 1}, {462, 0, 470, 1},  {773, 0, 473, 2},
        {22072, 0, 500, 2}, {9111, 0, 1603, 1}, {9090, 0, 670, 2},  {9020, 0, 479, 0}, {2364, 0, 456, 3},
        {9523, 0, 485, 3},  {9060, 0, 490, 0},
    };
    double v = 0.1;
    for (SMapping& m : mappings)
        if (m.argument != 0)
        {
            aeroplane.setDrawArgument(m.argument, v);
            v += 0.02;
        }
    collect(*plane);
    v = 0.1;
    for (const SMapping& m : mappings)
    {
        double expected = 0;
        if (m.argument != 0)
        {
            expected = v;
            v += 0.02;
        }
        else
            expected = m.indicator / 20.0;
        const double tolerance = m.position >= 1000 ? 1.0 / 65535 : 1.0 / 255;
        EXPECT_NEAR(packed(*plane, m.position, m.slot), expected, tolerance)
            << m.position << " slot " << m.slot << " from " << (m.argument ? m.argument : -m.indicator);
    }
    // The shipped trainer's own clock runs the second hand in quarter seconds
    // and its fuse selector is the draw argument's.
    host.clock.seconds = 30.6f;
    host.clock.minute = 15;
    host.clock.hour = 18;
    aeroplane.setDrawArgument(9041, 0.3);
    collect(*plane);
    EXPECT_NEAR(packed(*plane, 1400, 0), std::floor(30.6 / 60 * 240) / 240, 1.0 / 65535);
    EXPECT_NEAR(packed(*plane, 400, 1), (15 + 30.6 / 60) / 60, 1.0 / 255);
    EXPECT_NEAR(packed(*plane, 400, 0), (18 + (15 + 30.6 / 60) / 60) / 12 - 1, 1.0 / 255);
    EXPECT_NEAR(packed(*plane, 454, 3), 0.3, 1.0 / 255);
}

// While the aeroplane's draw arguments stand, the mirror keeps their words
// but still writes them (an entry moved by the tick before settles) and
// still follows the indicators and the clock; a draw argument that moves
// is followed at once, after an insert elsewhere in the table too.
TEST(PlaneAnimationState, TheCockpitMirrorFollowsWhatMovesWhileTheDrawArgumentsStand)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host);
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    collect(*plane);
    aeroplane.setDrawArgument(9020, 0.4);
    collect(*plane);
    EXPECT_NEAR(packed(*plane, 479, 0), 0.4, 1.0 / 255);
    EXPECT_TRUE(plane->isCommandChanged(28000 + 479));
    collect(*plane);
    EXPECT_FALSE(plane->isCommandChanged(28000 + 479)) << "the kept word is written again and settles";

    aeroplane.setIndicatorValue(1, 0.6);
    host.clock.minute = 30;
    collect(*plane);
    EXPECT_NEAR(packed(*plane, 431, 0), 0.6, 1.0 / 255);
    EXPECT_NEAR(packed(*plane, 400, 1), 0.5, 1.0 / 255);
    EXPECT_NEAR(packed(*plane, 479, 0), 0.4, 1.0 / 255);

    // Another command inserted below the mirror's entries moves them all.
    plane->setCommandValue(28000 + 3, 1, 0);
    aeroplane.setDrawArgument(9020, 0.8);
    collect(*plane);
    EXPECT_NEAR(packed(*plane, 479, 0), 0.8, 1.0 / 255);
    EXPECT_NEAR(packed(*plane, 431, 0), 0.6, 1.0 / 255);
    EXPECT_EQ(plane->getCommandOrDefault(28000 + 3, 0), 1);
}

// Pass after pass, each field of a write that reads more than draw
// arguments shows its source as it is now, whichever of the write's
// sources moved (the first, a later one, none, one back to what it read
// before) and whether the draw arguments moved too (every word worked out
// again) or stood.
TEST(PlaneAnimationState, TheCockpitMirrorShowsEachSourceOfAWriteAsItIsNow)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host);
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    // 431: indicators 1 to 4; 430: indicators 9 and 11, draw argument 4510, indicator 12.
    const struct
    {
        const char* what;
        double first;   // indicator 1
        double fourth;  // indicator 4
        double draw;    // draw argument 4510
        double twelfth; // indicator 12
    } passes[] = {
        {"all set", 0.2, 0.4, 0.6, 0.8},
        {"nothing moves", 0.2, 0.4, 0.6, 0.8},
        {"the first source moves", 0.3, 0.4, 0.6, 0.8},
        {"a later source moves", 0.3, 0.5, 0.6, 0.8},
        {"the first back to what it read before", 0.2, 0.5, 0.6, 0.8},
        {"the draw argument moves, the indicators stand", 0.2, 0.5, 0.7, 0.8},
        {"nothing moves after every word was worked out", 0.2, 0.5, 0.7, 0.8},
        {"an indicator beside the draw argument moves", 0.2, 0.5, 0.7, 0.1},
        {"both move", 0.9, 0.5, 0.3, 0.6},
        {"the draw argument back, the indicators stand", 0.9, 0.5, 0.6, 0.6},
    };
    for (const auto& p : passes)
    {
        aeroplane.setIndicatorValue(1, p.first);
        aeroplane.setIndicatorValue(4, p.fourth);
        aeroplane.setIndicatorValue(12, p.twelfth);
        aeroplane.setDrawArgument(4510, p.draw);
        collect(*plane);
        EXPECT_NEAR(packed(*plane, 431, 0), p.first, 1.0 / 255) << p.what;
        EXPECT_NEAR(packed(*plane, 431, 3), p.fourth, 1.0 / 255) << p.what;
        EXPECT_NEAR(packed(*plane, 430, 2), p.draw, 1.0 / 255) << p.what;
        EXPECT_NEAR(packed(*plane, 430, 3), p.twelfth, 1.0 / 255) << p.what;
    }
}

TEST(PlaneAnimationState, TheMixtureIndicatorStepsAtItsThresholds)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host);
    Kestrin::CEngine* engine = plane->getAeroplane()->getPointerToEngine(0);
    ASSERT_NE(dynamic_cast<Kestrin::CPistonEngine*>(engine), nullptr);
    const struct
    {
        double mixture;
        float shown;
    } cases[] = {{0.3, 0.0f}, {0.55, 0.0f}, {0.6, 0.2f}, {0.75, 0.4f}, {0.95, 0.6f}, {1.0, 0.6f}};
    // The lever's range is 0..1 here: the rich end of 0.8 from 1.15 lies beyond it.
    for (const auto& c : cases)
    {
        engine->setAxis(Kestrin::ENGINE_AXIS_MIXTURE, c.mixture);
        TAnimationVals list;
    collect(*plane, list);
        const SAnimationVal* shown = findArg(list, 14139);
        ASSERT_NE(shown, nullptr);
        EXPECT_FLOAT_EQ(shown->m_fValue, c.shown) << c.mixture;
        EXPECT_EQ(shown->m_uFlags, 4);
    }
}

TEST(PlaneAnimationState, TheControlsAreSmoothedByTheFactorInTwoStages)
{
    for (const char* factor : {"0", "0.1"})
    {
        CGunHost host;
        host.hasMission = true;
        SArmedPlane plane(host, std::string("SmoothControlFactor = ") + factor + "\n");
        Kestrin::CControlSystem& controls = *plane->getAeroplane()->getPointerToControlSystem();
        controls.setStickSignal(Kestrin::CControlSystem::CHANNEL_PITCH, 1.0);
        controls.setStickSignal(Kestrin::CControlSystem::CHANNEL_ROLL, -1.0);
        const double k = std::string(factor) == "0" ? 1.0 : 0.2;
        double stage1 = 0, stage2 = 0;
        collect(*plane);
        stage1 += (1.0 - stage1) * k;
        stage2 += (stage1 - stage2) * k;
        EXPECT_NEAR(packed(*plane, 1000, 0), stage2, 1.0 / 65535) << factor;
        EXPECT_NEAR(packed(*plane, 1000, 1), 0, 1.0 / 65535) << factor << ": full left is 0";
        for (int i = 0; i < 3; ++i)
        {
            collect(*plane);
            stage1 += (1.0 - stage1) * k;
            stage2 += (stage1 - stage2) * k;
        }
        EXPECT_NEAR(packed(*plane, 1000, 0), stage2, 1.0 / 65535) << factor;
        EXPECT_NEAR(plane->getAnimationRecord().stickPitch.stage1, stage1, 1e-6) << factor;
    }
}

TEST(PlaneAnimationState, TheCanopyBitsFollowTheCanopyPosition)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host);
    Kestrin::CControlSystem& controls = *plane->getAeroplane()->getPointerToControlSystem();
    collect(*plane);
    EXPECT_EQ(stateBits(*plane) & (PLANE_STATE_COCKPIT_CLOSED | PLANE_STATE_COCKPIT_OPEN), PLANE_STATE_COCKPIT_CLOSED);
    controls.setCanopyCommand(true);
    bool sawBetween = false;
    for (int i = 0; i < 2000 && controls.getCanopyPosition() <= 0.999; ++i)
    {
        controls.simulation(0.02);
        collect(*plane);
        const double p = controls.getCanopyPosition();
        if (p > 0.01 && p < 0.99)
        {
            sawBetween = true;
            EXPECT_EQ(stateBits(*plane) & (PLANE_STATE_COCKPIT_CLOSED | PLANE_STATE_COCKPIT_OPEN), 0u) << p;
        }
    }
    EXPECT_TRUE(sawBetween);
    EXPECT_EQ(stateBits(*plane) & (PLANE_STATE_COCKPIT_CLOSED | PLANE_STATE_COCKPIT_OPEN), PLANE_STATE_COCKPIT_OPEN);
}

TEST(PlaneAnimationState, ADamageValueReachesItsCommandByteAfterATickOfRest)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host);
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    struct SCache
    {
        int32_t argument;
        int32_t command; // -1: the cache has no byte
        int32_t byte;
    } caches[] = {{12600, 2040, 0}, {12611, 2040, 3}, {12621, 2041, 1}, {12870, 2042, 2}, {13300, 2035, 0},
                  {13330, 2035, 3}, {13112, 2037, 2}, {13133, 2039, 3}, {12605, -1, 0},  {13340, -1, 0},
                  {13104, -1, 0}};
    for (const SCache& c : caches)
        aeroplane.setDrawArgument(c.argument, 0.6);
    collect(*plane);
    for (const SCache& c : caches)
        if (c.command > 0)
            EXPECT_EQ(commandByte(*plane, c.command, c.byte) > 0, false) << c.argument << ": not at the first tick";
    collect(*plane);
    for (const SCache& c : caches)
        if (c.command > 0)
            EXPECT_EQ(commandByte(*plane, c.command, c.byte), 153) << c.argument;
    // Bytes that no cache writes stay clear.
    EXPECT_EQ(commandByte(*plane, 2040, 1), 0);
    // A value that changes every tick never reaches its byte.
    for (int i = 0; i < 10; ++i)
    {
        aeroplane.setDrawArgument(12620, 0.1 + 0.05 * i);
        collect(*plane);
    }
    EXPECT_LE(commandByte(*plane, 2041, 0), 0);
    // Frames 22001 + 10j are copied, the bomb-bay doors too.
    EXPECT_DOUBLE_EQ(plane->getExteriorAnimationData().caches.frames[3], aeroplane.getDrawArgument(22031));
    EXPECT_DOUBLE_EQ(plane->getExteriorAnimationData().caches.bombBayDoors[0], 0);
}

TEST(PlaneAnimationState, RowsKeptFromTheListBeforeFollowTheCachesAndTheDrawArgumentsTheyShow)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host);
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    // The list is filled again over itself, as a body's render record is.
    TAnimationVals list;
    const auto fill = [&] {
        list.rewind();
        plane->getAnimationState(list);
        list.finishReplay();
    };
    const auto shown = [&](int32_t id) {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].m_iId == id)
                return list[i].m_fValue;
        return -1.0f;
    };
    // Cached damage blocks and the draw arguments between them, the gear
    // caches, the door groups.
    const int32_t ids[] = {12605, 12672, 12623, 12865, 13104, 13320, 22005, 22105, 22003};
    for (double value : {0.25, 0.75, 0.5})
    {
        for (int32_t id : ids)
            aeroplane.setDrawArgument(id, value);
        // Past the caches' tick of rest: the rows are then kept, not made.
        for (int i = 0; i < 5; ++i)
            fill();
        for (int32_t id : ids)
            EXPECT_FLOAT_EQ(shown(id), static_cast<float>(value)) << id;
    }
}

TEST(PlaneAnimationState, OilOnlyGrowsOnTheWindscreenAndReachesAPilotBehindAnOpenCanopy)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host);
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    // Still air: nothing.
    collect(*plane);
    EXPECT_EQ(plane->getWindscreenOil(), 0);
    // Flying with a leaking, running cockpit engine.
    const double position[3] = {0, 1000, 0};
    ASSERT_EQ(aeroplane.setInTheFlight(position, 0, 60), 0);
    aeroplane.simulation(0.02);
    Kestrin::CEngine* engine = aeroplane.getPointerToEngine(plane->getCockpitEngine() - 1);
    ASSERT_NE(engine, nullptr);
    ASSERT_GT(engine->getRPM(), 300);
    engine->getPointerToOilSystem()->hitHole(0.01, false);
    plane->setCanopyOpen(0);
    double before = 0;
    for (int i = 0; i < 20; ++i)
    {
        collect(*plane);
        EXPECT_GE(plane->getWindscreenOil(), before);
        before = plane->getWindscreenOil();
    }
    EXPECT_GT(plane->getWindscreenOil(), 0);
    EXPECT_EQ(plane->getAnimationRecord().pilotOil, 0) << "a closed canopy keeps the oil off the pilot";
    // Behind an open canopy the pilot takes 0.05 of the engine's leak a minute.
    plane->setCanopyOpen(1);
    collect(*plane);
    const double leak = engine->getPointerToOilSystem()->getOilLeakFromEngine() * 60;
    const double w = std::clamp((engine->getRPM() - 50) * 0.004, 0.0, 1.0);
    EXPECT_NEAR(plane->getAnimationRecord().pilotOil, std::min(leak * w * 0.05, 1.0), 1e-9);
    TAnimationVals scratch;
    const SAnimationVal* shown = findArg(collect(*plane, scratch), 23000);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->m_fValue, plane->getWindscreenOil(), 1e-6);
}

TEST(PlaneAnimationState, TheArgumentsSetOnTheAircraftGoOutEveryTick)
{
    CGunHost host;
    host.hasMission = true;
    SArmedPlane plane(host, "AmmunitionArg = 9700\nCustomPhotoArg = 0\n");
    plane->setAnimationArg(9800, 0.25f);
    TAnimationVals list;
    collect(*plane, list);
    ASSERT_NE(findArg(list, 9800), nullptr);
    EXPECT_EQ(findArg(list, 9800)->m_uFlags, CMD_STATE);
    ASSERT_NE(findArg(list, 9700), nullptr) << "the payload variant's animation value";
    ASSERT_NE(findArg(list, 0), nullptr);
    EXPECT_EQ(findArg(list, 0)->m_fValue, 0.0f);
    EXPECT_EQ(findArg(list, 0)->m_uFlags, 3);
    plane->setCustomPhoto(true);
    collect(*plane, list);
    EXPECT_EQ(findArg(list, 0)->m_fValue, 1.0f);
    EXPECT_EQ(countArg(list, 9800), 1);
}

TEST(PlaneAnimationState, TheMixtureAndHandGunValuesKeepTheirRanges)
{
    const struct
    {
        double mixture;
        double shown;
    } mixtures[] = {{0.0, 0.0}, {0.55, 0.0}, {0.56, 0.2}, {0.75, 0.4}, {0.95, 0.6}, {1.149, 0.6}, {1.15, 0.8}, {3, 0.8}};
    for (const auto& m : mixtures)
        EXPECT_NEAR(mixtureIndicator(m.mixture), m.shown, 1e-12) << m.mixture;
    // A full gun shows 0, its last round 1; a count of one shows 0.
    const struct
    {
        double rounds, magazines, shown;
    } guns[] = {{12, 12, 0.0}, {1, 12, 1.0}, {0, 12, 1.0}, {6.5, 12, 0.5}, {30, 12, 0.0}, {5, 1, 0.0}, {0, 0, 0.0}};
    for (const auto& g : guns)
        EXPECT_NEAR(handGunRoundsValue(g.rounds, g.magazines), g.shown, 1e-12) << g.rounds << " of " << g.magazines;
}

// The wheels' roll: a wheel that touches the ground rolls with its ground
// speed, a wheel whose item is gone adds nothing though its post still
// touches, and in the air no wheel rolls.
TEST(PlaneAnimationStateWheels, OnlyPresentWheelsOnTheGroundRollAndNoneInTheAir)
{
    CReports reports;
    CDamageHost host;
    aircraft_test::SPlane plane{host, aircraft_test::shippedConfig("pipit"), false, 201};
    ASSERT_TRUE(plane.initialised);
    ASSERT_TRUE(plane->initKestrin());
    Kestrin::CDynamicBody* body = plane->getAeroplane()->getPointerToDynamicBody();
    const auto slide = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
        {
            const double v[3] = {10, 0, 0};
            body->setVelocity(v);
            plane->simulate(0.02f);
        }
    };
    const auto rolling = [&] {
        TAnimationVals list;
        collect(*plane.plane, list);
        std::vector<int32_t> wheels;
        for (int32_t w = 0; w < static_cast<int32_t>(plane->getAnimationRecord().wheelRoll.size()); ++w)
            if (plane->getAnimationRecord().wheelRoll[static_cast<size_t>(w)] > 0)
                wheels.push_back(w);
        return wheels;
    };
    slide(20);
    const std::vector<int32_t> onTheGround = rolling();
    ASSERT_GE(onTheGround.size(), 2u) << "the main wheels roll at 10 m/s";
    EXPECT_GT(plane->getSoundState().wheelRollSpeed, 0);

    const int32_t gone = onTheGround.front();
    plane->getAeroplane()->setItemExists(plane->getWheel(gone).itemIdx, false);
    const std::vector<int32_t> left = rolling();
    EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0) << "wheel " << gone << " is gone";
    EXPECT_EQ(left.size(), onTheGround.size() - 1) << "the others still roll";

    const double high[3] = {0, 500, 0};
    body->setPosition(high);
    slide(2);
    EXPECT_TRUE(rolling().empty());
    EXPECT_EQ(plane->getSoundState().wheelRollSpeed, 0);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}
