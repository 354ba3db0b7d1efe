#include "MaintenanceTestWorld.h"

#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
const double kAt[3] = {100, 5, 200};

const char* kTwoElements = R"(class_name = "CAttachedVehicle"
Mass = 4000
Firing = 0.5
MinFiringHealth = 0.3
dmgelement hull { damageablePart = "body", "cab"; CollisioDamageSens = 0 }
dmgelement Engine { damageablePart = "body"; DamageArg = 12 }
)";
} // namespace

TEST(LandObject, IsAGroundVehicleWithADamagePartWhoseHealthIsTheProductOfItsElements)
{
    CMaintenanceHost host;
    SSupplier truck(host, 101, kAt, 0x2000, kTwoElements);
    CAttachedVehicle& v = truck.vehicle;
    EXPECT_EQ(v.getType(), GOT_VEHICLE);
    EXPECT_EQ(getDamagePart(&v), static_cast<CDamage*>(&v));
    EXPECT_EQ(v.getMaterialType(nullptr, nullptr), MT_ARMOR);
    EXPECT_FLOAT_EQ(v.getLandMass(), 4000);
    EXPECT_EQ(v.getPosition()[1], 5);
    ASSERT_EQ(v.getElements().size(), 2u);
    EXPECT_EQ(v.findElement("engine"), v.getElements()[1].get());
    EXPECT_EQ(v.findElement("engine")->getElementDamageArg(), 12);
    EXPECT_EQ(v.findElement(nullptr), nullptr);

    v.getElements()[0]->setElementHealth(0.5f);
    v.getElements()[1]->setElementHealth(0.4f);
    v.markHealthDirty();
    EXPECT_NEAR(v.getLocalHealth(), 0.2f, 1e-6f);

    // Repairs and damage move every element, each within 0..1.
    v.decreaseLife(-0.5f);
    EXPECT_FLOAT_EQ(v.getElements()[0]->getElementHealth(), 1.0f);
    EXPECT_FLOAT_EQ(v.getElements()[1]->getElementHealth(), 0.9f);
    v.decreaseLife(2);
    EXPECT_FLOAT_EQ(v.getElements()[0]->getElementHealth(), 0.0f);
    EXPECT_FLOAT_EQ(v.getLocalHealth(), 0.0f);

    // Collisions spare an insensitive element.
    v.decreaseLife(-1);
    EXPECT_EQ(v.applyCollisionDamage(0.25f), 2);
    EXPECT_FLOAT_EQ(v.getElements()[0]->getElementHealth(), 1.0f);
    EXPECT_FLOAT_EQ(v.getElements()[1]->getElementHealth(), 0.75f);
    EXPECT_FALSE(v.getElements()[0]->applyElementCollisionDamage(1));
}

TEST(LandObject, DiesAtZeroHealthAndLivesAgainWhenRepaired)
{
    CMaintenanceHost host;
    SSupplier truck(host, 101, kAt, 0x2000, kTwoElements);
    CAttachedVehicle& v = truck.vehicle;
    v.setCachedHealth(0);
    v.updateDeathState();
    EXPECT_TRUE(v.isDead());
    EXPECT_TRUE(v.areDestroyedEffectsDone());
    EXPECT_TRUE(v.isExplosionSoundPending());
    EXPECT_FLOAT_EQ(v.getDestructArgValue(), 1.0f);
    // The wreck burns down over "FireEffectTime" (100 s).
    v.updateFireAndSmoke(50);
    EXPECT_FLOAT_EQ(v.getFireIntensity(), 0.5f);
    EXPECT_TRUE(v.isBurning());

    v.setCachedHealth(0.01f);
    v.updateDeathState();
    EXPECT_FALSE(v.isDead());
    EXPECT_FALSE(v.areDestroyedEffectsDone());
    EXPECT_FLOAT_EQ(v.getFireElapsed(), 0.0f);
    v.updateFireAndSmoke(0.02f);
    EXPECT_FLOAT_EQ(v.getDestructArgValue(), 0.0f);
    EXPECT_FLOAT_EQ(v.getSmokeIntensity(), 0.99f);
    // An attached vehicle is never removed by its own timer.
    EXPECT_FLOAT_EQ(v.updateRemovalTimer(1000), 0.0f);
}

TEST(LandObject, BurnsAtItsFiringRateOnlyAtOrBelowItsFiringHealth)
{
    CMaintenanceHost host;
    SSupplier truck(host, 101, kAt, 0x2000, kTwoElements);
    CAttachedVehicle& v = truck.vehicle;
    v.setCachedHealth(0.31f);
    v.applyFireDamage(1);
    EXPECT_FLOAT_EQ(v.getCachedHealth(), 0.31f);
    v.setCachedHealth(0.3f);
    v.applyFireDamage(0.2f);
    EXPECT_FLOAT_EQ(v.getCachedHealth(), 0.2f);
    v.applyFireDamage(1);
    EXPECT_FLOAT_EQ(v.getCachedHealth(), 0.0f);
}

TEST(LandObject, AnAttachedVehicleLosesHealthByTheImpulseOfWhatRunsIntoIt)
{
    CMaintenanceHost host;
    SSupplier truck(host, 101, kAt, 0x2000, kTwoElements);
    CAttachedVehicle& v = truck.vehicle;
    v.simulate(0.02f);
    v.rotateRenderRecords(); // the body's mass is its land mass from then on
    ASSERT_FLOAT_EQ(v.getMass(), 4000);
    // Something coming at it along the contact normal (from the vehicle into
    // it) at a speed; the ground's side has no mass of its own.
    auto contact = [](float speed) {
        SContactPoint c{};
        c.m_Normal[0] = 1;
        c.m_OtherVelocity[0] = -speed;
        return c;
    };
    struct SCase
    {
        float speed;      // m/s, positive: approaching
        bool vulnerable;
        float health;     // after the contact
        float impulseX;   // the contact's force of one tick
    };
    // J = 1.1 x speed x 4000; the impulse J counts above 15000, taking
    // J / 25000 of the health; the force is 50 J against the normal.
    const SCase cases[] = {
        {2.5f, true, 1.0f, -50 * 11000.0f},
        {-3.0f, true, 1.0f, -50 * 11000.0f}, // separating: the last impulse stays
        {5.0f, false, 1.0f, -50 * 22000.0f},
        {5.0f, true, 1.0f - 22000.0f / 25000, -50 * 22000.0f},
        {5.0f, true, 0.0f, -50 * 22000.0f}, // never below 0
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.speed);
        v.setVulnerable(c.vulnerable);
        SContactPoint record = contact(c.speed);
        EXPECT_TRUE(v.onContact(record));
        EXPECT_NEAR(v.getCachedHealth(), c.health, 1e-4f);
        EXPECT_NEAR(v.getContactImpulse()[0], c.impulseX, 1.0f);
    }
    v.updateDeathState();
    EXPECT_TRUE(v.isDead());
}
