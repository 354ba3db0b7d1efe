// The drop tank: its masses, mirroring the aircraft, the drop with its fuel
// share, the bounce, the burst, catching fire, the water, the removal, the
// replica word, the effect values and the hits handed to the fuel system.
#include "SolidStoreTestSupport.h"

#include "ballistics/stores/DropFuelTank.h"

#include "platform/physics/DebugInfo.h"
#include "platform/physics/PipelineDescriptions.h"

#include <cmath>

using namespace SimulationSystem;
using namespace SolidNames;
using StoreTest::commandOf;
using StoreTest::findArg;

namespace
{
const double kGround[3] = {0, 1, 0};
const float kStill[3] = {0, 0, 0};

// A contact with the ground under the tank: the normal points from the tank
// into the ground.
SContactPoint groundContact(double y = 0.0)
{
    SContactPoint contact{};
    contact.m_Point[0] = 3;
    contact.m_Point[1] = y;
    contact.m_Point[2] = 4;
    contact.m_Normal[1] = -1;
    return contact;
}

// A vehicle that burns.
class CBurningTruck : public CPhysicsBody, public IBurningVehicle
{
public:
    CBurningTruck(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 0, host, GOT_TANK) {}
    float getFireIntensity() const override { return fire; }
    float fire = 0.5f;
};

// The tank hangs for the aircraft's fuel-system tank "TankL", item 2.
void bindToFuelTank(SSolidFixture& f, CDropFuelTank* tank)
{
    tank->setCarrierBinding(2, "TankL", 5, 6);
    Kestrin::CTankDescription spec;
    Kestrin::SPipelineSystemElement element;
    element.m_iKind = Kestrin::PIPELINE_TANK;
    element.m_iNumber = 3;
    element.m_Name = Kestrin::CName("TankL");
    element.m_pDescription = &spec;
    ASSERT_EQ(f.aircraft.fuel.createElement(element), 0);
}

// A tank made from its file and hung on the aircraft; null when either fails.
CDropFuelTank* hungTank(SSolidFixture& f, const char* path = kDropTank)
{
    auto* tank = f.make<CDropFuelTank>(path);
    return tank && f.aircraft.hang(tank) ? tank : nullptr;
}

// A tank dropped from the aircraft at a point with a velocity.
CDropFuelTank* droppedTank(SSolidFixture& f, const double at[3], const float velocity[3], float leak = 0.0f,
                           float fire = 0.0f, const char* path = kDropTank)
{
    CDropFuelTank* tank = hungTank(f, path);
    if (!tank)
        return nullptr;
    tank->setDropState(300.0f, 1.0f, leak, fire);
    SSolidFixture::release(tank, at, velocity);
    return tank;
}
} // namespace

TEST(DropFuelTank, TheMassesSplitTheConfiguredMass)
{
    const struct
    {
        const char* keys;
        float dry, fuel;
    } cases[] = {
        {"", 100, 300},
        {"DryMass = 50\n", 50, 350},
        {"FuelMass = 200\n", 200, 200},
        {"DryMass = 50\nFuelMass = 240\n", 160, 240}, // "FuelMass" wins
    };
    for (const auto& c : cases)
    {
        SSolidFixture f;
        auto* tank = f.makeFromText<CDropFuelTank>(std::string("object_name = T\nmass = 400\n") + c.keys);
        ASSERT_NE(tank, nullptr);
        EXPECT_FLOAT_EQ(tank->getDryMass(), c.dry) << c.keys;
        EXPECT_FLOAT_EQ(tank->getFuelMass(), c.fuel) << c.keys;
    }
}

TEST(DropFuelTank, OnTheAircraftItShowsTheFuelSystemsLeakAndFire)
{
    SSolidFixture f;
    CDropFuelTank* tank = hungTank(f);
    ASSERT_NE(tank, nullptr);
    tank->setCarrierBinding(2, "TankL", 5, 6);
    f.aircraft.arguments = {{5, 0.25f}, {6, 0.5f}};
    f.tick(tank);
    EXPECT_FLOAT_EQ(tank->getLeak(), 0.25f);
    EXPECT_FLOAT_EQ(tank->getFire(), 0.5f);
    EXPECT_TRUE(tank->isOnFire());
    int32_t word = 0;
    ASSERT_TRUE(tank->getCommandValue(CMD_TANK_EFFECTS, &word));
    EXPECT_EQ(static_cast<uint32_t>(word), 512u | 1024u << 16);
    // The fire blend moves 0.05 a collection towards the fire.
    const float blend = tank->getFireBlend();
    TAnimationVals args;
    tank->collectArgValues(args);
    EXPECT_FLOAT_EQ(tank->getFireBlend(), blend + 0.05f);
    ASSERT_NE(findArg(args, tank->getLeakArg()), nullptr);
    // At rest (below the switch speed): d x 0.08 + 0.01 with d = weight x intensity.
    const float w = tank->getFireBlend();
    EXPECT_FLOAT_EQ(findArg(args, tank->getLeakArg())->m_fValue, (1 - w) * 0.25f * 0.08f + 0.01f);
    EXPECT_FLOAT_EQ(findArg(args, tank->getFireArg())->m_fValue, w * 0.5f * 0.08f + 0.01f);
    EXPECT_EQ(findArg(args, tank->getFireArg())->m_uFlags, 0x201);
}

TEST(DropFuelTank, TheFuelIsKeptAsAShareOfAFullTankSoItsMassLeaksSmoothly)
{
    SSolidFixture f;
    CDropFuelTank* tank = hungTank(f);
    ASSERT_NE(tank, nullptr);
    // A full tank holds 600 kg; half of it is left.
    EXPECT_TRUE(tank->setDropState(600.0f, 0.5f, 0.1f, 0.0f));
    EXPECT_TRUE(tank->isReleased());
    EXPECT_FLOAT_EQ(tank->getConfiguredMass(), 600.0f * 0.5f + 100.0f);
    EXPECT_FLOAT_EQ(commandOf(tank, CMD_TANK_FUEL_AMOUNT), 0.5f);
    const double high[3] = {0, 1000, 0};
    SSolidFixture::release(tank, high, kStill);
    f.tick(tank);
    EXPECT_NEAR(tank->getFuelAmount(), 0.5f - 0.1f * 0.02f, 1e-6f);
    EXPECT_NEAR(tank->getConfiguredMass(), 600.0f * tank->getFuelAmount() + 100.0f, 1e-3f);
    EXPECT_NEAR(tank->getConfiguredMass(), 400.0f, 2.0f); // no jump at the first leak step
    f.tick(tank, 300);
    EXPECT_EQ(tank->getFuelAmount(), 0.0f);
    EXPECT_FLOAT_EQ(tank->getConfiguredMass(), 100.0f);
}

TEST(DropFuelTank, AHardLandingBouncesAndLeavesAnImpactWithoutBursting)
{
    SSolidFixture f;
    const float down[3] = {0, -30, 0};
    CDropFuelTank* tank = droppedTank(f, kGround, down);
    ASSERT_NE(tank, nullptr);
    f.tick(tank);
    const int32_t release = tank->getBodyTicks();
    const float falling[4] = {0, -30, 0, 0};
    tank->setVelocity(falling);
    SContactPoint contact = groundContact();
    tank->onContact(contact);
    // a = 15, b = 0.5 x 15 - 1: the velocity becomes -6.5 n.
    EXPECT_NEAR(tank->getState().velocity[1], 6.5f, 1e-4f);
    EXPECT_NEAR(tank->getState().velocity[0], 0.0f, 1e-6f);
    std::vector<CPlacedBody*> impacts = f.host.madeOf<CPlacedBody>(kImpact);
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(impacts[0]->placed[0], 3.0);
    EXPECT_FALSE(tank->hasExploded());
    EXPECT_EQ(f.itemsOf(kTankBurst), 0);
    // Removed 60 s after the release.
    EXPECT_EQ(tank->getLandedTick(), release + 3000);
}

TEST(DropFuelTank, ABurningTankBurstsOnlyAboveItsMaximumVelocity)
{
    for (const float speed : {10.0f, 10.1f})
    {
        SSolidFixture f;
        const float down[3] = {0, -speed, 0};
        CDropFuelTank* tank = droppedTank(f, kGround, down, 0.2f, 0.6f);
        ASSERT_NE(tank, nullptr);
        EXPECT_TRUE(tank->isOnFire());
        f.tick(tank);
        const float falling[4] = {0, -speed, 0, 0};
        tank->setVelocity(falling);
        SContactPoint contact = groundContact();
        tank->onContact(contact);
        const bool bursts = speed > 10.0f;
        EXPECT_EQ(tank->hasExploded(), bursts) << speed;
        EXPECT_EQ(f.itemsOf(kTankBurst), bursts ? 1 : 0);
        f.tick(tank);
        EXPECT_EQ(tank->isMarkedForRemoval(), bursts);
        if (!bursts)
            continue;
        EXPECT_EQ(tank->getFuelAmount(), 0.0f);
        EXPECT_EQ(tank->getLeak(), 1.0f);
        const SBatchExplosionItem* item = f.explosionOf(kTankBurst);
        // Half a metre along the normal, aimed along -n (upwards) for a
        // ground below, replicated at its first update.
        EXPECT_NEAR(item->m_Header.m_Position[1], -0.5, 1e-6);
        EXPECT_NEAR(item->m_Axis[1], 1.0f, 1e-6f);
        EXPECT_TRUE(item->m_Header.m_uFlags & BATCH_REPLICATE);
    }
}

TEST(DropFuelTank, ATankTouchingABurningVehicleCatchesFire)
{
    SSolidFixture f;
    CDropFuelTank* tank = droppedTank(f, kGround, kStill);
    ASSERT_NE(tank, nullptr);
    CBurningTruck truck(90 << 10, &f.host);
    SContactPoint contact = groundContact();
    contact.m_pHitBody = &truck;
    truck.fire = 0.01f; // not above 0.01
    tank->onContact(contact);
    EXPECT_FALSE(tank->isOnFire());
    truck.fire = 0.5f;
    tank->onContact(contact);
    EXPECT_TRUE(tank->isOnFire());
    EXPECT_FLOAT_EQ(tank->getLeak(), 0.01f);
    EXPECT_FLOAT_EQ(tank->getFire(), 0.01f);
}

TEST(DropFuelTank, InWaterTheFireGoesOutAndTheLeakStops)
{
    SSolidFixture f;
    // A lake 100 m below the aircraft's origin, where the tank's pose
    // starts: it falls into it on its third step.
    f.flatMap(true, 50.0f, -100.0f);
    const double above[3] = {0, -99.5, 0};
    const float down[3] = {0, -20, 0};
    CDropFuelTank* tank = droppedTank(f, above, down, 0.2f, 0.8f);
    ASSERT_NE(tank, nullptr);
    f.tick(tank, 2);
    EXPECT_FALSE(tank->isInWater());
    EXPECT_TRUE(tank->isOnFire());
    f.tick(tank);
    EXPECT_TRUE(tank->isInWater());
    EXPECT_FALSE(tank->isOnFire());
    EXPECT_EQ(tank->getFire(), 0.0f);
    EXPECT_EQ(f.host.madeOf<CPlacedBody>(kSplash).size(), 1u);
    // Held at the surface: while it stays in the water no fuel leaks.
    const double still[3] = {0, -100, 0};
    const float none[4] = {0, 0, 0, 0};
    tank->setVelocity(none);
    tank->setPosition(still);
    f.tick(tank, 2); // the body's pose follows one step behind
    ASSERT_TRUE(tank->isInWater());
    const float before = tank->getFuelAmount();
    f.tick(tank, 5);
    EXPECT_TRUE(tank->isInWater());
    EXPECT_EQ(tank->getFuelAmount(), before);
}

TEST(DropFuelTank, WithNoLandedDelayItGoesOnItsSecondFreeFrame)
{
    SSolidFixture f;
    auto* tank = f.makeFromText<CDropFuelTank>("object_name = T\nmass = 400\nGravityK = 0\nLandedDelay = 0\n");
    ASSERT_NE(tank, nullptr);
    tank->setMotionWithRoll(kGround, kStill, kStill, 0.0f);
    f.tick(tank);
    EXPECT_FALSE(tank->isMarkedForRemoval());
    f.tick(tank);
    EXPECT_TRUE(tank->isMarkedForRemoval());
}

TEST(DropFuelTank, TheEffectsWordPacksLeakAndFireAndAReplicaReadsIt)
{
    const struct
    {
        float leak, fire;
        bool onFire;
        uint32_t word;
    } cases[] = {
        {0.5f, 0.0f, false, 1024u},
        {0.25f, 0.5f, true, 512u | 1024u << 16},
        {0.5f, 0.5f, false, 1024u},       // the fire only while on fire
        {40.0f, 0.0f, false, 0xFFFFu},    // never into the fire's half
        {0.0f, 0.0f, true, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packTankEffects(c.leak, c.fire, c.onFire), c.word) << c.leak << ", " << c.fire;
    float leak = 0, fire = 0;
    bool onFire = false;
    unpackTankEffects(1024u, leak, fire, onFire);
    EXPECT_FLOAT_EQ(leak, 0.5f);
    EXPECT_FALSE(onFire);
    unpackTankEffects(512u | 1024u << 16, leak, fire, onFire);
    EXPECT_FLOAT_EQ(leak, 0.25f);
    EXPECT_FLOAT_EQ(fire, 0.5f);
    EXPECT_TRUE(onFire);

    SSolidFixture f;
    auto* copy = f.make<CDropFuelTank>(kDropTank);
    ASSERT_NE(copy, nullptr);
    copy->setCommand(CMD_TANK_FUEL_AMOUNT, 0.75f, 0);
    copy->setCommandValue(CMD_TANK_EFFECTS, 1024u, 2);
    copy->updateReplicaImage(0.02f);
    EXPECT_FLOAT_EQ(copy->getFuelAmount(), 0.75f);
    EXPECT_FLOAT_EQ(copy->getLeak(), 0.5f);
    EXPECT_FALSE(copy->isOnFire());
    // A share beyond a full tank from a peer is held to a full tank.
    auto* odd = f.make<CDropFuelTank>(kDropTank, 1);
    ASSERT_NE(odd, nullptr);
    odd->setCommand(CMD_TANK_FUEL_AMOUNT, 7.0f, 0);
    odd->updateReplicaImage(0.02f);
    EXPECT_FLOAT_EQ(odd->getFuelAmount(), 1.0f);
}

TEST(DropFuelTank, TheEffectValueGrowsWithSpeedAboveTheSwitchSpeed)
{
    const struct
    {
        float switchSpeed, speed, d, value;
    } cases[] = {
        {20, 10, 0.5f, 0.05f},
        {20, 20, 1.0f, 0.09f},
        {20, 135, 0.5f, 0.5f * 0.5f * 0.89f + 0.11f},
        {10, 300, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(effectAnimationValue(c.switchSpeed, c.speed, c.d), c.value, 1e-6f) << c.speed;
}

TEST(DropFuelTank, HitsOnTheAircraftPushItAndGoToItsFuelSystem)
{
    SSolidFixture f;
    CDropFuelTank* tank = hungTank(f);
    ASSERT_NE(tank, nullptr);
    bindToFuelTank(f, tank);

    SHitRecord hit;
    SShot shot;
    shot.m_pAmmoPath = "LuaScripts/WorldObjects/Bullets/Round.txt";
    const double at[3] = {1, 2, 3};
    const float normal[3] = {0, 1, 0};
    const float velocity[3] = {0, -400, 0};
    SHitResult result;
    result.m_fValues[0] = 7;
    tank->onHit(&result, 77, &shot, &hit, at, normal, velocity, 9);
    EXPECT_EQ(result.m_fValues[0], 0.0f);
    ASSERT_EQ(f.aircraft.forces.size(), 1u);
    EXPECT_EQ(f.aircraft.forces[0].item, 2);
    EXPECT_FLOAT_EQ(f.aircraft.forces[0].force[1], 0.5f * 0.05f * -400.0f);
    ASSERT_EQ(f.aircraft.fuel.getDirectHits().size(), 1u);
    const auto& [part, record] = f.aircraft.fuel.getDirectHits()[0];
    EXPECT_EQ(part, "TankL");
    EXPECT_EQ(record.m_iHitId, 9);
    EXPECT_EQ(record.m_iAttackerId, 77);
    EXPECT_EQ(record.m_iShell, 1);
    EXPECT_NEAR(record.m_fCalibre, 12.7f, 1e-4f);
    EXPECT_FLOAT_EQ(record.m_fDamage, 0.3f);
    EXPECT_FLOAT_EQ(record.m_fDamage2, 0.3f);

    // An aircraft without a fuel system reports it.
    f.aircraft.hasFuelSystem = false;
    tank->onHit(&result, 77, &shot, &hit, at, normal, velocity, 10);
    const Kestrin::CDebugInfo::SReport report = Kestrin::CDebugInfo::getLastReport();
    EXPECT_EQ(report.code, 16);
    EXPECT_EQ(report.function, "SimulationSystem::CDropFuelTank::beamHit");
    EXPECT_EQ(report.text, "The pointer to the FuelSystem is NULL!\n\nAirplane model name: \"TestPlane\"");
    // Hits on a free tank stay with it.
    f.aircraft.hasFuelSystem = true;
    f.aircraft.detachChild(tank);
    tank->onHit(&result, 77, &shot, &hit, at, normal, velocity, 11);
    EXPECT_EQ(f.aircraft.fuel.getDirectHits().size(), 1u);
    EXPECT_EQ(f.aircraft.forces.size(), 2u);
}

TEST(DropFuelTank, ABlastNearTheAircraftCountsAndGoesToItsFuelSystem)
{
    SSolidFixture f;
    CDropFuelTank* tank = hungTank(f);
    ASSERT_NE(tank, nullptr);
    bindToFuelTank(f, tank);
    ASSERT_NE(f.host.createBatchItem("LuaScripts/WorldObjects/Explosions/Flak.txt", 0), nullptr);
    const auto* flak = dynamic_cast<const CBatchExplosion*>(
        f.factory.getHandlerByName("LuaScripts/WorldObjects/Explosions/Flak.txt"));
    ASSERT_NE(flak, nullptr);

    SHitPart part;
    const double centre[3] = {0, 0, 5};
    const double target[3] = {0, 0, 0};
    const float normal[3] = {0, 0, 1};
    tank->onExplosion(flak, centre, 77, &part, target, normal);
    ASSERT_EQ(f.aircraft.explosionPoints.size(), 1u);
    ASSERT_EQ(f.aircraft.fuel.getExplosionHits().size(), 1u);
    const auto& [name, record] = f.aircraft.fuel.getExplosionHits()[0];
    EXPECT_EQ(name, "TankL");
    EXPECT_EQ(record.m_iExplosion, 1);
    EXPECT_EQ(record.m_iAttackerId, 77);
    // Blast at 5 m of a 10 m reach: half its damage, scaled by 0.01.
    EXPECT_NEAR(record.m_fBlastDamage, 0.005f, 1e-6f);
    EXPECT_EQ(record.m_fBlastDamage2, record.m_fBlastDamage);
    if (record.m_iFragments != 0)
    {
        EXPECT_FLOAT_EQ(record.m_fFragmentMass, 0.004f);
        EXPECT_GT(record.m_fFragmentDamage, 0.0f);
    }
    // Nothing without the target point.
    tank->onExplosion(flak, centre, 77, &part, nullptr, normal);
    EXPECT_EQ(f.aircraft.fuel.getExplosionHits().size(), 1u);
}
