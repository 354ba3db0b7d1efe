// The ground vehicle's named damage elements: its health as their weighted
// product, whether it can move and how broken running gear pulls its
// steering, mission damage and repair, collision damage by side and corner,
// the ammunition that blows it up, its smoke, and the element states a
// network copy takes from command 103.
#include "GroundTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};

// The order of the dmgelement blocks is part of the tests: element states are packed by index,
// hull as 0 up to gun as 7, so engine is bit 3 and ammo bit 4 in the command 103 test. Moving or
// inserting a block breaks those masks. The two DamageArg numbers are the argument ids looked up
// there.
const char* kTankConfig = R"(Mass = 3000
FireEffectTime = 2
ExplosionScript = "LuaScripts/WorldObjects/boom.txt"
dmgelement hull { }
dmgelement track_l { }
dmgelement track_r { }
dmgelement engine { DamageArg = 70 }
dmgelement ammo { DamageArg = 71 }
dmgelement crew { }
dmgelement turret { }
dmgelement gun { }
)";

// Has wheels but neither tracks nor a turret, which the health test relies on. MinMovementHealth
// is the engine limit used by the movement tests.
const char* kTruckConfig = R"(Mass = 3000
MinMovementHealth = 0.2
dmgelement hull { }
dmgelement wheel_fl { }
dmgelement wheel_fr { }
dmgelement wheel_rl { }
dmgelement wheel_rr { }
dmgelement engine { }
)";

// Writes the element and then marks the cached vehicle health stale, so that the next
// getLocalHealth works out the product again. The name must be an element of the vehicle's config,
// as the result of findElement is used unchecked.
void setHealth(CVehicle& v, const char* name, float health)
{
    v.findElement(name)->setElementHealth(health);
    v.markHealthDirty();
}

float healthOf(const CVehicle& v, const char* name) { return v.findElement(name)->getElementHealth(); }

// GoogleTest builds a new fixture for each test, so host.items starts afresh and a count of
// explosions covers one test only.
class VehicleElementsTest : public ::testing::Test
{
protected:
    // Ties the ExplosionScript path of kTankConfig to the kind the host reports for the created
    // item. The path must match the config's spelling for the ammunition test to find that kind.
    void SetUp() override { host.batchKinds["LuaScripts/WorldObjects/boom.txt"] = "CBatchExplosion"; }
    CLandHost host;
};
} // namespace

TEST_F(VehicleElementsTest, TheHealthIsTheWeightedProductOfTheElements)
{
    SLand<CTestTank> tank(host, kTankConfig, kOrigin);
    CTestTank& t = tank.object;
    EXPECT_FLOAT_EQ(t.getLocalHealth(), 1);
    EXPECT_TRUE(t.hasRunningGear());
    // Each factor is what the vehicle's health becomes with that one element damaged. Engine and
    // ammo count by their square root, 0.25 giving 0.5; the crew counts by its plain health; hull,
    // turret and gun weigh less, a hull at half still leaving 0.9. One lost track of two gives the
    // root of one half, about 0.707.
    const struct
    {
        const char* element;
        float health;
        float factor;
    } cases[] = {{"hull", 0.5f, 0.9f},   {"turret", 0.5f, 0.7f}, {"gun", 0.5f, 0.7f},
                 {"engine", 0.25f, 0.5f}, {"ammo", 0.25f, 0.5f}, {"crew", 0.5f, 0.5f},
                 {"track_l", 0.0f, std::sqrt(0.5f)}};
    for (const auto& c : cases)
    {
        setHealth(t, c.element, c.health);
        EXPECT_NEAR(t.getLocalHealth(), c.factor, 1e-6) << c.element;
        // Makes the element whole again so that the next row measures its own factor alone; the
        // check after the loop confirms that nothing is left over.
        setHealth(t, c.element, 1);
    }
    EXPECT_FLOAT_EQ(t.getLocalHealth(), 1);
    EXPECT_FLOAT_EQ(t.getGunHealth(), 1);
    // Set to a value at which the gun's own health and the vehicle's product differ, which shows
    // that getGunHealth reads the element.
    setHealth(t, "gun", 0.3f);
    EXPECT_FLOAT_EQ(t.getGunHealth(), 0.3f);

    // Four intact wheels and no tracks.
    SLand<CTestTruck> truck(host, kTruckConfig, kOrigin, 0x1001);
    // An undamaged truck does not start at 1: wheels alone earn the same factor as a tank with one
    // track lost, about 0.707.
    EXPECT_NEAR(truck.object.getLocalHealth(), std::sqrt(0.5f), 1e-6);
    EXPECT_FLOAT_EQ(truck.object.getTurretHealth(), truck.object.getLocalHealth()) << "no turret: the vehicle's";
    // No elements at all: 1.
    SLand<CTestTruck> bare(host, "", kOrigin, 0x1002);
    EXPECT_FLOAT_EQ(bare.object.getLocalHealth(), 1);
    EXPECT_TRUE(bare.object.canMove());
}

TEST_F(VehicleElementsTest, BrokenRunningGearStopsItAndPullsItsSteering)
{
    // A loss on the left pulls by -1, on the right by +1, and both together cancel to 0 although
    // the vehicle still cannot move. A rear wheel stops the truck without pulling the steering.
    const struct
    {
        bool truck;
        std::vector<const char*> destroyed;
        bool canMove;
        float bias;
    } cases[] = {
        {false, {}, true, 0},
        {false, {"track_l"}, false, -1},
        {false, {"track_r"}, false, 1},
        {false, {"track_l", "track_r"}, false, 0},
        {true, {}, true, 0},
        {true, {"wheel_fl"}, false, -1},
        {true, {"wheel_fr"}, false, 1},
        {true, {"wheel_fl", "wheel_fr"}, false, 0},
        {true, {"wheel_rl"}, false, 0},
    };
    // Raised before every construction, since all these vehicles live on one host and each takes
    // its own id.
    int gid = 0x1100;
    for (const auto& c : cases)
    {
        std::string name = c.truck ? "truck" : "tank";
        for (const char* e : c.destroyed)
            name += std::string(" ") + e;
        SLand<CTestTank> tank(host, kTankConfig, kOrigin, ++gid);
        SLand<CTestTruck> truck(host, kTruckConfig, kOrigin, ++gid);
        // Both vehicles are built in every case, but only the chosen one is damaged and checked.
        // The cast gives the conditional a common base type, so v refers to the object itself.
        CVehicle& v = c.truck ? static_cast<CVehicle&>(truck.object) : tank.object;
        // Uses the threshold instead of 0: an element counts as intact only above 0.001, so one at
        // exactly 0.001 is already broken.
        for (const char* e : c.destroyed)
            setHealth(v, e, 0.001f);
        tank.step();
        truck.step();
        EXPECT_EQ(v.canMove(), c.canMove) << name;
        EXPECT_FLOAT_EQ(v.getSteeringBias(), c.bias) << name;
    }
    // The engine at MinMovementHealth.
    SLand<CTestTruck> truck(host, kTruckConfig, kOrigin, ++gid);
    // The limit itself is too low to drive: 0.2 against a MinMovementHealth of 0.2 gives false,
    // while the next test expects an engine at 0.5 to move.
    setHealth(truck.object, "engine", 0.2f);
    truck.step();
    EXPECT_FALSE(truck.object.canMove());
    EXPECT_FLOAT_EQ(truck.object.getDisableHealth(), 0.2f);
    // Without tracks and wheels only the health and the engine count.
    SLand<CTestTruck> cart(host, "dmgelement engine { }\n", kOrigin, ++gid);
    EXPECT_FALSE(cart.object.hasRunningGear());
    cart.step();
    EXPECT_TRUE(cart.object.canMove());
    setHealth(cart.object, "engine", 0);
    cart.step();
    EXPECT_FALSE(cart.object.canMove());
}

// canMove and the steering bias keep what they found of the engine and the
// running gear until an element changes: every way an element's health is
// written must reach them, also while the vehicle's health stays as cached
// (no dirty mark).
TEST_F(VehicleElementsTest, WhetherItCanMoveAndItsSteeringFollowEveryChangeOfAnElement)
{
    SLand<CTestTruck> truck(host, kTruckConfig, kOrigin, 0x1200);
    CTestTruck& v = truck.object;
    truck.step();
    // The rows run in order on one truck, so each starts from the state the row before left and
    // undoes it where needed. The engine stays at 0.5 from its second row until the full repair.
    // The changes call the element directly and not setHealth, which would add the dirty mark this
    // test must do without.
    const struct
    {
        const char* what;
        void (*change)(CTestTruck&);
        bool canMove;
        float bias;
    } steps[] = {
        {"intact", [](CTestTruck&) {}, true, 0},
        {"a front wheel set to nothing", [](CTestTruck& t) { t.findElement("wheel_fl")->setElementHealth(0); }, false,
         -1},
        {"the wheel set whole", [](CTestTruck& t) { t.findElement("wheel_fl")->setElementHealth(1); }, true, 0},
        {"the engine set to the limit", [](CTestTruck& t) { t.findElement("engine")->setElementHealth(0.2f); }, false,
         0},
        {"the engine set above it", [](CTestTruck& t) { t.findElement("engine")->setElementHealth(0.5f); }, true, 0},
        {"a front wheel broken by a collision",
         [](CTestTruck& t) { t.findElement("wheel_fr")->applyElementCollisionDamage(1); }, false, 1},
        {"a full repair", [](CTestTruck& t) { t.decreaseLife(-1); }, true, 0},
    };
    for (const auto& step : steps)
    {
        // No step follows the change, so the answers below cannot rely on a tick to refresh what
        // was kept.
        step.change(v);
        // Asked twice: the second answer is the kept one.
        for (int ask = 0; ask < 2; ++ask)
        {
            EXPECT_EQ(v.canMove(), step.canMove) << step.what;
            EXPECT_FLOAT_EQ(v.getSteeringBias(), step.bias) << step.what;
        }
    }
}

TEST_F(VehicleElementsTest, TheLightsAndTheSwayFollowEveryChangeOfAnElement)
{
    // The engine or the hull at half health or less keeps the lights off; a
    // broken wheel tips the body toward its corner (pitch and roll -1 for the
    // front left, +1 for the rear right). Each change is seen at the next
    // tick, in either direction: the lights are switched on again before it.
    SLand<CTestTruck> truck(host, kTruckConfig, kOrigin, 0x1300);
    CTestTruck& v = truck.object;
    // Lets the body settle, so that the first row starts from rest.
    truck.step(100);
    // Rows build on one another here too. The two broken corners, front left and rear right, are
    // ones where pitch and roll share a sign, which is why one sway value serves both checks. For
    // the lights, 0.5 is already too low and 0.6 is enough.
    const struct
    {
        const char* what;
        void (*change)(CTestTruck&);
        bool lightsOn;
        float sway;
    } steps[] = {
        {"intact", [](CTestTruck&) {}, true, 0},
        {"the hull at half", [](CTestTruck& t) { t.findElement("hull")->setElementHealth(0.5f); }, false, 0},
        {"the hull above half", [](CTestTruck& t) { t.findElement("hull")->setElementHealth(0.6f); }, true, 0},
        {"the engine at half", [](CTestTruck& t) { t.findElement("engine")->setElementHealth(0.5f); }, false, 0},
        {"the engine whole", [](CTestTruck& t) { t.findElement("engine")->setElementHealth(1); }, true, 0},
        {"the front left wheel broken", [](CTestTruck& t) { t.findElement("wheel_fl")->setElementHealth(0); }, true,
         -1},
        {"the wheel whole", [](CTestTruck& t) { t.findElement("wheel_fl")->setElementHealth(1); }, true, 0},
        {"the rear right wheel broken by a collision",
         [](CTestTruck& t) { t.findElement("wheel_rr")->applyElementCollisionDamage(1); }, true, 1},
        {"a full repair", [](CTestTruck& t) { t.decreaseLife(-1); }, true, 0},
    };
    for (const auto& step : steps)
    {
        step.change(v);
        // toggleLights flips the state, so calling it without this check would switch the lights
        // off in rows that begin with them on.
        if (!v.areLightsOn())
            v.toggleLights();
        truck.step();
        EXPECT_EQ(v.areLightsOn(), step.lightsOn) << step.what;
        // The lights answer within one tick, but the sway needs these further steps to come within
        // 0.05 of its target.
        truck.step(100);
        EXPECT_NEAR(v.getPitchSway(), step.sway, 0.05) << step.what;
        EXPECT_NEAR(v.getRollSway(), step.sway, 0.05) << step.what;
    }
}

TEST_F(VehicleElementsTest, MissionDamageReachesOnlyAmmunitionAndEngineAndAFullRepairRevives)
{
    SLand<CTestTank> tank(host, kTankConfig, kOrigin);
    CTestTank& t = tank.object;
    // Both elements take the full amount, it is not shared out: 1 - 0.3 leaves 0.7 in each.
    t.decreaseLife(0.3f);
    for (const auto& e : t.getElements())
    {
        const bool hit = e->getElementName() == "ammo" || e->getElementName() == "engine";
        EXPECT_FLOAT_EQ(e->getElementHealth(), hit ? 0.7f : 1.0f) << e->getElementName();
    }
    // Repeated damage leaves the elements at 0, not below: a full repair
    // brings the vehicle back.
    t.findElement("engine")->setElementHealth(1);
    t.findElement("ammo")->setElementHealth(1);
    // The three calls add up to 7 against a health of 1. Without the floor at 0 the elements would
    // stand at -6, and a repair of 1 could not make them whole.
    t.decreaseLife(1);
    t.decreaseLife(1);
    t.decreaseLife(5);
    EXPECT_FLOAT_EQ(healthOf(t, "ammo"), 0);
    EXPECT_FLOAT_EQ(healthOf(t, "engine"), 0);
    tank.step(2);
    EXPECT_TRUE(t.isDead());
    // A negative amount repairs. The elements that were already whole must stay at 1 and not rise
    // above it.
    t.decreaseLife(-1);
    for (const auto& e : t.getElements())
        EXPECT_FLOAT_EQ(e->getElementHealth(), 1) << e->getElementName();
    EXPECT_FLOAT_EQ(t.getLocalHealth(), 1);
    // As with the death above, the state is asked for after a step.
    tank.step();
    EXPECT_FALSE(t.isDead()) << "repaired";
}

TEST_F(VehicleElementsTest, CollisionsDamageTheTrackOfTheSideAndTheWheelsOfTheCorner)
{
    SLand<CTestTank> tank(host, kTankConfig, kOrigin);
    CTestTank& t = tank.object;
    const double left[3] = {0, 0, -2}; // the side axis points to +z
    // The point lies squarely on the left, so track_l takes the whole 0.25 and track_r nothing.
    t.applyCollisionDamageAt(0.25f, left);
    EXPECT_FLOAT_EQ(healthOf(t, "track_l"), 0.75f);
    EXPECT_FLOAT_EQ(healthOf(t, "track_r"), 1);
    EXPECT_FLOAT_EQ(healthOf(t, "hull"), 0.75f) << "the hull takes it whole";
    // Adds to the first collision: track_l goes from 0.75 to 0.5, track_r from 1 to 0.75.
    t.applyCollisionDamageAt(0.25f, nullptr);
    EXPECT_FLOAT_EQ(healthOf(t, "track_l"), 0.5f);
    EXPECT_FLOAT_EQ(healthOf(t, "track_r"), 0.75f) << "without a point: every element";

    SLand<CTestTruck> truck(host, kTruckConfig, kOrigin, 0x1001);
    CTestTruck& k = truck.object;
    const double ahead[3] = {3, 0, 0};
    k.applyCollisionDamageAt(0.5f, ahead);
    // Straight ahead lies 45 degrees off each front corner, so each front wheel takes 0.5 times
    // the cosine, about 0.354, and keeps about 0.646. The 3 m distance does not enter, only the
    // direction. The rear corners point away and take nothing.
    EXPECT_NEAR(healthOf(k, "wheel_fl"), 1 - 0.5f * std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(healthOf(k, "wheel_fr"), healthOf(k, "wheel_fl"), 1e-6);
    EXPECT_FLOAT_EQ(healthOf(k, "wheel_rl"), 1);
    EXPECT_FLOAT_EQ(healthOf(k, "wheel_rr"), 1);
}

TEST_F(VehicleElementsTest, AmmunitionAtZeroBlowsItUpAndItBurnsForFireEffectTime)
{
    SLand<CTestTank> tank(host, kTankConfig, kOrigin);
    CTestTank& t = tank.object;
    setHealth(t, "ammo", 0);
    // Zero in the product makes the whole vehicle 0 at once; death and the explosion are checked
    // after the next step.
    EXPECT_FLOAT_EQ(t.getLocalHealth(), 0);
    tank.step();
    EXPECT_TRUE(t.isDead());
    EXPECT_TRUE(t.areDestroyedEffectsDone());
    EXPECT_FLOAT_EQ(t.getDestructArgValue(), 1);
    ASSERT_EQ(host.items.size(), 1u) << "the explosion";
    EXPECT_EQ(host.items[0]->kind, "CBatchExplosion");
    tank.step();
    EXPECT_GT(t.getFireIntensity(), 0.9f);
    EXPECT_EQ(t.getSmokeIntensity(), 0);
    // With the earlier steps this passes the 2 s of FireEffectTime, at 0.02 s a step.
    tank.step(100);
    EXPECT_EQ(t.getFireIntensity(), 0) << "burnt out after 2 s";

    // The engine destroyed: dead, no explosion, full smoke.
    SLand<CTestTank> other(host, kTankConfig, kOrigin, 0x1001);
    setHealth(other.object, "engine", 0);
    other.step(2);
    EXPECT_TRUE(other.object.isDead());
    EXPECT_FALSE(other.object.areDestroyedEffectsDone());
    EXPECT_FLOAT_EQ(other.object.getSmokeIntensity(), 1);
    // Still the first tank's explosion: losing the engine kills without adding an item to the
    // shared host.
    EXPECT_EQ(host.items.size(), 1u);
}

TEST_F(VehicleElementsTest, TheAmmunitionBurnsDownBelowMinFiringHealth)
{
    // The keys can simply be appended because kTankConfig ends with a line break after its last
    // element block.
    const std::string config = std::string(kTankConfig) + "Firing = 0.5\nMinFiringHealth = 0.3\n";
    SLand<CTestTank> tank(host, config.c_str(), kOrigin);
    CTestTank& t = tank.object;
    // Starts at MinFiringHealth itself, where the burning already sets in. One step takes 0.5 *
    // 0.02 = 0.01, leaving 0.29.
    setHealth(t, "ammo", 0.3f);
    tank.step();
    EXPECT_NEAR(healthOf(t, "ammo"), 0.29f, 1e-5);
    EXPECT_FLOAT_EQ(healthOf(t, "hull"), 1) << "only the ammunition burns";
    // Forty steps would take 0.4, more than the 0.29 left, so this also checks that burning stops
    // at 0.
    tank.step(40);
    EXPECT_FLOAT_EQ(healthOf(t, "ammo"), 0);
    tank.step();
    EXPECT_TRUE(t.areDestroyedEffectsDone());
}

TEST_F(VehicleElementsTest, ElementStatesTravelAsCommand103AndShowAsArguments)
{
    SLand<CTestTank> tank(host, kTankConfig, kOrigin);
    CTestTank& t = tank.object;
    setHealth(t, "engine", 0);
    // Half health still sets the bit, so track_r is sent as intact.
    setHealth(t, "track_r", 0.5f);
    tank.step();
    int32_t bits = 0;
    ASSERT_TRUE(t.getCommandValue(CMD_ELEMENT_STATES, &bits));
    // Eight elements give 0xFF, and clearing the engine's bit 3 leaves 0xF7.
    EXPECT_EQ(bits, 0xFF & ~(1 << 3)) << "bit i: element i above 0.001";
    TAnimationVals list;
    t.collectArgValues(list);
    // Starting at -1, which neither check accepts, tells an argument that was never listed from
    // one listed with 0.
    float engineArg = -1, ammoArg = -1;
    for (int i = 0; i < list.size(); ++i)
    {
        if (list[i].m_iId == 70)
            engineArg = list[i].m_fValue;
        if (list[i].m_iId == 71)
            ammoArg = list[i].m_fValue;
    }
    EXPECT_EQ(engineArg, 1);
    EXPECT_EQ(ammoArg, 0);

    // A copy takes the bits: intact or destroyed.
    SLand<CTestTank> copy(host, kTankConfig, kOrigin, 0x1001, true);
    CTestTank& c = copy.object;
    // Clears ammo's bit 4 as well, turning 0xF7 into 0xE7, so the copy must show a loss that the
    // sender did not have.
    c.setCommandValue(CMD_ELEMENT_STATES, static_cast<uint32_t>(bits) & ~(1u << 4), 2);
    copy.step();
    EXPECT_FLOAT_EQ(healthOf(c, "engine"), 0);
    EXPECT_FLOAT_EQ(healthOf(c, "ammo"), 0);
    // The sender's 0.5 does not survive the trip: one bit per element can only give 1 or 0.
    EXPECT_FLOAT_EQ(healthOf(c, "track_r"), 1);
    EXPECT_FLOAT_EQ(c.getLocalHealth(), 0);
    CPhysicsBody::TArgTable table;
    c.collectAnimArgs(table);
    // Must come before findOrInsert, which would add an entry for an absent id; the assertion ends
    // the test first.
    ASSERT_GE(table.findIndex(70), 0);
    EXPECT_FLOAT_EQ(table.findOrInsert(70).m_fValue, 1);
    EXPECT_EQ(table.findOrInsert(70).m_uFlags, 0x200);
}
