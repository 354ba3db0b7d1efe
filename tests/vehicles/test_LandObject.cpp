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
