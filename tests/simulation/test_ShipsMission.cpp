// Ships in a mission of the bay: a torpedo boat's turret, laid and fired by
// the test as its gunner would, sends a torpedo into an enemy freighter,
// whose flooded sections sink her until she is gone; a landing craft whose
// helmsman the test plays through the ship's input items steams, turns,
// rocks on the waves, grounds on the beach and stays there frozen with her
// apron down.
#include "TurretLaying.h"
#include "WorldDoubles.h"

#include "vehicles/ships/Ship.h"
#include "vehicles/ships/ShipIds.h"
#include "vehicles/ships/TorpedoTurret.h"

#include "ballistics/stores/Torpedo.h"

#include "objects/Bot.h"
#include "objects/Damage.h"
#include "objects/Controller.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace SimulationSystem;

namespace
{
constexpr const char* kShipsMission = "Missions/Ships.mission";
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr int32_t kHelmSite = 2;

// The helmsman's controller: the ship's throttle, rudder and brake axes as
// input items the test sets.
class CHelmController : public CController
{
public:
    CHelmController(ISimulationHost& host, int32_t gid) : CController(gid, &host, 0)
    {
        static const char text[] = "controlledtype = GOT_SHIP\nartificial = 0\n";
        reader.ParseText(text, std::strlen(text), "HelmController.txt");
        initController(&reader, SObjectAttr{}, 0);
        inputItems().resize(SHIP_CONTROL_BRAKE + 1, nullptr);
        for (int32_t control : {SHIP_CONTROL_THROTTLE, SHIP_CONTROL_RUDDER, SHIP_CONTROL_BRAKE})
        {
            axes.push_back(std::make_unique<inputinterface::AxisValue>(1, "helm", nullptr));
            inputItems()[static_cast<size_t>(control)] = axes.back().get();
        }
    }
    void createInputs() override {}
    void set(int32_t control, double value)
    {
        inputinterface::asAxis(inputItems()[static_cast<size_t>(control)])->setValue(value);
    }

    CFGREADER reader;
    std::vector<std::unique_ptr<inputinterface::AxisValue>> axes;
};

// The helmsman on the ship's site 2, his controller chosen.
struct SHelmsman
{
    SHelmsman(ISimulationHost& host, CShip& ship, int32_t gid)
        : ship(ship), person(gid, 5, &host, GOT_BOT), controller(host, gid + 1)
    {
        person.setInfoFlags(BOT_INFO_ALIVE);
        person.addController(&controller);
        person.setSeat(&ship, ship.getType());
        seated = ship.attachChild(&person, kHelmSite) && person.selectController(false);
    }
    ~SHelmsman()
    {
        ship.detachChild(&person);
        person.removeController(&controller);
        controller.uninit();
    }
    SHelmsman(const SHelmsman&) = delete;
    SHelmsman& operator=(const SHelmsman&) = delete;

    CShip& ship;
    CBot person;
    CHelmController controller;
    bool seated = false;
};

double headingOf(const CShip& ship) { return std::atan2(ship.forward()[2], ship.forward()[0]) * 180 / M_PI; }
double tiltOf(const CShip& ship) { return std::acos(std::clamp(ship.up()[1], -1.0, 1.0)) * 180 / M_PI; }

bool listed(CSimulationThread& thread, int32_t gid)
{
    for (CPhysicsBody* body : thread.getObjectList())
        if (body->getGID() == gid)
            return true;
    return false;
}

CVehicleTorpedoTurret* torpedoTurretOn(CPhysicsBody& carrier)
{
    for (const auto& [child, info] : carrier.getChildren())
        if (auto* turret = dynamic_cast<CVehicleTorpedoTurret*>(child))
            return turret;
    return nullptr;
}

// The gunner's part: the turret turned onto the target's bearing and the
// torpedo's course set on it; the trigger held while it lies within two
// degrees of it. True while it fires.
bool layAndFire(CVehicleTorpedoTurret& turret, const double target[3])
{
    const double* m = turret.getWorldTransform();
    double d[3] = {target[0] - m[12], 0, target[2] - m[14]};
    double local[3];
    inCarrierFrame(turret, d, local);
    turret.setYawCommand(yawCommandToward(turret, local));
    turret.setCourse(d);
    const double along = (m[0] * d[0] + m[2] * d[2]) / std::hypot(d[0], d[2]) / std::hypot(m[0], m[2]);
    const bool firing = along > std::cos(2.0 * M_PI / 180);
    turret.setMainTrigger(firing ? 1.0f : 0.0f);
    return firing;
}
} // namespace

TEST_F(WorldCreationTest, ATorpedoFromTheBoatSinksTheFreighter)
{
    ASSERT_NE(open(kShipsMission), nullptr);
    ASSERT_NE(thread.createObject(kFactoryConfig), nullptr);
    CShip* boat = entityObject<CShip>(11);
    CShip* freighter = entityObject<CShip>(13);
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(freighter, nullptr);
    ASSERT_NE(freighter->getCollisionImage(), nullptr) << "the freighter's hit model";
    CVehicleTorpedoTurret* turret = torpedoTurretOn(*boat);
    ASSERT_NE(turret, nullptr) << "the boat's turret from its attach block";
    const int32_t freighterId = freighter->getGID();
    const double target[3] = {freighter->getPosition()[0], 0, freighter->getPosition()[2]};

    // The turret comes, loads its tubes and the gunner lays it; the first
    // launch comes 15 s after the turret.
    CAttachedObject* torpedo = nullptr;
    int firing = 0, tick = 0;
    for (; tick < 1500 && !torpedo; ++tick)
    {
        thread.simulateStep(0.02f);
        firing += layAndFire(*turret, target);
        for (int i = 0; i < turret->getTubeCount() && !torpedo; ++i)
            if (turret->getTube(i).state == STorpedoTube::LAUNCHING)
                torpedo = turret->getTube(i).torpedo;
    }
    ASSERT_NE(torpedo, nullptr) << "a tube launched; the gunner lay on the freighter for " << firing << " ticks";
    turret->setMainTrigger(0);
    EXPECT_NEAR(freighter->getPosition()[1], 0, 0.05) << "she floats, every point half immersed";
    EXPECT_LT(tiltOf(*freighter), 0.5) << "and level";
    const int32_t torpedoId = torpedo->getGID();

    // The run: 400 m at about 20 m/s, the arming run within it.
    bool ran = false, hit = false;
    float least = 1;
    for (tick = 0; tick < 2000 && !hit; ++tick)
    {
        thread.simulateStep(0.02f);
        if (listed(thread, torpedoId))
            ran = ran || (!torpedo->getParent() && dynamic_cast<CTorpedo*>(torpedo) &&
                          static_cast<CTorpedo*>(torpedo)->getWaterState() == CTorpedo::WATER_RUNNING);
        for (const SDamageSection& section : freighter->getSections())
            least = std::min(least, section.m_fHealth);
        hit = freighter->shipHealth() <= 0;
    }
    EXPECT_TRUE(ran) << "the torpedo ran in the water";
    ASSERT_TRUE(hit) << "the torpedo's explosion destroyed a section (least section health " << least << ")";
    EXPECT_FALSE(listed(thread, torpedoId)) << "the torpedo is gone with its explosion";
    // It struck her amidships: the hull section is lost and floods its
    // points, and the boat is credited.
    const std::vector<SDamageSection>& sections = freighter->getSections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].m_fHealth, 0) << "the hull section";
    EXPECT_GT(sections[0].m_fHealth, 0) << "the bow is out of reach";
    EXPECT_GT(sections[2].m_fHealth, 0) << "the stern is out of reach";
    const CDamage* damage = getDamagePart(freighter);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->getLastAttacker(), boat->getGID()) << "the boat is credited";
    for (tick = 0; tick < 50; ++tick)
        thread.simulateStep(0.02f);
    for (int point = 2; point < 6; ++point)
        EXPECT_LT(freighter->m_Points[point].volume, freighter->m_Points[point].configuredVolume) << "point " << point << " floods";

    // Her sections flood and she goes down until she is removed.
    double deepest = 0;
    for (tick = 0; tick < 7000 && listed(thread, freighterId); ++tick)
    {
        deepest = std::min(deepest, freighter->getPosition()[1]);
        thread.simulateStep(0.02f);
    }
    EXPECT_LT(deepest, -5) << "she sank";
    EXPECT_FALSE(listed(thread, freighterId)) << "the wreck is removed; deepest " << deepest;
}

TEST_F(WorldCreationTest, ALandingCraftSteamsTurnsAndBeachesWithItsApronDown)
{
    ASSERT_NE(open(kShipsMission), nullptr);
    CShip* craft = entityObject<CShip>(15);
    ASSERT_NE(craft, nullptr);
    SHelmsman helm(thread, *craft, 0x7100);
    ASSERT_TRUE(helm.seated);
    ASSERT_EQ(craft->getCrewMember(), &helm.person);

    // Afloat, she rocks on the waves.
    double least = 1e9, most = -1e9;
    for (int tick = 0; tick < 500; ++tick)
    {
        thread.simulateStep(0.02f);
        least = std::min(least, tiltOf(*craft));
        most = std::max(most, tiltOf(*craft));
    }
    EXPECT_GT(most - least, 0.01) << "the waves rock her";
    EXPECT_LT(most, 10);
    EXPECT_NEAR(craft->getPosition()[1], 0, 0.5) << "afloat";

    // Slow ahead with the rudder hard over: she turns away from the beach.
    const double start[3] = {craft->getPosition()[0], 0, craft->getPosition()[2]};
    const double heading = headingOf(*craft);
    helm.controller.set(SHIP_CONTROL_THROTTLE, 0.5);
    helm.controller.set(SHIP_CONTROL_RUDDER, 1);
    for (int tick = 0; tick < 1500; ++tick)
        thread.simulateStep(0.02f);
    EXPECT_NEAR(craft->getThrottle(), 0.5, 1e-3) << "the throttle follows its input item";
    EXPECT_FLOAT_EQ(craft->getRudder(), 1) << "the rudder follows its input item";
    EXPECT_GT(std::hypot(craft->getPosition()[0] - start[0], craft->getPosition()[2] - start[2]), 20) << "she steams";
    const double turned = std::fabs(std::remainder(headingOf(*craft) - heading, 360.0));
    EXPECT_GT(turned, 30) << "the rudder turns her";

    // Full ahead, steered back onto the beach (east) until she grounds.
    helm.controller.set(SHIP_CONTROL_THROTTLE, 1);
    bool touched = false;
    for (int tick = 0; tick < 6000 && !touched; ++tick)
    {
        const double error = std::remainder(0 - headingOf(*craft), 360.0);
        helm.controller.set(SHIP_CONTROL_RUDDER, std::clamp(error / 20, -1.0, 1.0));
        thread.simulateStep(0.02f);
        touched = craft->isTouchingGround();
    }
    ASSERT_TRUE(touched) << "she reached the beach; at x " << craft->getPosition()[0];
    EXPECT_GT(craft->getPosition()[0], 1650);
    EXPECT_LT(craft->getPosition()[0], 1900) << "the beach holds her";

    // Stop, apron down: she stays beached and frozen.
    helm.controller.set(SHIP_CONTROL_THROTTLE, 0);
    helm.controller.set(SHIP_CONTROL_RUDDER, 0);
    craft->setApronValue(1);
    bool frozen = false;
    for (int tick = 0; tick < 3000 && !frozen; ++tick)
    {
        thread.simulateStep(0.02f);
        frozen = craft->isBeachedFrozen();
    }
    ASSERT_TRUE(frozen) << "last speed " << craft->speed() << ", touching " << craft->isTouchingGround();
    const double x = craft->getPosition()[0];
    for (int tick = 0; tick < 100; ++tick)
        thread.simulateStep(0.02f);
    EXPECT_TRUE(craft->isBeachedFrozen());
    EXPECT_EQ(craft->getPosition()[0], x) << "frozen in place";
    EXPECT_EQ(craft->speed(), 0);
}
