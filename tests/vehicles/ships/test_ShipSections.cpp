// Hull sections: a destroyed section floods its points, sets the ship's
// life to 0 and sinks it, which is removed after "MaxDeleteTime" or once
// sunk deeper than its length; its explosion comes once; sections smoke,
// burn down, repair and keep their health with the defaults; a drowned fire
// dies out; a repair refills and rights the hull; collision damage once per
// "ColDamageDelay".
#include "ShipTestWorld.h"

#include "vehicles/ships/ShipIds.h"

#include "objects/BodyContact.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SimulationSystem;

TEST(ShipSections, ADestroyedSectionFloodsAndSinksTheShip)
{
    SShipRig<> rig("MaxDeleteTime = 1000\n");
    rig.host.batchKinds["BoomEffect"] = "CBatchTrashAnimated";
    rig.step(100);
    rig.ship.getSections()[0].m_fHealth = 0;
    rig.step();
    EXPECT_EQ(rig.ship.shipHealth(), 0) << "one destroyed section: no life at once";
    EXPECT_FLOAT_EQ(shipCommand(rig.ship, CMD_SHIP_LIFE), 0);
    // The bow's points lose their flooding rate and every point its sinking rate.
    EXPECT_NEAR(rig.ship.m_Points[0].volume, 250 - 30 * 0.02, 1e-3);
    EXPECT_NEAR(rig.ship.m_Points[4].volume, 250 - 20 * 0.02, 1e-3);
    rig.step(200);
    ASSERT_EQ(rig.host.items.size(), 1u) << "the explosion comes once";
    EXPECT_EQ(rig.host.batchNames.size(), 1u);
    EXPECT_NEAR(rig.host.items[0]->position[1], 2.1, 0.5);
    bool removed = false;
    for (int i = 0; i < 10000 && !removed; ++i)
    {
        rig.step();
        removed = rig.ship.isMarkedForRemoval();
    }
    ASSERT_TRUE(removed) << "last depth " << rig.ship.getPosition()[1];
    EXPECT_LT(rig.ship.getPosition()[1], -50) << "sunk deeper than its length";
    EXPECT_LT(rig.ship.getTimeSinceDestruction(), 1000);
    EXPECT_LT(rig.ship.getWakeIntensity(), 1);
}

TEST(ShipSections, AWreckIsRemovedAfterMaxDeleteTimeUnlessKept)
{
    SShipRig<> rig("MaxDeleteTime = 2\n");
    rig.ship.getSections()[1].m_fHealth = 0;
    rig.step(99);
    EXPECT_FALSE(rig.ship.isMarkedForRemoval());
    rig.step(5);
    EXPECT_TRUE(rig.ship.isMarkedForRemoval());

    SShipRig<> kept("MaxDeleteTime = 2\n");
    kept.ship.setDeleteAfterDeath(0);
    kept.ship.getSections()[1].m_fHealth = 0;
    kept.step(200);
    EXPECT_FALSE(kept.ship.isMarkedForRemoval());
    EXPECT_EQ(kept.ship.getTimeSinceDestruction(), 0);
}

TEST(ShipSections, SmokeBurnAndRepair)
{
    struct SCase
    {
        const char* what;
        const char* keys;
        float start;
        float afterTenSeconds;
    };
    const SCase cases[] = {
        {"with the defaults a smoking section keeps its health", "", 0.5f, 0.5f},
        {"at exactly SmokeStartHealth it burns down", "Firing = 0.02\n", 0.6f, 0.5f},
        {"above it, it repairs up to RegenerationMax", "RegenerationMax = 0.95\n", 0.9f, 0.95f},
        {"below RegenerationMin it only burns", "RegenerationMin = 0.4\n", 0.3f, 0.2f},
    };
    for (const SCase& c : cases)
    {
        // The keys go into the hull section's block.
        std::string text = shipFixture("/ship.txt");
        const size_t hull = text.find("Section hull\n{\n");
        text.insert(hull + std::strlen("Section hull\n{\n"), c.keys);
        CLandHost host;
        host.landscape().setFlatMap(0, true);
        host.landscape().setWaterDepth(200);
        CFGREADER reader;
        reader.ParseText(text.c_str(), text.size(), "ship.txt");
        CShip ship(0x3100, 77, &host);
        ASSERT_TRUE(ship.init(&reader, SObjectAttr{}));
        host.add(&ship);
        ship.getSections()[1].m_fHealth = c.start;
        for (int i = 0; i < 500; ++i)
        {
            CPhysicsBody& body = ship;
            body.simulate(0.02f);
        }
        EXPECT_NEAR(ship.getSections()[1].m_fHealth, c.afterTenSeconds, 2e-3) << c.what;
        const SSectionAnimRecord& record = ship.getSectionRecords()[1];
        if (c.start <= 0.6f)
        {
            EXPECT_TRUE(record.smokeStarted) << c.what;
            EXPECT_NEAR(record.smokeValue, (1 - ship.getSections()[1].m_fHealth) * 0.3f, 1e-3) << c.what;
        }
        host.objects.erase(ship.getGID());
        ship.uninit();
    }
}

TEST(ShipSections, FireBurnsAboveWaterAndDrownsBelow)
{
    SShipRig<> rig("MaxDeleteTime = 1000\n");
    rig.ship.setDeleteAfterDeath(0);
    auto& record = rig.ship.sectionRecords()[2];
    rig.ship.getSections()[2].m_fHealth = 0;
    rig.step(50);
    EXPECT_NEAR(record.fireValue, 1 - 1.0f / 100, 0.01) << "a second into 100 s of fire";
    rig.step(10);
    EXPECT_EQ(record.destructionValue, 1) << "destroyed, after the 1 s delay";
    TAnimationVals list;
    rig.ship.collectSectionArgs(list);
    EXPECT_NEAR(argOf(list, 60100), record.fireValue, 1e-6);
    EXPECT_EQ(argOf(list, 281), 1);
    // Push the effect point under water: the fire jumps to 20 s before its
    // end and dies out within 4 s.
    rig.ship.m_Position[1] = -30;
    rig.step(1);
    EXPECT_NEAR(record.fireValue, 20.0f / 100, 0.01);
    rig.ship.m_Position[1] = -30;
    rig.step(210);
    EXPECT_EQ(record.fireValue, 0);
}

TEST(ShipSections, SharedSmokeAndFireArgumentShowsTheLarger)
{
    std::string text = shipFixture("/ship.txt");
    const size_t hull = text.find("Section hull\n{\n");
    text.insert(hull + std::strlen("Section hull\n{\n"), "SmokeArgBase = 60100\n");
    CLandHost host;
    host.landscape().setFlatMap(0, true);
    CFGREADER reader;
    reader.ParseText(text.c_str(), text.size(), "ship.txt");
    CShip ship(0x3100, 77, &host);
    ASSERT_TRUE(ship.init(&reader, SObjectAttr{}));
    auto& record = ship.sectionRecords()[1];
    record.smokeValue = 0.2f;
    record.fireValue = 0.1f;
    TAnimationVals list;
    ship.collectSectionArgs(list);
    // The bow's and stern's fire (0) and the hull's smoke; not its fire.
    std::vector<float> shown;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_iId == 60100)
            shown.push_back(list[i].m_fValue);
    EXPECT_EQ(shown, (std::vector<float>{0.0f, 0.2f, 0.0f}));
    record.smokeValue = 0.05f;
    list.clear();
    ship.collectSectionArgs(list);
    shown.clear();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_iId == 60100)
            shown.push_back(list[i].m_fValue);
    EXPECT_EQ(shown, (std::vector<float>{0.0f, 0.1f, 0.0f})) << "the fire when it is the larger";
    ship.uninit();
}

TEST(ShipSections, ARepairRefillsAndRightsTheHull)
{
    SShipRig<> rig;
    rig.ship.getSections()[0].m_fHealth = 0.5f;
    for (SBuoyancyPoint& point : rig.ship.m_Points)
        point.volume = 100;
    rig.ship.decreaseLife(-0.5f);
    EXPECT_FLOAT_EQ(rig.ship.getSections()[0].m_fHealth, 1);
    EXPECT_FLOAT_EQ(rig.ship.getRightingTimer(), 1);
    for (const SBuoyancyPoint& point : rig.ship.m_Points)
        EXPECT_FLOAT_EQ(point.volume, 250);
    rig.ship.decreaseLife(0.25f);
    EXPECT_FLOAT_EQ(rig.ship.getSections()[0].m_fHealth, 0.75f);
}

TEST(ShipSections, CollisionDamageOncePerDelay)
{
    SShipRig<> rig("ColDamageDelay = 1\n", "/ship.txt", "stern",
                   "AlwaysColDamage = 1\nCollisionMinImpulse = 1000\nCollisionLifeRate = 10000000\n");
    rig.step();
    SContactPoint contact{};
    contact.m_Point[0] = 20;
    contact.m_Point[1] = 1;
    contact.m_Normal[0] = -1;
    contact.m_fDepth = 0.3f;
    contact.m_OtherVelocity[0] = -10;
    // A hit on no named convex still reaches every section from 1 on that
    // always takes collision damage: the stern.
    EXPECT_TRUE(rig.ship.onContact(contact));
    EXPECT_EQ(rig.ship.getCollisionCountdown(), 50);
    const float once = rig.ship.getSections()[2].m_fHealth;
    EXPECT_LT(once, 1);
    EXPECT_EQ(rig.ship.getSections()[1].m_fHealth, 1) << "the hull does not";
    EXPECT_TRUE(rig.ship.onContact(contact));
    EXPECT_EQ(rig.ship.getSections()[2].m_fHealth, once) << "not again within the delay";
    rig.step(50);
    EXPECT_TRUE(rig.ship.onContact(contact));
    EXPECT_LT(rig.ship.getSections()[2].m_fHealth, once);
    contact.m_fDepth = 0;
    EXPECT_FALSE(rig.ship.onContact(contact)) << "no depth, no contact";
}

TEST(ShipSections, ASinkingShipThrowsItsSinkEffectsAtTheSurface)
{
    SShipRig<> rig("SinkEffectScript = \"SinkFoam\"\nMaxDeleteTime = 1000\n");
    rig.host.batchKinds["SinkFoam"] = "CBatchTrashAnimated";
    rig.ship.getSections()[1].m_fHealth = 0;
    rig.step(600);
    ASSERT_LT(rig.ship.m_Velocity[1], -0.02f) << "going down";
    ASSERT_GE(rig.host.items.size(), 3u);
    for (const auto& item : rig.host.items)
        EXPECT_NEAR(item->position[1], 0.1, 1e-6) << "on the surface";
    EXPECT_GE(rig.ship.getSinkEffectInterval(), 0.8f);
    EXPECT_LE(rig.ship.getSinkEffectInterval(), 1.6f);
}

TEST(ShipSections, ANetworkCopyTakesThrottleAndLifeFromTheCommands)
{
    CShipHost host;
    host.landscape().setFlatMap(0, true);
    const std::string text = shipFixture("/ship.txt");
    CFGREADER reader;
    reader.ParseText(text.c_str(), text.size(), "ship.txt");
    CShip copy(0x3300, 77, &host);
    copy.setNetReplica();
    ASSERT_TRUE(copy.init(&reader, SObjectAttr{}));
    host.add(&copy);
    CPhysicsBody& body = copy;
    body.simulate(0.02f);
    EXPECT_FLOAT_EQ(copy.getThrottle(), 0.05f) << "no throttle heard yet";
    copy.setCommand(CMD_SHIP_ENGINE_RUNNING, 1, 2);
    copy.setCommand(CMD_SHIP_THROTTLE, 0.7f, 16);
    copy.setCommand(CMD_SHIP_LIFE, 0.4f, 2);
    body.simulate(0.02f);
    EXPECT_FLOAT_EQ(copy.getThrottle(), 0.7f);
    EXPECT_FLOAT_EQ(copy.shipHealth(), 0.4f);
    copy.setCommand(CMD_SHIP_ENGINE_RUNNING, 0, 2);
    body.simulate(0.02f);
    EXPECT_EQ(copy.getThrottle(), 0) << "the engine stopped";
    host.objects.erase(copy.getGID());
    copy.uninit();
}
