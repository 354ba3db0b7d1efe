// The engines' air wash and condensation trails and the smoke generators:
// the items the engine set-up makes, the wash by height, airflow and
// surface, the trail by speed, cold and air consumption, the generators on
// the payload slots with their commands, their items in the first 3 s, a
// copy's trails, the factory going away and the state reset.
#include "GunTestHost.h"
#include "PipitAsType.h"
#include "PlaneTestHost.h"
#include "tests/support/SettingsScope.h"
#include "TrailTestHost.h"

#include "aircraft/PlaneNetworkArgs.h"

#include "base/CommonRecord.h"

#include "ballistics/BatchHost.h"

#include "objects/MathHelpers.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// A host for network copies, whose guns need the shipped gun data: trail
// items besides the bullets.
class CTrailGunHost : public CGunHost
{
public:
    // The handle is the host itself under another type, so the aircraft sees a factory that is not
    // null. The items come from createBatchItem below.
    CGameObject* getBatchFactory() const override { return reinterpret_cast<CGameObject*>(const_cast<CTrailGunHost*>(this)); }
    void* createBatchItem(const char* name, uint32_t size) override
    {
        // The record size picks the maker: a record as large as SPlaneTrailItem goes to the trail
        // list, and any other size goes on to the gun host. A new batch record of that same size
        // would be counted as a trail.
        return size == sizeof(SPlaneTrailItem) ? trails.make(name, size) : CGunHost::createBatchItem(name, size);
    }
    STrailItems trails;
};

// An ended item has its released flag set and its remaining time moved to its end time. The tests
// use this to tell an item that was ended from one whose reference was merely dropped.
bool isEnded(const SPlaneTrailItem& item)
{
    return item.m_uReleased == 1 && item.m_fRemainingTime == item.m_fEndTime;
}

// A command holds 32 raw bits, so a float is read by reinterpreting them; a numeric conversion
// would turn 1.0f into 1065353216.
float commandFloat(const CPlane& plane, int32_t id)
{
    int32_t bits = 0;
    plane.getCommandValue(id, &bits);
    return std::bit_cast<float>(bits);
}

int32_t commandInt(const CPlane& plane, int32_t id)
{
    // The start value differs from every slot number and state the tests expect, so a call that
    // writes nothing cannot pass for a real answer.
    int32_t value = -100;
    plane.getCommandValue(id, &value);
    return value;
}

// The height (m) of the standard atmosphere at a temperature (°C).
double heightAt(double celsius)
{
    // The lapse rate is 6.5 °C per km from 15 °C at sea level. For -45 °C this gives 60 / 0.0065,
    // about 9231 m. The formula holds up to about 11 km, where the standard temperature stops
    // falling.
    return (288.15 - (celsius + 273.15)) / 0.0065;
}

// Four show-smoke slots (kinds 3, 1, 6, 2), one slot of another kind and
// one generator slot that never carries a store.
const char kSmokeSlots[] = "\nBombHolder 2 { AttachIdx = 20\n AttachPos = 1, -0.5, 2\n IsSmokeGenerator = 3\n"
                           " smokePositionShiftX = 0.3\n smokePositionShiftY = -0.2 }\n"
                           "BombHolder 4 { AttachIdx = 20\n IsSmokeGenerator = 7 }\n"
                           "BombHolder 5 { AttachIdx = 20\n AttachPos = -1, 0, -2\n IsSmokeGenerator = 1 }\n"
                           "BombHolder 6 { AttachIdx = 20\n IsSmokeGenerator = 4 }\n"
                           "BombHolder 7 { AttachIdx = 20\n IsSmokeGenerator = 6 }\n"
                           "BombHolder 9 { AttachIdx = 20\n IsSmokeGenerator = 2 }\n";

class PlaneEngineTrailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plane.initialised);
        // The engine set-up runs here, so each test of the fixture starts with the trail items
        // already asked for. A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(plane->initKestrin());
    }
    // Level flight at a height and speed (m/s), one tick flown.
    void fly(CPlane& aircraft, double height, double speed)
    {
        const double at[3] = {0, height, 0};
        // Heading 0 and a result of 0 for success. A failed assertion leaves only this helper, not
        // the calling test, so the callers check the state they depend on.
        ASSERT_EQ(aircraft.getAeroplane()->setInTheFlight(at, 0, speed), 0);
        aircraft.simulate(0.02f);
    }
    // A store that has hung on each of the slots.
    void carry(CPlane& aircraft, std::initializer_list<int32_t> slots)
    {
        for (int32_t slot : slots)
        {
            // The slot state is written directly, without the loading code. The slot number is
            // used as an index as it stands, so it must lie inside the table.
            SPayloadSlotState& state = aircraft.getStores().slots[static_cast<size_t>(slot)];
            state.kind = STORE_OTHER;
            state.state = SLOT_ATTACHED;
        }
    }
    // The world point of engine 1's air wash.
    std::array<double, 3> washPoint(CPlane& aircraft)
    {
        std::array<double, 3> at{};
        // The wash records count from 0, while the trail items, trail states and airflow calls
        // count engines from 1. Index 0 here and number 1 there are the same engine.
        aircraft.calcPosition_wcsByPosition_ocs(aircraft.getEngineAirWash(0).position, at.data());
        return at;
    }

    // Members are built in this order and destroyed in reverse. The reports and the host therefore
    // exist before the aircraft's set-up uses them and outlast its teardown.
    CReports reports;
    CTrailHost host;
    SPlane plane{host, shippedConfig("pipit") + kSmokeSlots};
};
} // namespace

TEST_F(PlaneEngineTrailsTest, TheEngineSetUpMakesBothItemsOnceWhileTheFactoryLasts)
{
    ASSERT_EQ(plane->getNumEngines(), 1);
    // One engine asks for exactly two items, the wash first. The whole list is compared, so an
    // extra request or another order fails too.
    EXPECT_EQ(host.trails.asked, (std::vector<std::string>{kAirWashTrailPath, kCondensationTrailPath}));
    SPlaneTrailItem* wash = plane->getEngineTrailItem(1, kEngineAirWashItem);
    SPlaneTrailItem* trail = plane->getEngineTrailItem(1, kEngineCondensationItem);
    ASSERT_NE(wash, nullptr);
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(wash, trail);
    plane->createEngineTrailsEffects(1);
    EXPECT_EQ(host.trails.asked.size(), 2u) << "made once";
    EXPECT_EQ(plane->getEngineTrailState(1).setUp, 1.5) << "the type's propeller radius";

    plane->createEngineTrailsEffects(2);
    // The engine number is checked against the engine count before anything is made, and the
    // message names the permitted range.
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::createEngineTrailsEffects: Engine number is out of range: "
                              "[1...1]!\nnumEngine = 2\nAirplane model name: \"Pipit\" (result 21)"),
              1u);

    // The factory goes: the references go with it, the records are its own.
    host.withFactory = false;
    // Losing the factory is noticed by the next step, not at once. The wash step alone drops both
    // references, the condensation trail's included.
    plane->setEnginesAirWashData(0.02);
    EXPECT_EQ(plane->getEngineTrailItem(1, kEngineAirWashItem), nullptr);
    EXPECT_EQ(plane->getEngineTrailItem(1, kEngineCondensationItem), nullptr);
    // The local pointer still works because the host keeps the record. Dropping a reference must
    // not end the item.
    EXPECT_FALSE(isEnded(*wash));
    plane->createEngineTrailsEffects(1);
    EXPECT_EQ(host.trails.asked.size(), 2u) << "nothing without a factory";

    // Back with a factory that refuses: asked every time, said once.
    host.withFactory = true;
    host.trails.makeItems = false;
    plane->createEngineTrailsEffects(1);
    plane->createEngineTrailsEffects(1);
    // Two calls of two requests each on top of the first two make six: a refused wash does not
    // keep the trail from being asked for.
    EXPECT_EQ(host.trails.asked.size(), 6u);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::createEngineTrailsEffects: ASSERTE! (result 2)"), 1u);
    // Earlier refusals leave no lasting mark: once the factory makes items again, the next call
    // fills both references.
    host.trails.makeItems = true;
    plane->createEngineTrailsEffects(1);
    EXPECT_NE(plane->getEngineTrailItem(1, kEngineAirWashItem), nullptr);
    EXPECT_NE(plane->getEngineTrailItem(1, kEngineCondensationItem), nullptr);
}

TEST(PlaneEngineTrails, AnEngineWhoseAirWashRecordWasNeverSetUpGetsNoTrails)
{
    CReports reports;
    // The type number 85 has no wash data, so the wash record stays as it was before set-up and
    // the trail creation has to stop there.
    CPipitAsType unknown(85);
    CTrailHost host;
    SPlane plane(host, CPipitAsType::config());
    ASSERT_TRUE(plane->initKestrin());
    EXPECT_EQ(reports.countOf("initEnginesAirWashData: Unknoun plane type! m_planeType = 85"), 1u);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::createEngineTrailsEffects: Propeller data for the Engine #1 "
                              "is not initialized!\n\nAirplane model name: \"PipitTipped\" (result 12)"),
              1u);
    // The check comes before the factory is used: not even the condensation item is requested,
    // though it is the propeller data that is lacking.
    EXPECT_TRUE(host.trails.asked.empty());
    // The sign of setUp carries the state: negative is not set up, 0 is set up without a
    // propeller, and a positive value is the propeller radius.
    EXPECT_LT(plane->getEngineTrailState(1).setUp, 0);
    plane->setEnginesAirWashData(0.02);
    EXPECT_EQ(reports.countOf("EngineAirWash Timer"), 0u) << "a record not set up has no timer to run";
}

TEST_F(PlaneEngineTrailsTest, TheWashFollowsTheHeightTheAirflowThePropellerAndTheSurface)
{
    // One aircraft flies with its propeller turning, one stands with it still.
    CTrailHost restHost;
    // The second aircraft is never flown, so its propeller stays at 0 rpm. The rows below need
    // both propeller states, and the two assertions after the flight confirm them.
    SPlane rest(restHost, shippedConfig("pipit"), false, 101, 0x1500);
    ASSERT_TRUE(rest->initKestrin());
    fly(*plane.plane, 1000, 60);
    ASSERT_GT(std::fabs(plane->getAeroplane()->getPointerToEngine(0)->getPointerToAirscrew()->getRPM()), 120);
    ASSERT_EQ(rest->getAeroplane()->getPointerToEngine(0)->getPointerToAirscrew()->getRPM(), 0);

    struct SCase
    {
        const char* what;
        bool turning;
        double height, airflow;
        bool water;
        double level;
    };
    // Every land row fits (1 - height / 10) * airflow / 20, held within 0 and 1: 2 m and 10 m/s
    // give 0.8 * 0.5 = 0.4. A turning propeller raises the result to at least 0.05, and water
    // forces 0 even then.
    const SCase cases[] = {
        {"on the ground", true, 0, 20, false, 1.0},
        {"5 m up", true, 5, 20, false, 0.5},
        {"10 m up, the propeller turning", true, 10, 20, false, 0.05},
        {"10 m up, the propeller still", false, 10, 20, false, 0.0},
        {"30 m up, the propeller still", false, 30, 20, false, 0.0},
        {"no airflow, the propeller turning", true, 0, 0, false, 0.05},
        {"half the airflow, the propeller still", false, 2, 10, false, 0.4},
        {"over water", true, 0, 20, true, 0.0},
        {"over water, still", false, 0, 20, true, 0.0},
        {"back on land", true, 0, 20, false, 1.0},
    };
    for (const SCase& c : cases)
    {
        CPlane& aircraft = c.turning ? *plane.plane : *rest.plane;
        const std::array<double, 3> at = washPoint(aircraft);
        // The ground is set relative to the wash point, since the height that counts is the one
        // below that point. Keeping the float value lets the later position check compare against
        // exactly what the terrain was given.
        const float ground = static_cast<float>(at[1] - c.height);
        aircraft.getTerrain(0)->setFlat(ground, c.water);
        aircraft.setEngineAxialAirflow(1, c.airflow);
        // Half a second: the surface is asked (below 10 m).
        aircraft.setEnginesAirWashData(0.5);
        const SPlaneTrailItem* item = aircraft.getEngineTrailItem(1, kEngineAirWashItem);
        ASSERT_NE(item, nullptr) << c.what;
        // The level is sent as a byte from 0 to 255, so 0.4 becomes 102. The tolerance of one step
        // leaves the rounding open; 0.05 gives 12.75.
        EXPECT_NEAR(item->m_Header.m_auArgValue[0], c.level * 255, 1.0) << c.what;
        EXPECT_EQ(item->m_Header.m_auArgNumber[0], 50450) << c.what;
        EXPECT_NEAR(item->m_Header.m_Position[0], at[0], 1e-9) << c.what;
        EXPECT_NEAR(item->m_Header.m_Position[1], ground, 1e-9) << c.what << ": on the surface";
        EXPECT_NEAR(item->m_Header.m_Position[2], at[2], 1e-9) << c.what;
        // The rows share their aircraft, so the water mark of one row must be replaced in the
        // next. The last row proves that land clears it.
        EXPECT_EQ(aircraft.getEngineTrailState(1).overWater, c.water && c.height < 10 ? 1 : 0) << c.what;
    }

    // Higher than 10 m the surface is not asked: the last answer holds.
    const std::array<double, 3> at = washPoint(*plane.plane);
    // One metre above water puts a known answer in the record before the aircraft is moved out of
    // range of the surface query.
    plane->getTerrain(0)->setFlat(static_cast<float>(at[1] - 1), true);
    plane->setEnginesAirWashData(0.5);
    ASSERT_EQ(plane->getEngineTrailState(1).overWater, 1);
    // The terrain is now land 20 m below, which a fresh query would report. The mark staying at 1
    // shows that no query was made.
    plane->getTerrain(0)->setFlat(static_cast<float>(at[1] - 20), false);
    plane->setEnginesAirWashData(0.5);
    EXPECT_EQ(plane->getEngineTrailState(1).overWater, 1);
    // With this propeller turning over land the level would be at least 0.05. Zero therefore comes
    // from the remembered water.
    EXPECT_EQ(plane->getEngineTrailItem(1, kEngineAirWashItem)->m_Header.m_auArgValue[0], 0);
    EXPECT_EQ(reports.countOf("setEnginesAirWashData"), 0u);
}

TEST_F(PlaneEngineTrailsTest, TheWashLiesOnTheGroundAlongTheHeading)
{
    fly(*plane.plane, 500, 60);
    const double heading = 0.7; // rad, to the left
    const double at[3] = {100, 500, -50};
    // The flight before only brings the aircraft to a running state. This call sets the position
    // and heading under test, and no tick follows that could turn it.
    ASSERT_EQ(plane->getAeroplane()->setInTheFlight(at, heading, 60), 0);
    plane->getTerrain(0)->setFlat(495, false);
    plane->setEnginesAirWashData(0.02);
    const SPlaneTrailItem* item = plane->getEngineTrailItem(1, kEngineAirWashItem);
    ASSERT_NE(item, nullptr);
    const float* q = item->m_Header.m_Quaternion;
    // A quaternion that is not of unit length would scale the rotation, and the row checks below
    // would then mislead.
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-5);
    float rows[9];
    // The first three values are the item's forward axis in the world, and the next three its up
    // axis.
    quaternionToRotation3f(q, rows);
    double nose[3];
    const double forward[3] = {1, 0, 0};
    plane->calcVector3D_wcsByVector3D_ocs(forward, nose);
    // Dividing by the horizontal length drops the nose's vertical part and scales the rest back to
    // length 1. The pitch thus falls out and only the direction over the ground remains.
    const double flat = std::hypot(nose[0], nose[2]);
    EXPECT_NEAR(rows[0], nose[0] / flat, 1e-5);
    EXPECT_NEAR(rows[1], 0, 1e-5) << "level on level ground, whatever the pitch";
    EXPECT_NEAR(rows[2], nose[2] / flat, 1e-5);
    EXPECT_NEAR(rows[4], 1, 1e-5) << "no roll: the item's up is the world's";
    // A turn to the left points the nose towards negative z, hence the minus sign. Heading 0.7
    // gives the row (0.765, 0, -0.644), and atan2(0.644, 0.765) returns 0.7.
    EXPECT_NEAR(std::atan2(-rows[2], rows[0]), heading, 1e-4);
}

TEST(PlaneEngineTrails, AJetWashesByItsExhaustAndKeepsAFaintWashWhileItRuns)
{
    CReports reports;
    // The function changes the aircraft type before it is used, so the engine is built as a jet
    // and the wash set-up finds no propeller.
    CPipitAsType jet(3, [](Kestrin::SAeroplaneType& type) {
        Kestrin::SEngineSpec& engine = type.engines[0];
        engine.kind = Kestrin::ENGINE_JET;
        engine.thrust = 9000;
        engine.rpmIdle = 3000;
        engine.rpmMax = 9000;
    });
    CTrailHost host;
    SPlane plane(host, CPipitAsType::config());
    ASSERT_TRUE(plane->initKestrin());
    ASSERT_EQ(plane->getEngineTrailState(1).setUp, 0) << "set up, without a propeller";
    const double at[3] = {0, 800, 0};
    ASSERT_EQ(plane->getAeroplane()->setInTheFlight(at, 0, 120), 0);
    plane->simulate(0.02f);
    std::array<double, 3> point{};
    plane->calcPosition_wcsByPosition_ocs(plane->getEngineAirWash(0).position, point.data());
    // With the ground exactly at the wash point the height takes nothing away, so the levels below
    // depend on the exhaust and the engine state alone.
    plane->getTerrain(0)->setFlat(static_cast<float>(point[1]), false);
    const SPlaneTrailItem* item = plane->getEngineTrailItem(1, kEngineAirWashItem);
    ASSERT_NE(item, nullptr);
    plane->setEngineAxialAirflow(1, 150);
    plane->setEnginesAirWashData(0.5);
    // A propeller's wash is already full at 20 m/s. Half a level at 150 m/s means the jet is
    // measured on a much wider scale.
    EXPECT_NEAR(item->m_Header.m_auArgValue[0], 0.5 * 255, 1.0) << "150 m/s of exhaust: half";
    plane->setEngineAxialAirflow(1, 0);
    plane->setEnginesAirWashData(0.5);
    // 0.05 * 255 is 12.75, and the byte is cut off, not rounded.
    EXPECT_EQ(item->m_Header.m_auArgValue[0], 12) << "running: 0.05";
    plane->getAeroplane()->getPointerToEngine(0)->stopEngine();
    // The stop is followed by one physics step before the state is read; the assertion makes sure
    // the wash step really sees a stopped engine.
    plane->getAeroplane()->simulation(0.02);
    ASSERT_EQ(plane->getEngineState(1), 0);
    plane->setEnginesAirWashData(0.5);
    EXPECT_EQ(item->m_Header.m_auArgValue[0], 0) << "stopped";

    // Its condensation level follows the air it draws, from 2 to 20 kg/s.
    const auto* engine = dynamic_cast<const Kestrin::CTurboJetEngine*>(plane->getAeroplane()->getPointerToEngine(0));
    ASSERT_NE(engine, nullptr);
    // Placing the aircraft in flight again brings the stopped engine back to running, which the
    // state assertion below confirms.
    ASSERT_EQ(plane->getAeroplane()->setInTheFlight(at, 0, 120), 0);
    plane->getAeroplane()->simulation(0.02);
    ASSERT_EQ(plane->getEngineState(1), 1);
    // The level moves by at most one a second, so 5 s reach any target between 0 and 1, whatever
    // the level was before.
    plane->setEnginesCondensationTrailsData(5.0);
    // The range of 18 kg/s maps to 0 to 1: 11 kg/s would give 9 / 18 = 0.5.
    const double target = std::clamp((engine->getAirConsumption() - 2) / 18, 0.0, 1.0);
    ASSERT_GT(target, 0.05);
    EXPECT_NEAR(plane->getEngineTrailState(1).condensation, target, 1e-9);
    EXPECT_EQ(reports.countOf("setEnginesCondensationTrailsData"), 0u);
}

TEST_F(PlaneEngineTrailsTest, TheTrailLevelFollowsTheEnginesAirAtOneASecondAndTheItemSitsBehindTheExhaust)
{
    CTrailHost heronHost;
    SPlane heron(heronHost, shippedConfig("heron"), false, 101, 0x1500);
    ASSERT_TRUE(heron->initKestrin());
    // This is about 9231 m at 100 m/s, cold and fast enough for a trail. The assertions on the
    // target and the factor guard against a set-up where everything is 0 and the checks prove
    // nothing.
    fly(*heron.plane, heightAt(-45), 100);
    const auto* engine = dynamic_cast<const Kestrin::CPistonEngine*>(heron->getAeroplane()->getPointerToEngine(1));
    ASSERT_NE(engine, nullptr);
    const double target = std::clamp((engine->getAirConsumption() - 0.1) / 1.1, 0.0, 1.0);
    ASSERT_GT(target, 0.1) << "the big engines draw enough air up there";
    // The flown tick may already have raised the level, so the expected step counts from the value
    // found, not from 0.
    const double before = heron->getEngineTrailState(2).condensation;
    heron->setEnginesCondensationTrailsData(0.05);
    EXPECT_NEAR(heron->getEngineTrailState(2).condensation, std::min(before + 0.05, target), 1e-9);
    // Ten seconds would carry the level far past the target; it has to stop there.
    heron->setEnginesCondensationTrailsData(10.0);
    EXPECT_NEAR(heron->getEngineTrailState(2).condensation, target, 1e-9);

    // Published: the level times the factor of speed and cold, on the
    // item behind the exhaust, and the distant detail's level.
    const double factor = heron->getCondensationFactor();
    EXPECT_GT(factor, 0.5);
    const double published = factor * target;
    EXPECT_NEAR(heron->getCondensationTrailLevel(), published, 1e-9);
    const SPlaneTrailItem* item = heron->getEngineTrailItem(2, kEngineCondensationItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_Header.m_auArgNumber[0], 57100);
    // The byte is rounded down, so a published level of 0.5 would be sent as 127.
    EXPECT_EQ(item->m_Header.m_auArgValue[0], static_cast<uint8_t>(std::floor(published * 255)));
    // The x axis points to the nose, so -2 is two metres behind the engine's position. The shift
    // is made in the aircraft's axes and must come before the change to world axes, or it would
    // ignore the attitude.
    double exhaust[3] = {engine->getSpec().position[0] - 2, engine->getSpec().position[1], engine->getSpec().position[2]};
    double at[3];
    heron->calcPosition_wcsByPosition_ocs(exhaust, at);
    float airflow[3];
    heron->getTrueAirSpeed_wcs(airflow);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(item->m_Header.m_Position[k], at[k] - 0.1 * airflow[k], 1e-6) << k;

    // A stopped engine's trail fades at the same rate.
    heron->getAeroplane()->getPointerToEngine(1)->stopEngine();
    heron->getAeroplane()->simulation(0.02);
    heron->setEnginesCondensationTrailsData(0.05);
    // The target was asserted above 0.1, so one step down of 0.05 cannot reach 0 and hide a wrong
    // rate behind the lower limit.
    EXPECT_NEAR(heron->getEngineTrailState(2).condensation, target - 0.05, 1e-9);
}

namespace
{
// A network copy placed by the test: its body state as the replication
// would give it.
class CPlacedCopy : public CPlane
{
public:
    using CPlane::CPlane;
    void place(double height, double kmh)
    {
        // Only position and velocity are set and the attitude stays as it was. The flight runs
        // along world x, so the whole speed sits in one component.
        SBodyState& s = getWriteRecord().m_State;
        s.m_Position[0] = 0;
        s.m_Position[1] = height;
        s.m_Position[2] = 0;
        // The speed is given in km/h and stored in m/s: 350 km/h becomes about 97.2. It goes into
        // the copy's smoothed velocity, not into the body state.
        getReplicaMotion().m_SmoothedVelocity[0] = static_cast<float>(kmh / 3.6);
        getReplicaMotion().m_SmoothedVelocity[1] = 0;
        getReplicaMotion().m_SmoothedVelocity[2] = 0;
        // The local transform is computed first, and the world transforms are brought up to date
        // after it. Without these calls they could still hold the place from before.
        computeLocalTransform();
        updateWorldTransforms();
    }
};

// Members are destroyed in reverse order, so the reader given to init outlives the aircraft.
struct SCopy
{
    SCopy(CDamageHost& host, const std::string& text) : host(host), plane(0x1600, 77, &host)
    {
        reader.ParseText(text.data(), text.size(), "Plane.txt");
        // The aircraft is marked as a copy before init, so that its set-up already runs as one. It
        // joins the host's objects only after init.
        plane.setNetReplica();
        // A constructor cannot leave through a fatal assertion, so a failed init is recorded and
        // the test goes on.
        EXPECT_TRUE(plane.init(&reader, SObjectAttr{}));
        host.add(&plane);
    }
    ~SCopy()
    {
        // The aircraft leaves the host's table before it is taken down, so no lookup by id can
        // find it half dismantled.
        host.objects.erase(plane.getGID());
        plane.uninit();
    }
    CPlacedCopy* operator->() { return &plane; }
    CDamageHost& host;
    CFGREADER reader;
    CPlacedCopy plane;
};

// The factor a fresh aircraft's randomizer gives after one step of 0.02 s.
double randomisedCold(double cold)
{
    // Without this return a cold of 0 would give minus the random value. Written this way, the
    // test also catches a value that is not a number.
    if (!(cold > 0))
        return 0;
    Kestrin::CSimulatedRandomizer twin;
    // The twin gets the same start values and the same single step as the aircraft's randomizer,
    // so it yields the same number. A test using this must step its aircraft exactly once, by 0.02
    // s.
    twin.init(1, 20, 1);
    twin.step(0.02);
    // For a cold of 0.5 the term is the random value times -0.75. At 1 the bracket is 0 and the
    // random value has no effect.
    return std::min(cold + twin.getRandomValue() * (cold * cold - 1), 1.0);
}
} // namespace

TEST(PlaneEngineTrails, TheFactorGrowsWithSpeedFrom20KmhAndWithColdFromMinus30Degrees)
{
    struct SCase
    {
        double celsius, kmh;
        double speed, cold; // the factors before the random term
    };
    // Speed counts as (km/h - 20) / 330 and cold as (-30 - °C) / 10, both held within 0 and 1: 185
    // km/h gives 165 / 330 = 0.5, and -38 °C gives 0.8.
    const SCase cases[] = {
        {-35, 350, 1.0, 0.5},  {-25, 350, 1.0, 0.0},   {-45, 350, 1.0, 1.0},
        {-45, 185, 0.5, 1.0},  {-38, 515, 1.0, 0.8},   {-45, 15, 0.0, 1.0},
        {-30, 350, 1.0, 0.0},
    };
    for (const SCase& c : cases)
    {
        CReports reports;
        CTrailHost host;
        // Each row needs a fresh copy, because every step moves the randomizer on and the
        // prediction covers the first step only.
        SCopy copy(host, shippedConfig("pipit"));
        copy->place(heightAt(c.celsius), c.kmh);
        copy->setEnginesCondensationTrailsData(0.02);
        EXPECT_NEAR(copy->getCondensationFactor(), c.speed * randomisedCold(c.cold), 1e-4)
            << c.celsius << " °C, " << c.kmh << " km/h";
        // The message is evaluated only on failure, when the list has at least one text, so
        // front() never meets an empty list.
        EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    }
    // The random term thins the trail and leaves the coldest air alone.
    EXPECT_LT(randomisedCold(0.5), 0.5);
    // With a random value between 0 and 1 the result stays between 0.5 - 0.75 and 0.5. The factor
    // before the limits can thus be negative.
    EXPECT_GT(randomisedCold(0.5), 0.5 - 0.75);
}

TEST(PlaneEngineTrails, ACopysRunningEngineTrailsInFullAndAHiddenCopyNone)
{
    CReports reports;
    CTrailGunHost host;
    SCopy copy(host, shippedConfig("pipit"));
    copy->setPositionValid(true);
    copy->setCommandValue(CMD_PLANE_WEAPON_MODE, 1, 2);
    // After this first pass the copy has its physics model and has asked for one item of each
    // kind. The commands that follow act on that finished set-up.
    copy->preProcessNetworkData(0.02);
    ASSERT_NE(copy->getAeroplane(), nullptr);
    EXPECT_EQ(host.trails.count(kAirWashTrailPath), 1u) << "the copy's engine set-up";
    EXPECT_EQ(host.trails.count(kCondensationTrailPath), 1u);

    CPhysicsBody::TArgTable args;
    // A copy learns from its owner's command bits that the engine runs, and the trail level
    // follows that bit.
    copy->setCommandBits(CMD_PLANE_ENGINE_BITS, 1u << kEngineRunningBit, 0, 2);
    for (int tick = 1; tick <= 3; ++tick)
    {
        copy->preProcessNetworkData(0.02);
        // The placing comes between the two network calls so that receiveNetArguments works out
        // the trail with this height and speed.
        copy->place(heightAt(-45), 350);
        copy->receiveNetArguments(args);
        ASSERT_FALSE(copy->isNetHidden());
        // The target for a running engine is 1 and the rate is one a second, so each tick of 0.02
        // s adds 0.02 from 0.
        EXPECT_NEAR(copy->getEngineTrailState(1).condensation, 0.02 * tick, 1e-12) << tick;
    }
    EXPECT_GT(copy->getCondensationFactor(), 0.9);
    // Three ticks give 0.06, and the factor is above 0.9, so at least 0.054 is published.
    EXPECT_GT(copy->getCondensationTrailLevel(), 0.05);

    // Hidden: the state reset clears the trail, and a hidden copy's factor is 0.
    copy->setPositionValid(false);
    // The invalid position only takes effect through the two network calls; the hidden state is
    // asserted after them.
    copy->preProcessNetworkData(0.02);
    copy->receiveNetArguments(args);
    ASSERT_TRUE(copy->isNetHidden());
    EXPECT_EQ(copy->getEngineTrailState(1).condensation, 0);
    EXPECT_EQ(copy->getCondensationTrailLevel(), 0);
    EXPECT_EQ(copy->getEngineTrailItem(1, kEngineCondensationItem)->m_Header.m_auArgValue[0], 0);
    // The cold and the speed are right for a trail again, so only the hidden state can explain the
    // factor of 0.
    copy->place(heightAt(-45), 350);
    copy->setEnginesCondensationTrailsData(0.02);
    EXPECT_EQ(copy->getCondensationFactor(), 0);
    EXPECT_EQ(copy->getCondensationTrailLevel(), 0);
    EXPECT_EQ(reports.countOf("setEnginesCondensationTrailsData"), 0u);
}

TEST_F(PlaneEngineTrailsTest, TheGeneratorsAreFoundOnceOnTheirSlotsAndAFourthIsReported)
{
    // Slot 4 is loaded as well, but its kind 7 is not a show-smoke kind, so it takes none of the
    // three places.
    carry(*plane.plane, {2, 4, 5, 7, 9});
    plane->calcSmokeGeneratorBombholderlData();
    EXPECT_TRUE(plane->isSmokeGeneratorScanDone());
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::calcSmokeGeneratorBombholderlData: ASSERTE! (result 2)"), 1u)
        << "slot 9 is the fourth";
    // The places are filled in slot order. Place, command offset and trail item share the same
    // index g from here on.
    const int32_t slots[3] = {2, 5, 7};
    for (int32_t g = 0; g < 3; ++g)
    {
        EXPECT_EQ(plane->getSmokeGeneratorSlot(g), slots[g]) << g;
        EXPECT_TRUE(plane->isSmokeGeneratorActive(g)) << g;
        EXPECT_EQ(commandInt(*plane.plane, CMD_PLANE_SMOKE_GENERATOR_SLOTS + g), slots[g]) << g;
        EXPECT_EQ(commandFloat(*plane.plane, CMD_PLANE_SMOKE_GENERATOR_SWITCHES + g), 1.0f) << g;
    }
    EXPECT_TRUE(plane->getStores().smokeGenerators) << "the release command works the smoke switch";
    // Slot 6 is loaded after the search. The report count stays at 1 and the third place keeps
    // slot 7, so the search did not run again.
    carry(*plane.plane, {6});
    plane->calcSmokeGeneratorBombholderlData();
    EXPECT_EQ(reports.countOf("calcSmokeGeneratorBombholderlData"), 1u) << "found once";
    EXPECT_EQ(plane->getSmokeGeneratorSlot(2), 7);

    // A released generator is only noticed once the trails exist.
    plane->getStores().slots[5].state = SLOT_EMPTY;
    plane->calcSmokeGeneratorBombholderlData();
    EXPECT_TRUE(plane->isSmokeGeneratorActive(1));
    // This step makes the trail items. Only then does the next scan look for generators that have
    // gone.
    plane->smokeGeneratorsStep(0.02);
    ASSERT_TRUE(plane->areSmokeTrailsCreated());
    plane->calcSmokeGeneratorBombholderlData();
    EXPECT_FALSE(plane->isSmokeGeneratorActive(1));
    EXPECT_EQ(commandFloat(*plane.plane, CMD_PLANE_SMOKE_GENERATOR_SWITCHES + 1), 0.0f);
    // The switch goes to 0 but the slot number stays, so the number still tells which generator it
    // was.
    EXPECT_EQ(commandInt(*plane.plane, CMD_PLANE_SMOKE_GENERATOR_SLOTS + 1), 5);
    plane->getStores().slots[2].state = SLOT_EMPTY;
    plane->getStores().slots[7].state = SLOT_EMPTY;
    plane->calcSmokeGeneratorBombholderlData();
    // The flag falls only when the last of the three generators has left.
    EXPECT_FALSE(plane->getStores().smokeGenerators) << "the release command releases again";
}

TEST_F(PlaneEngineTrailsTest, SmokeTrailsAreMadeInTheFirstSecondsAndFollowTheSwitchAndTheSpeed)
{
    carry(*plane.plane, {2, 5, 7});
    fly(*plane.plane, 1000, 80); // the tick finds the generators and makes their items
    ASSERT_TRUE(plane->areSmokeTrailsCreated());
    EXPECT_EQ(host.trails.count(kSmokeGeneratorTrailPath), 3u);
    // The pointers are kept in the test because the aircraft gives up its own references later,
    // while the host's records can still be examined.
    std::array<SPlaneTrailItem*, 3> items{};
    for (int32_t g = 0; g < 3; ++g)
    {
        items[static_cast<size_t>(g)] = plane->getSmokeGeneratorTrailItem(g);
        ASSERT_NE(items[static_cast<size_t>(g)], nullptr) << g;
    }
    EXPECT_EQ(plane->getSmokeIntensity(), 0);

    plane->getStores().smokeSwitch = true;
    plane->smokeGeneratorsStep(0.5);
    // Half a second gives 0.25, a rate of 0.5 a second. The same rate applies downwards: 0.4 s
    // takes off 0.2.
    EXPECT_DOUBLE_EQ(plane->getSmokeIntensity(), 0.25);
    EXPECT_FLOAT_EQ(commandFloat(*plane.plane, CMD_PLANE_SMOKE_GENERATOR), 0.25f);
    // The factor is 0 at about 5.6 m/s (20 km/h) and 1 from about 55.6 m/s (200 km/h). At 80 m/s
    // the sum is 1.49 and is cut to 1.
    const double speed = std::min(plane->getTAS() * 0.02 - 1.0 / 9, 1.0);
    const SBatchItemHeader& first = items[0]->m_Header;
    EXPECT_EQ(first.m_auArgNumber[0], 57103) << "kind 3";
    EXPECT_EQ(items[1]->m_Header.m_auArgNumber[0], 57101);
    EXPECT_EQ(items[2]->m_Header.m_auArgNumber[0], 57106);
    // At full speed factor this is 1.0 * 0.25 * 255 = 63.75, sent as 63. The added 0.1 leaves a
    // tenth of the smoke at the lowest speed.
    EXPECT_EQ(first.m_auArgValue[0], static_cast<uint8_t>(std::floor((0.9 * speed + 0.1) * 0.25 * 255)));
    const double point[3] = {1.3, -0.7, 2}; // the attach point moved by the smoke offset in x and y
    double at[3];
    plane->calcPosition_wcsByPosition_ocs(point, at);
    float airflow[3];
    plane->getTrueAirSpeed_wcs(airflow);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(first.m_Position[k], at[k] - 0.015 * airflow[k], 1e-6) << k;
    // Four more half seconds would add up to 1.25, which tests the upper limit.
    for (int i = 0; i < 4; ++i)
        plane->smokeGeneratorsStep(0.5);
    EXPECT_DOUBLE_EQ(plane->getSmokeIntensity(), 1.0) << "at most 1";
    plane->getStores().smokeSwitch = false;
    plane->smokeGeneratorsStep(0.4);
    EXPECT_NEAR(plane->getSmokeIntensity(), 0.8, 1e-12);

    // A generator that leaves stops smoking: its item ends, the others stay.
    plane->getStores().slots[5].state = SLOT_EMPTY;
    // The scan must come first: it marks the generator as gone, and the step after it ends the
    // item of an inactive generator.
    plane->calcSmokeGeneratorBombholderlData();
    plane->smokeGeneratorsStep(0.02);
    EXPECT_TRUE(isEnded(*items[1]));
    EXPECT_EQ(plane->getSmokeGeneratorTrailItem(1), nullptr);
    EXPECT_FALSE(isEnded(*items[0]));

    // Without a factory the references go and the trails count as not made.
    host.withFactory = false;
    plane->smokeGeneratorsStep(0.02);
    EXPECT_FALSE(plane->areSmokeTrailsCreated());
    EXPECT_EQ(plane->getSmokeGeneratorTrailItem(0), nullptr);
    // Losing the factory only forgets the item, unlike the generator that left above, whose item
    // was ended.
    EXPECT_FALSE(isEnded(*items[0]));
    EXPECT_EQ(host.trails.count(kSmokeGeneratorTrailPath), 3u);
}

TEST_F(PlaneEngineTrailsTest, AGeneratorFirstSeenAfterThreeSecondsGetsNoItem)
{
    const std::array<uint8_t, 3> active{1, 0, 0};
    const std::array<int32_t, 3> slots{2, -1, -1};
    // 150 ticks of 0.02 s are the 3 s. No slot carries a store, so the ticks themselves find no
    // generator and make no item.
    for (int tick = 0; tick < 150; ++tick)
        plane->simulate(0.02f);
    ASSERT_GE(plane->getTickCount(), 150);
    plane->createSmokeGeneratorTrailsEffects(1.0f, active, slots);
    EXPECT_EQ(host.trails.count(kSmokeGeneratorTrailPath), 0u);
    EXPECT_FALSE(plane->areSmokeTrailsCreated());

    // Slot numbers from a copy's commands may name no generator at all.
    CTrailHost youngHost;
    // This aircraft has flown no tick, so it is still inside the first 3 s and only the slot
    // numbers can stop an item.
    SPlane young(youngHost, shippedConfig("pipit") + kSmokeSlots, false, 101, 0x1500);
    ASSERT_TRUE(young->initKestrin());
    // All three are switched on, yet none is usable: -1 is no slot, slot 4 has a kind without show
    // smoke, and 100 lies outside the slots of the set-up.
    young->createSmokeGeneratorTrailsEffects(1.0f, {1, 1, 1}, {-1, 4, 100});
    EXPECT_EQ(youngHost.trails.count(kSmokeGeneratorTrailPath), 0u);
    // The rejected numbers leave nothing behind: the same aircraft still gets an item for a proper
    // slot.
    young->createSmokeGeneratorTrailsEffects(1.0f, active, slots);
    EXPECT_EQ(youngHost.trails.count(kSmokeGeneratorTrailPath), 1u);
    // The creating call stores the slot number itself, since the test runs no scan on this
    // aircraft.
    EXPECT_EQ(young->getSmokeGeneratorSlot(0), 2);
}

TEST(PlaneEngineTrails, ACopySmokesAsItsOwnerSaysAndStopsWhenTheGeneratorGoes)
{
    CReports reports;
    CTrailGunHost host;
    SCopy copy(host, shippedConfig("pipit") + kSmokeSlots);
    copy->setPositionValid(true);
    copy->setCommandValue(CMD_PLANE_WEAPON_MODE, 1, 2);
    copy->preProcessNetworkData(0.02);
    copy->setCommand(CMD_PLANE_SMOKE_GENERATOR, 0.5f, 2);
    copy->setCommand(CMD_PLANE_SMOKE_GENERATOR_SWITCHES, 1.0f, 2);
    // The slot is left without a store on the copy. The number and the switch from the owner are
    // enough, and the slot's kind 2 gives the argument 57102 below.
    copy->setCommandValue(CMD_PLANE_SMOKE_GENERATOR_SLOTS, 9, 2);
    CPhysicsBody::TArgTable args;
    copy->preProcessNetworkData(0.02);
    copy->place(500, 300);
    copy->receiveNetArguments(args);
    ASSERT_FALSE(copy->isNetHidden());
    EXPECT_EQ(host.trails.count(kSmokeGeneratorTrailPath), 1u);
    SPlaneTrailItem* item = copy->getSmokeGeneratorTrailItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(copy->getSmokeGeneratorSlot(0), 9) << "the copy's trail removal finds it by its slot";
    EXPECT_EQ(item->m_Header.m_auArgNumber[0], 57102);
    // 300 km/h is about 83 m/s, past the speed where the factor reaches 1, so the intensity goes
    // out alone: 127.5, sent as 127.
    EXPECT_EQ(item->m_Header.m_auArgValue[0], static_cast<uint8_t>(std::floor(0.5 * 255))) << "at full speed";

    // The intensity command stays at 0.5, so the switch alone is what ends the item.
    copy->setCommand(CMD_PLANE_SMOKE_GENERATOR_SWITCHES, 0.0f, 2);
    copy->preProcessNetworkData(0.02);
    copy->receiveNetArguments(args);
    EXPECT_TRUE(isEnded(*item));
    EXPECT_EQ(copy->getSmokeGeneratorTrailItem(0), nullptr);
    EXPECT_EQ(reports.countOf("SmokeGenerator"), 0u);
}

TEST_F(PlaneEngineTrailsTest, TheStateResetStopsEveryTrailAndMakesNoNewItem)
{
    CTrailHost heronHost;
    SPlane heron(heronHost, shippedConfig("heron") + kSmokeSlots, false, 101, 0x1500);
    ASSERT_TRUE(heron->initKestrin());
    carry(*heron.plane, {2});
    fly(*heron.plane, heightAt(-45), 100);
    heron->getStores().smokeSwitch = true;
    // One second raises the intensity to 0.5, so the reset has a visible value to clear.
    heron->smokeGeneratorsStep(1.0);
    const std::array<double, 3> at = washPoint(*heron.plane);
    heron->getTerrain(0)->setFlat(static_cast<float>(at[1]), false);
    // Ground at the wash point and an airflow of 20 m/s give the full wash, well above the 200
    // asserted below.
    heron->setEngineAxialAirflow(1, 20);
    heron->setEnginesAirWashData(0.5);
    heron->setEnginesCondensationTrailsData(10);
    SPlaneTrailItem* wash = heron->getEngineTrailItem(1, kEngineAirWashItem);
    SPlaneTrailItem* trail = heron->getEngineTrailItem(2, kEngineCondensationItem);
    SPlaneTrailItem* smoke = heron->getSmokeGeneratorTrailItem(0);
    // The levels are asserted above 0 first; otherwise the zeros after the reset would prove
    // nothing.
    ASSERT_TRUE(wash && trail && smoke);
    ASSERT_GT(wash->m_Header.m_auArgValue[0], 200);
    ASSERT_GT(trail->m_Header.m_auArgValue[0], 0);
    ASSERT_GT(smoke->m_Header.m_auArgValue[0], 0);

    heron->stopAllEffects();
    EXPECT_EQ(wash->m_Header.m_auArgValue[0], 0) << "a stopped wash";
    EXPECT_EQ(trail->m_Header.m_auArgValue[0], 0);
    EXPECT_EQ(smoke->m_Header.m_auArgValue[0], 0);
    EXPECT_EQ(heron->getEngineTrailState(2).condensation, 0);
    EXPECT_EQ(heron->getCondensationTrailLevel(), 0);
    // The stored airflow is cleared too, so a later wash step cannot bring back the old level from
    // it.
    EXPECT_EQ(heron->getEngineAxialAirflow(1), 0);
    EXPECT_FALSE(isEnded(*smoke)) << "the items stay until the aircraft goes";

    // A generator whose item was never made gets none from the reset.
    carry(*plane.plane, {2});
    // The generator is found and stepped without a factory, which leaves it active but without an
    // item, the state the reset is then tried on.
    host.withFactory = false;
    plane->calcSmokeGeneratorBombholderlData();
    plane->smokeGeneratorsStep(0.02);
    ASSERT_FALSE(plane->areSmokeTrailsCreated());
    // The factory is back before the reset, so an item could be made. The count of 0 shows that
    // the reset does not try.
    host.withFactory = true;
    plane->stopAllEffects();
    EXPECT_EQ(host.trails.count(kSmokeGeneratorTrailPath), 0u);
    EXPECT_EQ(plane->getSmokeGeneratorTrailItem(0), nullptr);
}

TEST(PlaneEngineTrails, TheSystemsStepRunsTheTrailsUntilTheAircraftIsBlownApart)
{
    CReports reports;
    CTrailHost host;
    SPlane plane(host, shippedConfig("pipit") + kSmokeSlots);
    ASSERT_TRUE(plane->initKestrin());
    SPlaneTrailItem* wash = plane->getEngineTrailItem(1, kEngineAirWashItem);
    ASSERT_NE(wash, nullptr);
    plane->getStores().slots[2].kind = STORE_OTHER;
    plane->getStores().slots[2].state = SLOT_ATTACHED;
    // One step does the search, makes the smoke item and places the wash; no separate calls are
    // needed in flight.
    plane->systemsSimulate(0.02);
    EXPECT_TRUE(plane->isSmokeGeneratorScanDone());
    EXPECT_TRUE(plane->areSmokeTrailsCreated());
    EXPECT_EQ(wash->m_Header.m_auArgNumber[0], 50450) << "placed by the step";
    EXPECT_EQ(commandInt(*plane.plane, CMD_PLANE_SMOKE_GENERATOR_SLOTS), 2);
    plane->getStores().smokeSwitch = true;
    plane->systemsSimulate(0.02);
    // 0.02 s at 0.5 a second is 0.01. The first step left the intensity at 0 because the switch
    // was still off.
    EXPECT_NEAR(plane->getSmokeIntensity(), 0.01, 1e-12);

    plane->stopAllEffects();
    // The number is cleared as a marker: a wash step would write 50450 over it again.
    wash->m_Header.m_auArgNumber[0] = 0;
    plane->systemsSimulate(0.02);
    EXPECT_EQ(wash->m_Header.m_auArgNumber[0], 0) << "the effect steps are over";
    // The smoke switch is still on, so one more smoke step would give 0.02. The exact comparison
    // shows that neither the stop nor the step touched the value.
    EXPECT_EQ(plane->getSmokeIntensity(), 0.01);
}

TEST(PlaneEngineTrails, TheVRBlurCalculatorSwitchedOffShowsTheTrueBladesAndOneNotSetUpHasNoSpeed)
{
    CReports reports;
    CPlane::CPropBlurCalculator_forVR off;
    {
        CSettingsScope settings;
        // The setting has to be in place before init is called. The calculator is used after the
        // scope has closed, so it must rely on what init kept.
        CCommonRecord<int>("graphics\\prop_blur_max_rpm_for_vr", 155).setValue(-1);
        ASSERT_EQ(off.init(), 0);
    }
    EXPECT_TRUE(off.isInitialized());
    // Switched off counts as set up but not valid, which keeps it apart from a calculator that
    // init never ran on.
    EXPECT_FALSE(off.isValid());
    const Kestrin::SAirscrewBlurData table{0.1, {300, 600, 1200, 1800}};
    double dither = 0.05;
    float phase = 0.9f, level = 0;
    // The speeds lie below, inside and above the table's range of 300 to 1800, and none of them
    // may change the phase.
    for (double rpm : {100.0, 900.0, 2500.0})
    {
        ASSERT_EQ(off.calcPropBlurPhase(true, rpm, 1.0, table, &dither, &phase, &level), 0);
        // The phase is the angle of 1.0 as a fraction of a full turn, about 0.159. The start value
        // 0.9 would show a call that left the phase unwritten.
        EXPECT_FLOAT_EQ(phase, static_cast<float>(1.0 / 6.283185307179586)) << rpm;
    }
    EXPECT_TRUE(reports.texts.empty());

    CPlane::CPropBlurCalculator_forVR never;
    // The start value of 7 shows that the failing call itself writes 0 and does not leave the
    // output as it was.
    double out = 7;
    EXPECT_EQ(never.calcPropBlurRelativeRotationSpeed_default(0, out), 2);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(reports.texts, (std::vector<std::string>{"SimulationSystem::CPlane::CPropBlurCalculator_forVR::"
                                                       "calcPropBlurRelativeRotationSpeed_default: Invalalid "
                                                       "parameters (result 2)"}));
}
