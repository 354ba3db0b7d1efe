// The paratrooper load: release requests, the crew check, injury by
// acceleration, the survivors by health, the jumps, the quantity argument
// and the replica's count.
#include "SolidStoreTestSupport.h"

#include "ballistics/stores/ParatroopersCreator.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"

#include "platform/physics/Terrain.h"

#include <cmath>

using namespace SimulationSystem;
using namespace SolidNames;
using StoreTest::findArg;

namespace
{
// The aircraft's door: an ejection place on the load with a seat for the jumper.
class CDoor : public CPhysicsBody
{
public:
    CDoor(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 0, host, GOT_EJECTION_PLACE)
    {
        const char text[] = "object_name = Door\nattach 0 { position = 0, 0, 0 }\n";
        // The config is a member of this class, so it is still alive when the destructor calls
        // uninit().
        m_Config.ParseText(text, std::strlen(text), "Door.txt");
        init(&m_Config, SObjectAttr{});
    }
    ~CDoor() override
    {
        // Detaching takes the entry out of the children, which would leave a running iterator
        // invalid; the loop therefore starts again from begin() each time. The children here are
        // the jumpers placed at the door.
        for (auto it = getChildren().begin(); it != getChildren().end(); it = getChildren().begin())
            detachChild(it->first);
        uninit();
    }

private:
    CFGREADER m_Config;
};

struct SLoadFixture : SSolidFixture
{
    // The host belongs to the base fixture and is built before the door, so its address can be
    // handed over here.
    SLoadFixture() : door(95 << 10, &host)
    {
        load = make<CParatroopersCreator>(kParatroopers);
        EXPECT_NE(load, nullptr);
        EXPECT_TRUE(aircraft.hang(load));
        // Registered under its id so that the host can find the door when it is looked up by id.
        host.objects[door.getGID()] = &door;
    }
    ~SLoadFixture()
    {
        // The door is destroyed before the base fixture and the load it holds, so it must not stay
        // among the load's children. A test that has already detached it finds no parent here.
        if (door.getParent())
            door.getParent()->detachChild(&door);
    }
    // A granted release request: fast and high.
    void requestRelease(float speed = 60.0f, float altitude = 150.0f)
    {
        aircraft.velocity[0] = speed;
        aircraft.altitude = altitude;
        // The answer is false even when the request is granted: the call starts the jump, but the
        // load itself stays on the aircraft.
        EXPECT_FALSE(load->detachFromCarrier());
    }
    CDoor door;
    CParatroopersCreator* load = nullptr;
};
} // namespace

TEST(ParatroopersCreator, AReleaseRequestStartsTheJumpOnlyFastAndHighEnough)
{
    const struct
    {
        float speed, altitude;
        bool jumping;
    } cases[] = {{40, 150, false}, {60, 90, false}, {60, 150, true}};
    for (const auto& c : cases)
    {
        // A fresh load for each case, since a jump once started would show in the next one.
        SLoadFixture f;
        f.requestRelease(c.speed, c.altitude);
        EXPECT_EQ(f.load->isJumping(), c.jumping) << c.speed << " m/s at " << c.altitude << " m";
        EXPECT_EQ(f.load->getParent(), &f.aircraft); // it never leaves
    }
    SLoadFixture f;
    f.aircraft.detachChild(f.load);
    CTestCarrier truck(81 << 10, &f.host);
    ASSERT_TRUE(truck.hang(f.load));
    EXPECT_FALSE(f.load->detachFromCarrier());
    EXPECT_FALSE(f.load->isJumping()); // only an aircraft starts it
    truck.detachChild(f.load);
}

TEST(ParatroopersCreator, TheLoadLeavesOnceTheCrewHasGone)
{
    SLoadFixture f;
    f.host.ejectOrder = 0;
    // The crew is looked at on every 64th tick only: 63 steps ask nothing, the next one asks once
    // and starts the jump without any release request.
    f.tick(f.load, 63);
    EXPECT_TRUE(f.host.ejectOrderAsked.empty());
    EXPECT_FALSE(f.load->isJumping());
    f.tick(f.load);
    ASSERT_EQ(f.host.ejectOrderAsked.size(), 1u);
    EXPECT_EQ(f.host.ejectOrderAsked[0].first, f.load);
    EXPECT_TRUE(f.host.ejectOrderAsked[0].second);
    EXPECT_TRUE(f.load->isJumping());
}

TEST(ParatroopersCreator, OnATransportTheLoadGoesOnceItsPilotAndGunnersHaveGone)
{
    SSolidFixture f;
    // Lets the host answer from the bots' real state instead of a preset order.
    f.host.useCrewRule = true;
    const char text[] = "object_name = Transport\nattach 0 { }\nattach 1 { }\nattach 2 { }\n";
    CFGREADER config;
    config.ParseText(text, std::strlen(text), "Transport.txt");
    CControlled transport(90 << 10, 0, &f.host, GOT_PLANE), turret(91 << 10, 0, &f.host, GOT_VEHICLE_TURRET);
    ASSERT_TRUE(transport.init(&config, SObjectAttr{}));
    ASSERT_TRUE(turret.init(&config, SObjectAttr{}));
    CBot pilot(92 << 10, 0, &f.host, GOT_BOT), gunner(93 << 10, 0, &f.host, GOT_BOT);
    pilot.setInfoFlags(BOT_INFO_ALIVE);
    gunner.setInfoFlags(BOT_INFO_ALIVE);
    ASSERT_TRUE(transport.attachChild(&pilot, 0));
    ASSERT_TRUE(turret.attachChild(&gunner, 0));
    // The gunner sits on the turret and not on the transport itself, so the crew check has to look
    // through the attached objects as well.
    ASSERT_TRUE(transport.attachChild(&turret, 2));
    auto* load = f.make<CParatroopersCreator>(kParatroopers);
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(transport.attachChild(load, 1));

    const struct
    {
        const char* who; // who leaves before the next check
        CBot* bot;
        bool jumping;
    } steps[] = {{"nobody", nullptr, false}, {"the pilot", &pilot, false}, {"the gunner", &gunner, true}};
    // The steps build on each other: the pilot stays gone while the gunner is tested, and the load
    // waits for both.
    for (const auto& step : steps)
    {
        if (step.bot)
            step.bot->setInfoFlags(0);
        // 64 steps always contain exactly one crew check, wherever the count stands.
        f.tick(load, 64);
        EXPECT_EQ(load->isJumping(), step.jumping) << step.who << " has gone";
    }
    // These objects are destroyed before the fixture that made the load, so every link is undone
    // first, and uninit() runs on objects without children.
    transport.detachChild(load);
    transport.detachChild(&turret);
    turret.detachChild(&gunner);
    transport.detachChild(&pilot);
    turret.uninit();
    transport.uninit();
}

TEST(ParatroopersCreator, AtSixtyPerCentHealthSixOfTenJumpOneAJumpPeriodApart)
{
    SLoadFixture f;
    ASSERT_TRUE(f.load->attachChild(&f.door, 1));
    // Makes the velocity depend on the place on the aircraft, so the check below can tell the exit
    // point from the aircraft's origin.
    f.aircraft.turn[1] = 0.5f;
    // Leaves 0.6 of the life: (int)(0.6 x 10.5) = 6 of the ten are fit to jump.
    f.load->decreaseLife(0.4f);
    f.requestRelease();
    EXPECT_FALSE(f.load->isUnloading()); // the door is not known before the first jump
    f.tick(f.load, 101);
    EXPECT_EQ(f.load->getJumped(), 1);
    EXPECT_EQ(f.load->getRemaining(), 6); // counted before the jump
    EXPECT_TRUE(f.load->isUnloading());
    std::vector<CBotCharacter*> jumpers = f.host.madeOf<CBotCharacter>(kParatrooper);
    ASSERT_EQ(jumpers.size(), 1u);
    CBotCharacter* first = jumpers[0];
    EXPECT_EQ(first->getParent(), &f.door);
    EXPECT_EQ(first->getLauncherId(), f.aircraft.getGID());
    EXPECT_EQ(f.host.created.back().owner, f.aircraft.getGID());
    // Moving with the aircraft at the exit point.
    const double* w = f.load->getWorldTransform();
    // The exit point (1, 2, 3) taken to the world: the y terms of the three axes are at 1, 5 and
    // 9, the y of the origin at 13.
    const double exitY = 1 * w[1] + 2 * w[5] + 3 * w[9] + w[13];
    EXPECT_FLOAT_EQ(first->getMotion().getVelocity()[0], 60.0f);
    EXPECT_FLOAT_EQ(first->getMotion().getVelocity()[1], static_cast<float>(0.5 * exitY));
    // The count is taken at the start of a step, so the first jump shows only now: 6 - 1 = 5.
    f.tick(f.load);
    EXPECT_EQ(f.load->getRemaining(), 5);
    f.tick(f.load, 600);
    // The four lost to the injury are never made: the jumps stop at six and the load reports
    // itself empty.
    EXPECT_EQ(f.load->getJumped(), 6);
    EXPECT_EQ(f.load->getRemaining(), 0);
    EXPECT_EQ(f.load->getItemCount(), 0);
    EXPECT_FALSE(f.load->isUnloading());
    EXPECT_EQ(f.host.madeOf<CBotCharacter>(kParatrooper).size(), 6u);
    EXPECT_EQ(StoreTest::commandOf(f.load, CMD_PARATROOPERS_REMAINING) , 0.0f);
    f.load->detachChild(&f.door);
}

TEST(ParatroopersCreator, WithoutADoorTheyAreMadeButNotPlaced)
{
    SLoadFixture f;
    f.requestRelease();
    f.tick(f.load, 101);
    // A jump counts even without a door. The jumper then gets neither a parent nor a launcher id,
    // which stays at -1.
    EXPECT_EQ(f.load->getJumped(), 1);
    std::vector<CBotCharacter*> jumpers = f.host.madeOf<CBotCharacter>(kParatrooper);
    ASSERT_EQ(jumpers.size(), 1u);
    EXPECT_EQ(jumpers[0]->getParent(), nullptr);
    EXPECT_EQ(jumpers[0]->getLauncherId(), -1);
}

TEST(ParatroopersCreator, HardAccelerationsHurtTheLoadButNotInItsFirstTicks)
{
    SLoadFixture f;
    // The first 100 ticks never hurt, however hard the change.
    for (int i = 0; i < 100; ++i)
    {
        // A change of 500 m/s within one 0.02 s step is 25000 m/s^2, far beyond the deadly 830, so
        // only the grace period can keep the life at 1.
        f.aircraft.velocity[0] = (i % 2) ? 500.0f : 0.0f;
        f.tick(f.load);
    }
    EXPECT_FLOAT_EQ(f.load->getLife(), 1.0f);
    // The loop ends on an odd i, at 500 m/s, so these steps see no change of speed. They also
    // carry the load past its protected ticks.
    f.tick(f.load, 2); // steady at 500 m/s
    EXPECT_FLOAT_EQ(f.load->getLife(), 1.0f);
    // 607.5 m/s^2 for one step: (607.5 - 385) / (830 - 385) = 0.5 of the life.
    f.aircraft.velocity[0] = 500.0f + 607.5f * 0.02f;
    f.tick(f.load);
    EXPECT_NEAR(f.load->getLife(), 0.5f, 1e-4f);
    // The survivors follow the health a step later: (int)(0.5 x 10.5) = 5.
    f.tick(f.load, 2);
    EXPECT_EQ(f.load->getRemaining(), 5);
    // At the deadly acceleration and beyond the whole life goes.
    f.aircraft.velocity[0] += 900.0f * 0.02f;
    f.tick(f.load);
    EXPECT_EQ(f.load->getLife(), 0.0f);
}

TEST(ParatroopersCreator, TheQuantityArgumentShowsHowFarTheLoadHasEmptied)
{
    SLoadFixture f;
    TAnimationVals full;
    f.load->collectArgValues(full);
    ASSERT_NE(findArg(full, 100), nullptr);
    // The value is (10.5 - remaining) / 11: 0.5 / 11 with all ten aboard and 10.5 / 11 with none,
    // so it reaches neither 0 nor 1.
    EXPECT_FLOAT_EQ(findArg(full, 100)->m_fValue, 0.5f / 11.0f);
    EXPECT_EQ(findArg(full, 100)->m_uFlags, 128);
    SBodyRenderRecord record;
    f.load->fillRootRenderState(record);
    EXPECT_FLOAT_EQ(record.m_State.m_fMass, 1000.0f);

    f.load->decreaseLife(1.0f);
    // Two steps, because the remaining count follows the health one step late.
    f.tick(f.load, 2);
    EXPECT_EQ(f.load->getRemaining(), 0);
    TAnimationVals empty;
    f.load->collectArgValues(empty);
    EXPECT_FLOAT_EQ(findArg(empty, 100)->m_fValue, 10.5f / 11.0f);
    f.load->fillChildRenderState(record);
    // The rendered mass follows the load down, from 1000 when full to 0 when nobody is left.
    EXPECT_FLOAT_EQ(record.m_State.m_fMass, 0.0f);
}

TEST(ParatroopersCreator, TheDropIsAimedAsAContainersIs)
{
    SLoadFixture f;
    Kestrin::CEarth_Terrain terrain;
    terrain.init();
    terrain.setFlat(10.0f, false);
    float direction[3] = {}, time = 0;
    const double from[3] = {0, 600, 0}, to[3] = {500, 110, 0};
    EXPECT_TRUE(f.load->aimAt(direction, from, to, &terrain, &time, 0.0f));
    // (110 - 10) / 5 = 20 s, the same descent rate as the container's; a target below the terrain
    // is refused in the same way.
    EXPECT_FLOAT_EQ(time, 20.0f);
    const double under[3] = {500, 5, 0};
    EXPECT_FALSE(f.load->aimAt(direction, from, under, &terrain, &time, -1.0f));
}

TEST(ParatroopersCreator, AReplicaCountsWhatCommand20018Carries)
{
    SSolidFixture f;
    auto* copy = f.make<CParatroopersCreator>(kParatroopers);
    ASSERT_NE(copy, nullptr);
    copy->setCommandValue(CMD_PARATROOPERS_REMAINING, 7u, 2);
    copy->updateReplicaImage(0.02f);
    EXPECT_EQ(copy->getRemaining(), 7);
    EXPECT_EQ(copy->getItemCount(), 7);
    copy->setCommandValue(CMD_PARATROOPERS_REMAINING, 64u, 2); // more than the load holds
    copy->updateReplicaImage(0.02f);
    EXPECT_EQ(copy->getRemaining(), 10);
    // Read as a signed number this is -1, so it is held to 0 and not to the full ten.
    copy->setCommandValue(CMD_PARATROOPERS_REMAINING, 0xFFFFFFFFu, 2);
    copy->updateReplicaImage(0.02f);
    EXPECT_EQ(copy->getRemaining(), 0);
    auto* none = f.make<CParatroopersCreator>(kParatroopers, 1);
    ASSERT_NE(none, nullptr);
    none->updateReplicaImage(0.02f);
    // Until the command has arrived a replica shows nobody aboard, not a full load.
    EXPECT_EQ(none->getRemaining(), 0);
}
