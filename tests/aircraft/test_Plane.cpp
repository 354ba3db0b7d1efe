// The aircraft object: creation by the factory, configuration with the
// shipped types, the physics binding of a local aircraft and of a copy, the
// collision map of its hit model, health, the damageable and vulnerable
// factors, the pending attachments and the aircraft count.
#include "PlaneTestHost.h"

#include "aircraft/AircraftClasses.h"
#include "aircraft/PlaneMessages.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"

#include "objects/GameObjectFactory.h"

#include "platform/net/NetIndex.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Pilot.h"
#include "platform/physics/Terrain.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace SimulationSystem;
using aircraft_test::CReports;
using aircraft_test::SPlane;

namespace
{
// Uses one model file both as collision body and as hit body. The leading newline is needed
// because the text passed in may end without one, as "plane_class = Pipit" does.
std::string withHitModel(const std::string& text, const char* model)
{
    return text + "\ncollisionbody = \"" + model + "\"\nhitbody = \"" + model + "\"\n";
}

std::string pipit()
{
    return aircraft_test::shippedConfig("pipit");
}

std::string heron()
{
    return aircraft_test::shippedConfig("heron");
}

// Byte i of body command id, or -1 when the command is absent.
int32_t commandByte(const CPhysicsBody& body, int32_t id, int i)
{
    int32_t value = 0;
    // -1 cannot be mistaken for a byte, since the value returned below lies between 0 and 255.
    if (!body.getCommand(id, &value))
        return -1;
    // The value is made unsigned before the shift so that a set top bit is not carried down. With
    // 0x3380, byte 0 is 0x80 = 128 and byte 1 is 0x33 = 51. i must be 0 to 3.
    return (static_cast<uint32_t>(value) >> (8 * i)) & 0xFF;
}

// GoogleTest builds a new fixture for each test, so each starts with its own host. Aircraft
// declared in a test body are destroyed before the host they were given.
class PlaneTest : public ::testing::Test
{
protected:
    CDamageHost host;
};
} // namespace

TEST_F(PlaneTest, TheFactoryMakesPlanesWithTheirNames)
{
    registerAircraftClasses();
    // The clock and the net index are locals installed in globals. The previous pointers are kept
    // so that they can be put back before these locals go out of scope.
    win::CManualClock clock{1000000};
    win::IClock* previousClock = win::setClock(&clock);
    CNetIndex index{0};
    CNetIndex* previousIndex = CGNetIndex::sm_p;
    CGNetIndex::sm_p = &index;
    {
        CReports reports;
        // Lives in the inner scope, so it is destroyed while the test's clock and index are still
        // installed.
        CGameObjectFactory factory(&host, "LuaScripts/WorldObjects/");
        SObjectAttr attributes;
        attributes.m_CountryID = 201;
        // The count is shared by the whole process, so the test compares differences and not
        // absolute numbers.
        const int32_t before = CPlane::getPlaneCount();
        // The cast gives null both when nothing was created and when the object is of another
        // class; the assertions below catch either.
        auto* first = dynamic_cast<CPlane*>(factory.create("LuaScripts/WorldObjects/Planes/pipit.txt", &attributes, nullptr));
        auto* second = dynamic_cast<CPlane*>(factory.create("LuaScripts/WorldObjects/Planes/heron.txt", &attributes, nullptr));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(CPlane::getPlaneCount(), before + 2);
        // The name is the class name, an underscore and the object's id: id 1024 would give
        // "CPlane_1024".
        EXPECT_EQ(std::string(first->getName().c_str()), "CPlane_" + std::to_string(first->getGID()));
        EXPECT_EQ(std::string(second->getName().c_str()), "CPlane_" + std::to_string(second->getGID()));
        EXPECT_EQ(first->getClassName(), "CPlane");
        // Each aircraft starts on a line: its fields share lines as they
        // were gathered to, whichever aircraft it is.
        for (const CPlane* plane : {first, second})
            EXPECT_EQ(reinterpret_cast<uintptr_t>(plane) % 64, 0u);
        EXPECT_EQ(first->getType(), GOT_PLANE);
        EXPECT_EQ(first->getPlaneConfig().planeClass, "Pipit");
        EXPECT_EQ(second->getPlaneType(), 2);
        // The shipped aircraft are configured without a single report.
        EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
        for (CPlane* plane : {first, second})
        {
            // Each aircraft is shut down first and then erased through the factory that made it.
            // The test does not delete it, and the pointers must not be used afterwards.
            plane->uninit();
            factory.eraseObj(plane);
        }
        // The count drops with the erasing itself, while the factory is still alive.
        EXPECT_EQ(CPlane::getPlaneCount(), before);
    }
    CGNetIndex::sm_p = previousIndex;
    win::setClock(previousClock);
}

TEST_F(PlaneTest, TheShippedTypesGiveTheirTypeEnginesAndSoundVariables)
{
    struct SCase
    {
        std::string text;
        // maps is the expected number of entries in the collision map. Since no report is allowed
        // either, each row of the type's table has found its convex.
        int32_t type, engines, cockpit, maps;
    };
    for (const SCase& c : {SCase{pipit(), 1, 1, 1, 70}, SCase{heron(), 2, 2, 1, 68}})
    {
        CReports reports;
        SPlane plane(host, c.text);
        EXPECT_TRUE(plane.initialised);
        EXPECT_EQ(plane->getPlaneType(), c.type);
        EXPECT_EQ(plane->getNumEngines(), c.engines);
        EXPECT_EQ(plane->getCockpitEngine(), c.cockpit);
        EXPECT_EQ(plane->getCollisionMap().size(), static_cast<size_t>(c.maps));
        EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
        // The second engine's sound variables exist only on the twin.
        int32_t value = 0;
        // The expected value is itself a condition: the command must exist on the Heron with its
        // two engines and be missing on the Pipit with one.
        EXPECT_EQ(plane->getCommand(5023, &value), c.engines >= 2);
        // Must be the last read before the copy below, which takes the value of command 5064 and
        // not that of 5023.
        EXPECT_EQ(plane->getCommand(5064, &value), c.engines >= 2);
        if (c.engines >= 2)
        {
            float f = 0;
            // The command carries the bits of a float in an integer. Copying the bytes reads them
            // without converting the number and without breaking the aliasing rules.
            std::memcpy(&f, &value, sizeof f);
            EXPECT_EQ(f, 1.0f);
        }
        EXPECT_FALSE(plane->getCommand(5024, &value)); // no third engine
        // Tested as a mask, because the group may hold other bits too.
        EXPECT_NE(plane->getCollisionGroup() & kPlaneCollisionGroup, 0u);
        EXPECT_EQ(plane->getExplosionTime(), -1);
        EXPECT_EQ(plane->getCurrentPayloadVariant(), 0);
        EXPECT_NE(plane->getAtmosphere(), nullptr);
        EXPECT_NE(plane->getTerrain(0), nullptr);
        EXPECT_NE(plane->getTerrain(1), nullptr);
        EXPECT_NE(plane->getTerrainPoint(), nullptr);
        EXPECT_EQ(plane->getAeroplane(), nullptr); // until initKestrin
        EXPECT_GT(plane->getPerformance().maxClimbCAS, 0);
        // Without a "snowtrail" block there is no sway record at all, so users of this pointer
        // must allow for null.
        EXPECT_EQ(plane->getSnowTrailShake(), nullptr);
    }
    // A "snowtrail" block gives the trail its sway at full amplitude and a tenth of the frequency.
    SPlane snowy(host, pipit() + "snowtrail { MaxDeviation = 0.2; Periods = 1, 2 }\n");
    // An assertion, since the lines below dereference the pointer.
    ASSERT_NE(snowy->getSnowTrailShake(), nullptr);
    EXPECT_FLOAT_EQ(snowy->getSnowTrailShake()->maxDeviation, 0.2f);
    EXPECT_EQ(snowy->getSnowTrailShake()->ampTarget, 1.0f);
    EXPECT_FLOAT_EQ(snowy->getSnowTrailShake()->freqTarget, 0.1f);
}

TEST_F(PlaneTest, AnAircraftThisPeerSimulatesIsBoundToItsPhysicsAeroplane)
{
    SPlane plane(host, heron(), false, 201);
    // Created after the aircraft, so that only messages from the binding and later calls are
    // collected.
    CReports reports;
    // Binding is a separate step after construction. Until it succeeds there is no aeroplane, and
    // the checks below would dereference null.
    ASSERT_TRUE(plane->initKestrin());
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    Kestrin::CAeroplane* aeroplane = plane->getAeroplane();
    ASSERT_NE(aeroplane, nullptr);
    EXPECT_EQ(aeroplane->getModelName(), "Heron");
    EXPECT_EQ(plane->getModelName(), "Heron");
    ASSERT_NE(plane->getPilot(), nullptr);
    // The aircraft, its pilot and the physics side must refer to one and the same aeroplane; equal
    // values in separate objects would not do.
    EXPECT_EQ(plane->getPilot()->getAeroplane(), aeroplane);
    EXPECT_EQ(plane->getDynamicBody(), aeroplane->getPointerToDynamicBody());
    // Of the aircraft's two terrains, the one at index 0 is handed to the aeroplane. Terrain and
    // atmosphere are shared by pointer, so both sides read the same objects.
    EXPECT_EQ(aeroplane->getTerrain(), plane->getTerrain(0));
    EXPECT_EQ(aeroplane->getAtmosphere(), plane->getAtmosphere());
    EXPECT_EQ(plane->getNumItems(), aeroplane->getNumberOfItems());
    EXPECT_EQ(aeroplane->getPointerToCockpitInstruments()->getPointerToRadioReceiver()->getSide(), 2);
    // The factors wait for the first ticks.
    EXPECT_EQ(aeroplane->getVulnerability(), 0);
    // The aeroplane starts at 0 although the aircraft's own factors start at 1. The values are
    // carried over once the tick count has passed 150.
    EXPECT_EQ(aeroplane->getDamageability(), 0);
    EXPECT_TRUE(plane->isAeroplaneReady());
    // Engines are numbered from 1 here, so a twin answers for 1 and 2, and 3 is the first number
    // out of range.
    EXPECT_TRUE(plane->isEngineExist(1));
    EXPECT_TRUE(plane->isEngineExist(2));
    EXPECT_TRUE(reports.texts.empty());
    EXPECT_FALSE(plane->isEngineExist(3));
    EXPECT_EQ(reports.texts.back(),
              "SimulationSystem::CPlane::isEngineExist: The number of Engine is out of range: [1...2]! numEngine = 3\n"
              "Airplane model name: \"Heron\" (result 21)");

    // A second binding is refused and changes nothing.
    EXPECT_FALSE(plane->initKestrin());
    EXPECT_EQ(reports.texts.back(), "SimulationSystem::CPlane::initKestrin: ASSERTE! (result 2)");
    // The refusal keeps the first aeroplane, so pointers taken from the first binding still match.
    EXPECT_EQ(plane->getAeroplane(), aeroplane);
}

TEST_F(PlaneTest, TheFlightStateQueriesReadTheAeroplaneItsEnginesAndTheTerrain)
{
    SPlane plane(host, heron(), false, 201);
    CReports reports;
    // Without an aeroplane the answer is 0, the same as for a stopped engine. The -1 further down
    // is for a number out of range on a bound aircraft.
    EXPECT_EQ(plane->getEngineState(1), 0) << "no aeroplane yet: stopped";
    EXPECT_EQ(plane->getEngineAECSStartMode(1), 0u);
    ASSERT_TRUE(plane->initKestrin());
    Kestrin::CAeroplane* aeroplane = plane->getAeroplane();
    ASSERT_EQ(plane->getNumEngines(), 2);
    // The numbers just below and just above the valid range of 1 to 2.
    for (int32_t outside : {0, 3})
    {
        EXPECT_EQ(plane->getEngineState(outside), -1);
        EXPECT_EQ(plane->getEngineAECSStartMode(outside), 0u);
    }
    // Engine 1 cranking, engine 2 running.
    aeroplane->getPointerToEngine(0)->startEngine();
    // The aeroplane counts its engines from 0 and the aircraft from 1, so index 1 here is engine 2
    // in the queries below.
    aeroplane->getPointerToEngine(1)->setRunning(0.5);
    // An engine that is cranking still counts as stopped in its state. Only the start mode tells
    // it from one at rest.
    EXPECT_EQ(plane->getEngineState(1), 0);
    EXPECT_EQ(plane->getEngineAECSStartMode(1), Kestrin::CAECS::kStartModeCranking);
    EXPECT_EQ(plane->getEngineState(2), 1);
    // A running engine has start mode 0, just like one at rest, so it takes both queries to know
    // what an engine is doing.
    EXPECT_EQ(plane->getEngineAECSStartMode(2), 0u);

    // At rest with the world's axes: heading along x, no velocity in either
    // frame; the height above the terrain under it.
    float heading[3], world[3], own[3];
    plane->getHeadingVectorHorizontal(heading);
    EXPECT_EQ(heading[0], 1);
    EXPECT_EQ(heading[1], 0);
    EXPECT_EQ(heading[2], 0);
    plane->getVelocity_wcs(world);
    plane->getVelocity_ocs(own);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(world[k], plane->getVelocity()[k]);
        // Exact equality holds only because the aircraft is not rotated. With another attitude the
        // two frames would give different components for the same velocity.
        EXPECT_EQ(own[k], world[k]) << "own axes are the world's";
    }
    const double* at = plane->getPosition();
    // Element 1 of the position is the height, elements 0 and 2 the place on the ground. At height
    // 1000 above a surface at 120 the result is 880. Terrain 0 is the reference.
    EXPECT_DOUBLE_EQ(plane->getTrueAltitude(), at[1] - plane->getTerrain(0)->getGeneralSurfaceHeight(at[0], at[2]));
    // The queries for engines 0 and 3 gave no message, unlike isEngineExist, which reports a
    // number out of range.
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(PlaneTest, ACopyGetsNoPhysicsAeroplaneAndAnUnknownClassNone)
{
    {
        CReports reports;
        SPlane copy(host, pipit(), true);
        EXPECT_TRUE(copy.initialised);
        // For a copy the binding is declined without a report. That sets it apart from a second
        // binding and from an unknown class, which both report.
        EXPECT_FALSE(copy->initKestrin());
        EXPECT_EQ(copy->getAeroplane(), nullptr);
        EXPECT_EQ(copy->getPilot(), nullptr);
        EXPECT_TRUE(reports.texts.empty());
        // The model name is available although there is no aeroplane to ask.
        EXPECT_EQ(copy->getModelName(), "Pipit");
        // A copy reads only the maximum-speed points of the profile.
        EXPECT_EQ(copy->getPerformance().maxAltTAS.size(), 3u);
        EXPECT_EQ(copy->getPerformance().climbTime.size(), 6u);
    }
    // Created before the aircraft this time, because the messages from its initialisation are part
    // of the expected list.
    CReports reports;
    SPlane stranger(host, "plane_class = \"Albatross\"\n");
    // An unknown class does not stop the initialisation. The type stays 0, and each system that
    // depends on it reports for itself.
    EXPECT_TRUE(stranger.initialised);
    EXPECT_EQ(stranger->getPlaneType(), 0);
    EXPECT_FALSE(stranger->initKestrin());
    EXPECT_EQ(stranger->getAeroplane(), nullptr);
    // The list fixes the order of the initialisation steps too; initKestrin comes last because it
    // is called separately. The text names no hit model, so the collision map complains of the
    // null hit list and does not get as far as the type.
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  "SimulationSystem::CPlane::initCollisionMap: Pointer to the HitConvices is NULL!\n\nAirplane class "
                  "name: \"Albatross\" (result 16)",
                  "SimulationSystem::CPlane::initEnginespData: Plane type is out of range: [1...4]!\nm_planeType = 0 "
                  "(result 21)",
                  // The per-type systems know no type 0 either.
                  "SimulationSystem::CPlane::initEnginesAirWashData: Unknoun plane type! m_planeType = 0 (result 2)",
                  "SimulationSystem::CPlane::initOilRadiators: Plane type is out of range: [1...4]!\nm_planeType = 0 "
                  "(result 21)",
                  "SimulationSystem::CPlane::initWaterRadiators: Error inside CPlane::initWaterRadiators(pCFG):\n\n"
                  "Plane type is out of range: [1...4]!\nm_planeType = 0 (result 21)",
                  "SimulationSystem::CPlane::initWheels: ASSERTE! (result 2)",
                  "SimulationSystem::CPlane::initKestrin: The pointer to the Airplane is NULL!\n\nAirplane class "
                  "name: \"Albatross\" (result 16)",
              }));
}

TEST_F(PlaneTest, AConfigurationWithoutPlaneClassNamesItUnknown)
{
    CReports reports;
    SPlane plane(host, "InitialSpeedInAir = 300\n");
    EXPECT_TRUE(plane.initialised);
    // The name falls back to "unknown", which matches no type and so leads to type 0.
    EXPECT_EQ(plane->getPlaneClassName(), "unknown");
    EXPECT_EQ(plane->getPlaneType(), 0);
    // At least one report is asked for and not exactly one, so the test does not depend on how
    // often the class name is read.
    EXPECT_GE(reports.countOf("SimulationSystem::CPlane::getClassName: Error reading \"plane_class\" in CFG-file! "
                              "(result 28)"),
              1u);
    // The missing entry does not keep the other entries of the configuration from being read.
    EXPECT_EQ(plane->getPlaneConfig().initialSpeedInAir, 300);
}

TEST_F(PlaneTest, TheCollisionMapOfAFaultyHitModelKeepsWhatItCanAndSaysWhatIsWrong)
{
    CReports reports;
    // The model differs from the Pipit's table in three ways: one convex without a row, one convex
    // name used twice, and one row without a convex.
    SPlane plane(host, withHitModel("plane_class = Pipit", GAME_TEST_FILE("/faulty.col")));
    const std::string m = "SimulationSystem::CPlane::initCollisionMap: ";
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  m + "PlanePart Name \"Mystery_0\"\nis present in the HitConvices\nbut not found in the "
                      "aaNamedPlaneParts[0]!\n\nAirplane class name: \"Pipit\" (result 24)",
                  m + "Duplicate of the same PlanePart Name found in the HitConvices!\n\nAirplane class name: "
                      "\"Pipit\"\nPlanePart Name: \"Fuse_Ctl_0\" (result 26)",
                  m + "PlanePart Name \"Fuse_Ctl_4\"\nis present in the aaNamedPlaneParts[0]\nbut not found in the "
                      "HitConvices!\n\nAirplane class name: \"Pipit\" (result 24)",
              }));
    // The Pipit's table gives 70 entries with its own model. "Fuse_Ctl_4" is lost, while the
    // repeated "Fuse_Ctl_0" and the unknown "Mystery_0" add nothing, which leaves 69.
    EXPECT_EQ(plane->getCollisionMap().size(), 69u);

    // Look-ups by the convex instances of the hit model.
    reports.texts.clear();
    // The list has one instance per convex, so a name used twice in the model is looked up twice.
    const auto* parts = plane->getHitParts();
    ASSERT_NE(parts, nullptr);
    int32_t found = 0, absent = 0;
    for (const Collision::CConvexInstance* part : *parts)
    {
        SPlanePart record;
        if (plane->getPlanePart(part, record))
            ++found;
        else
        {
            ++absent;
            EXPECT_EQ(record, kAbsentPlanePart);
        }
    }
    // 69 mapped names plus the second "Fuse_Ctl_0" make 70. With "Mystery_0" the model has 71
    // convexes.
    EXPECT_EQ(found, 70); // Fuse_Ctl_0 twice
    EXPECT_EQ(absent, 1);
    // One message for 71 look-ups: a doubled name is reported when the map is built and not again
    // when it is looked up.
    EXPECT_EQ(reports.texts, std::vector<std::string>{"SimulationSystem::CPlane::getPlanePart: Convex \"Mystery_0\" is "
                                                      "absent in the collision-map!\n\nAirplane model name: \"Pipit\" "
                                                      "(result 25)"});
    SPlanePart untouched{3, 3, true, 2, 0, 1.0};
    // A null instance leaves the record as it was, whereas an unknown convex overwrites it with
    // the absent part.
    EXPECT_FALSE(plane->getPlanePart(nullptr, untouched));
    EXPECT_EQ(untouched, (SPlanePart{3, 3, true, 2, 0, 1.0}));
}

TEST_F(PlaneTest, AnEmptyHitModelOrATypeWithoutTableLeavesTheMapEmpty)
{
    {
        CReports reports;
        SPlane plane(host, withHitModel("plane_class = Pipit", GAME_TEST_FILE("/empty.col")));
        EXPECT_TRUE(plane->getCollisionMap().empty());
        // An empty model is still a hit list, so each of the 70 rows is reported as missing. The
        // single message about a null pointer belongs to an aircraft with no hit model at all.
        EXPECT_EQ(reports.texts.size(), 70u);
        EXPECT_EQ(reports.countOf("but not found in the HitConvices!"), 70u);
    }
    CReports reports;
    // The model is the Pipit's own, so the map stays empty only because the class has no type and
    // therefore no table.
    SPlane plane(host, withHitModel("plane_class = Albatross", "graphics/Planes/Pipit.col"));
    EXPECT_TRUE(plane->getCollisionMap().empty());
    ASSERT_FALSE(reports.texts.empty());
    // Only the first message is compared, since later initialisation steps report the unknown type
    // as well.
    EXPECT_EQ(reports.texts.front(), "SimulationSystem::CPlane::initCollisionMap: PlaneType is out of range: [1...4]! "
                                     "(m_planeType = 0)\n\nAirplane class name: \"Albatross\" (result 21)");
}

TEST_F(PlaneTest, HealthFollowsTheAeroplaneAndADeadAircraftStaysDead)
{
    {
        CReports reports;
        SPlane copy(host, pipit(), true);
        // A copy has no aeroplane to read the life from, so its health is 0 and the reason is
        // reported.
        EXPECT_EQ(copy->calcHealth(), 0);
        EXPECT_EQ(reports.texts, std::vector<std::string>{"SimulationSystem::CPlane::calcHealth: Error inside "
                                                          "CPlane::calcHealth():\n\nthe pointer to the Aeroplane is "
                                                          "NULL! (result 16)"});
        // Once 0, no second look.
        EXPECT_EQ(copy->calcHealth(), 0);
        EXPECT_EQ(reports.texts.size(), 1u);
    }
    SPlane plane(host, pipit());
    ASSERT_TRUE(plane->initKestrin());
    EXPECT_EQ(plane->calcHealth(), 1);
    EXPECT_EQ(plane->getLocalHealth(), 1);
    plane->getAeroplane()->setLife(0.4);
    // Compared as a float, because 0.4 has no exact binary form and the life was set as a double.
    EXPECT_FLOAT_EQ(plane->calcHealth(), 0.4f);
    // The destroyed flag outweighs the remaining life: with 0.4 still set, the health is 0.
    plane->setDestroyed(true);
    EXPECT_EQ(plane->calcHealth(), 0);
    plane->setDestroyed(false);
    plane->getAeroplane()->setLife(1);
    // Both causes have been taken back, yet the health stays 0. Once calcHealth has answered 0,
    // raising the life again does not revive the aircraft.
    EXPECT_EQ(plane->calcHealth(), 0);
}

TEST_F(PlaneTest, AnUncrewedAircraftDiesOnceItHasFlownASecond)
{
    SPlane plane(host, pipit());
    ASSERT_TRUE(plane->initKestrin());
    Kestrin::CAeroplane* aeroplane = plane->getAeroplane();
    // The middle element is the height, so the aircraft starts 1000 up.
    const double position[3] = {0, 1000, 0};
    aeroplane->setInTheFlight(position, 0, 60);
    // The health is read before each step, while the timer is at most 1.0. The limit of 50 steps
    // keeps the loop finite if the timer does not advance.
    for (int i = 0; i < 50 && aeroplane->getInFlightTimer() <= 1.0; ++i)
    {
        EXPECT_EQ(plane->calcHealth(), 1) << aeroplane->getInFlightTimer();
        aeroplane->simulation(0.02);
    }
    // 50 steps of 0.02 add up to 1.0 only within rounding, so the timer may stop just short of the
    // limit or at it. One more step takes it clearly past.
    aeroplane->simulation(0.02);
    ASSERT_GT(aeroplane->getInFlightTimer(), 1.0);
    EXPECT_EQ(plane->calcHealth(), 0);
}

TEST_F(PlaneTest, FactorSettersRefuseValuesOutsideZeroToOne)
{
    SPlane plane(host, pipit());
    struct SSetter
    {
        // Pointers to members let one loop run the same checks on all four pairs of setter and
        // getter.
        int32_t (CPlane::*set)(double);
        double (CPlane::*get)() const;
        const char* function;
    };
    const SSetter setters[] = {
        {&CPlane::setOptionsDamageable, &CPlane::getOptionsDamageable, "SimulationSystem::CPlane::setOptionsDamageable"},
        {&CPlane::setMissionManagerDamageable, &CPlane::getMissionDamageable,
         "SimulationSystem::CPlane::setMissionManagerDamageable"},
        {&CPlane::setOptionsVulnerable, &CPlane::getOptionsVulnerable, "SimulationSystem::CPlane::setOptionsVulnerable"},
        {&CPlane::setMissionManagerVulnerable, &CPlane::getMissionVulnerable,
         "SimulationSystem::CPlane::setMissionManagerVulnerable"},
    };
    for (const SSetter& s : setters)
    {
        // NaN is in the list because every ordered comparison with it is false: a test for "below
        // 0 or above 1" alone would let it through.
        for (double refused : {-0.01, 1.01, std::nan(""), -1e300})
        {
            CReports reports;
            // The refused values must come before the accepted ones, as the next check relies on
            // the factor still having its initial 1. The inner parentheses are needed because a
            // call binds tighter than the member pointer operator.
            EXPECT_EQ(((*plane.plane).*s.set)(refused), kRefusedFactor) << s.function << " " << refused;
            EXPECT_EQ(((*plane.plane).*s.get)(), 1) << s.function;
            EXPECT_EQ(reports.texts, std::vector<std::string>{std::string(s.function) + ": ASSERTE! (result 2)"});
        }
        // Both limits belong to the valid range. 0.25 comes last and has an exact binary form, so
        // it can be compared with plain equality.
        for (double accepted : {0.0, 1.0, 0.25})
        {
            CReports reports;
            EXPECT_EQ(((*plane.plane).*s.set)(accepted), 0) << s.function;
            EXPECT_EQ(((*plane.plane).*s.get)(), accepted) << s.function;
            EXPECT_TRUE(reports.texts.empty());
        }
    }
}

TEST_F(PlaneTest, TheCombinedFactorsAreTheSmallerAndReachTheAeroplaneAfterTick150)
{
    SPlane plane(host, pipit());
    ASSERT_TRUE(plane->initKestrin());
    Kestrin::CAeroplane* aeroplane = plane->getAeroplane();
    EXPECT_EQ(plane->setOptionsDamageable(0.5), 0);
    EXPECT_EQ(plane->setMissionManagerDamageable(0.8), 0);
    // The smaller of 0.5 from the options and 0.8 from the mission.
    EXPECT_EQ(plane->getDamageable(), 0.5);
    EXPECT_EQ(plane->setMissionManagerVulnerable(0.2), 0);
    // The vulnerable factor of the options has not been set and is still 1, so the mission's 0.2
    // is the smaller.
    EXPECT_EQ(plane->getVulnerable(), 0.2);
    EXPECT_FALSE(plane->isVulnerable()); // 0.2 is not above 0.3
    // Each factor is sent as a byte scaled to 255: 0.5 gives 127.5, rounded to 128, and 0.2 gives
    // 51. Byte 0 is the damageable factor and byte 1 the vulnerable one.
    EXPECT_EQ(commandByte(*plane.plane, CMD_PLANE_FACTORS, 0), 128);
    EXPECT_EQ(commandByte(*plane.plane, CMD_PLANE_FACTORS, 1), 51);
    // Before tick 151 the aeroplane keeps what the binding gave it.
    EXPECT_EQ(aeroplane->getDamageability(), 0);
    EXPECT_EQ(aeroplane->getVulnerability(), 0);
    // The limit is passed only at a count of 151; after 150 ticks the aeroplane would still have
    // its zeros.
    for (int tick = 0; tick < 151; ++tick)
        plane->simulate(0.02f);
    EXPECT_EQ(plane->getTickCount(), 151);
    EXPECT_DOUBLE_EQ(aeroplane->getDamageability(), 0.5);
    EXPECT_DOUBLE_EQ(aeroplane->getVulnerability(), 0.2);
    EXPECT_EQ(plane->setOptionsVulnerable(0.1), 0);
    // From now on a setter reaches the aeroplane at once, with no tick in between. The value is
    // the smaller of 0.1 and 0.2.
    EXPECT_DOUBLE_EQ(aeroplane->getVulnerability(), 0.1);
    // Raising one factor is not enough: after this line the options still hold the combined value
    // at 0.1. Only the next call brings it to 1.
    EXPECT_EQ(plane->setMissionManagerVulnerable(1), 0);
    EXPECT_EQ(plane->setOptionsVulnerable(1), 0);
    EXPECT_TRUE(plane->isVulnerable());
    EXPECT_EQ(commandByte(*plane.plane, CMD_PLANE_FACTORS, 1), 255);
}

TEST_F(PlaneTest, QueuedAttachmentsAreCreatedInSiteOrderDuringTheNextTick)
{
    SPlane plane(host, pipit());
    ASSERT_TRUE(plane->initKestrin()); // the tick steps an aircraft with its aeroplane
    host.created.clear();              // the pilot its seat asked for
    // Site 5 is queued before site 2, so that the order of creation below can only come from the
    // site numbers and not from the order of the calls.
    plane->addObjectToAttach(5, "LuaScripts/WorldObjects/Turrets/b.txt");
    plane->addObjectToAttach(2, "LuaScripts/WorldObjects/Turrets/a.txt");
    plane->addObjectToAttach(5, "LuaScripts/WorldObjects/Turrets/c.txt"); // the site takes the new path
    // An empty or null path is dropped without taking up its site: 7 and 8 do not appear in the
    // queue.
    plane->addObjectToAttach(7, "");
    plane->addObjectToAttach(8, nullptr);
    EXPECT_EQ(plane->getPendingAttachments(), (std::map<int32_t, std::string>{
                                                  {2, "LuaScripts/WorldObjects/Turrets/a.txt"},
                                                  {5, "LuaScripts/WorldObjects/Turrets/c.txt"}}));
    plane->simulate(0.02f);
    // The tick empties the queue, so an attachment is not created again in the next one.
    EXPECT_TRUE(plane->getPendingAttachments().empty());
    // Site 2 comes before site 5. The path that was replaced at site 5 was not asked for at all.
    EXPECT_EQ(host.created, (std::vector<std::string>{"LuaScripts/WorldObjects/Turrets/a.txt",
                                                      "LuaScripts/WorldObjects/Turrets/c.txt"}));
}

TEST_F(PlaneTest, DetachingABodyThatIsNotTheCrewLeavesTheLastCrewAlone)
{
    SPlane plane(host, pipit());
    // A body that was never the crew of this aircraft, so detaching it must not record it as the
    // last crew.
    CTestControlled other(host, nullptr, 0x2400);
    plane->detachChild(&other);
    EXPECT_EQ(plane->getLastCrewId(), -1);
    EXPECT_EQ(plane->getLastCrew(), nullptr);
    // A null child is accepted and changes nothing either.
    plane->detachChild(nullptr);
    EXPECT_EQ(plane->getLastCrewId(), -1);
}

TEST_F(PlaneTest, TheAircraftCountGoesUpAndDown)
{
    const int32_t before = CPlane::getPlaneCount();
    {
        SPlane local(host, pipit(), false, 101, 0x1400);
        EXPECT_EQ(CPlane::getPlaneCount(), before + 1);
        // Binding creates a second aeroplane object on the physics side, which is why the count is
        // checked again afterwards.
        ASSERT_TRUE(local->initKestrin());
        // The physics aeroplane does not count as a second aircraft.
        EXPECT_EQ(CPlane::getPlaneCount(), before + 1);
        {
            // A copy counts like a local aircraft. The inner scope ends its life first, so the
            // count can be seen going down one at a time.
            SPlane copy(host, heron(), true, 201, 0x1800);
            EXPECT_EQ(CPlane::getPlaneCount(), before + 2);
        }
        EXPECT_EQ(CPlane::getPlaneCount(), before + 1);
    }
    EXPECT_EQ(CPlane::getPlaneCount(), before);
}

TEST(PlaneMessages, AMissingRotorIsReportedWithItsNumber)
{
    CReports reports;
    // Called on the class, so no aircraft is needed. The first argument is the rotor and the
    // second the engine, and the code returned is also the one printed as result 24.
    EXPECT_EQ(CPlane::reportRotorNotFound(1, 2), PlaneResult::kNotFound);
    EXPECT_EQ(reports.texts, std::vector<std::string>{"SimulationSystem::CPlane::enginesAnimation: Rotor #1 of Engine 2 "
                                                      "not found! (result 24)"});
}
