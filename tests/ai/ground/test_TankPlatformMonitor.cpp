// The tank platform monitor: its damage table, the order status and its
// report every 8 ticks, the movement damage groups, the fuel, the position
// report every 500 m, the crew's radio calls and the relays of orders.
#include "tests/ai/ground/vehicle/VehicleAITestSupport.h"

#include "ai/ground/LandObjectMonitor.h"
#include "ai/ground/TankPlatformMonitor.h"
#include "ai/ground/vehicle/TankCommand.h"

#include "collision/bodies/DamageGroups.h"
#include "turrets/Turret.h"
#include "world/WorldHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace SimulationSystem;
using MissionManagerSpace::SWorldMessage;

namespace
{
// A host that also hears the radio and the position reports.
class CTankHost : public CDriveHost, public IWorldHost
{
public:
    // Keeps what the tests compare of a radio call; the position that comes with the call is
    // dropped.
    struct SPhrase
    {
        std::string key;
        int32_t speaker;
        int32_t addressee;
        int32_t addressing;
    };
    CTankHost()
    {
        // The key must equal the monitor path that CTankDouble puts in front of its config, or the
        // tanks here would have no monitor of this type.
        makers["monitors/tank.txt"] = [this](int32_t gid) { return std::make_unique<CTankPlatformMonitor>(gid, this); };
    }
    // This and the next four overrides are fixed answers that satisfy the interface; the two
    // senders after them are what the tests listen to.
    SWorldView getWorldView() const override { return {}; }
    int32_t placeGroundStatic(int32_t, const char*, const double*, float, float, float) override { return -1; }
    void removeMissionStatic(int32_t) override {}
    bool getMissionObjectPosition(int32_t, double*) const override { return false; }
    bool getMissionTime(float&) const override { return false; }
    void sendChatPhrase(const char* key, int32_t speakerId, int32_t addresseeId, const double*, int32_t addressing) override
    {
        phrases.push_back({key, speakerId, addresseeId, addressing});
    }
    void sendPositionReport(int32_t objectId, const double position[3]) override
    {
        // The id is stored as a double so that one row can hold it together with the coordinates:
        // index 0 is the id, 1 to 3 are x, y and z.
        reports.push_back({static_cast<double>(objectId), position[0], position[1], position[2]});
    }
    std::vector<SPhrase> phrases;
    std::vector<std::vector<double>> reports;
};

// A tank with damage groups, its driver, and its command monitor.
class CTankDouble : public CControlled, public IDamageHolder
{
public:
    // The body is initialised before its damage groups, which are read from the same reader and
    // get the tank as their owner. The tank starts with fuel at 0.5, because an empty tank leaves
    // its group and would upset the other tests.
    CTankDouble(CTankHost& host, int32_t gid, const std::string& config) : CControlled(gid, 77, &host, GOT_PHYS_PLATFORM), m_Host(host)
    {
        const std::string text = "commandmonitor = monitors/tank.txt\nattach 1 { }\nattach 2 { }\n" + config;
        m_Reader.ParseText(text.data(), text.size(), "Tank.txt");
        CControlled::init(&m_Reader, SObjectAttr{});
        damage.init(&m_Reader, this);
        host.add(this);
        setCommand(CTankPlatformMonitor::kFuelCommand, 0.5f, 0);
    }
    // The host's raw pointer is taken out first, so nobody can find the tank while its damage
    // groups and body are being shut down.
    ~CTankDouble() override
    {
        m_Host.objects.erase(getGID());
        damage.uninit();
        uninit();
    }
    CDamage* getDamage() override { return &damage; }
    CTankPlatformMonitor& monitor() { return *dynamic_cast<CTankPlatformMonitor*>(getCommandMonitor()); }
    void place(double x, double y, double z)
    {
        at[0] = x;
        at[1] = y;
        at[2] = z;
    }
    const double* getPosition() const override { return at; }
    // The body moves on before its monitor, so the monitor works with the tick number and values
    // of the same step.
    void tick()
    {
        simulate(0.02f);
        monitor().simulate(0.02f);
    }
    // Gives -1 for a tank in no group, which is also what the tests expect after the monitor has
    // taken it out.
    int32_t group() const { return getCommandOrDefault(BODY_GROUP_COMMAND, -1); }

    CDamageGroups damage;
    double at[3] = {0, 0, 0};

private:
    CTankHost& m_Host;
    CFGREADER m_Reader;
};

const char* kGroups = "dgroup engine { shield = 0 }\ndgroup tracks_l { shield = 0 }\ndgroup tracks_r { shield = 0 }\n"
                      "MovementDamageGroups { MinMovementHealth = 0.2; engine = engine, 0.5; tracks_l = tracks_l, -1; "
                      "bad = nothing, 0.3; single = tracks_r }\n";

// The name's place depends on the kind of command, byte 57 for a way point and 61 for an attack
// area, so the caller passes it. The name is copied without its terminator and relies on zero
// bytes behind it. The height is fixed at 5.
SWorldMessage moveCommand(int32_t kind, double x, double z, const char* name, size_t nameAt)
{
    SWorldMessage c = groundCommand(kind);
    c.setF64(21, x);
    c.setF64(29, 5);
    c.setF64(37, z);
    std::memcpy(c.bytes + nameAt, name, std::strlen(name));
    return c;
}

class TankPlatformMonitorTest : public ::testing::Test
{
protected:
    TankPlatformMonitorTest()
    {
        tank.attachChild(&driver, 1);
        driver.setSeat(&tank, GOT_PHYS_PLATFORM);
    }
    // The driver is declared after the tank and destroyed before it, so it is detached here while
    // both are complete.
    ~TankPlatformMonitorTest() override { tank.detachChild(&driver); }
    void command(const SWorldMessage& c) { tank.monitor().onMissionCommand(1, asScenario(c)); }
    void joinGroupOf(int32_t id) { tank.setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(id), 0); }
    // A group of the tank alone.
    void joinOwnGroup()
    {
        // The tank leads its own group, so the group stays valid for it and leaving can only come
        // from the monitor's decision.
        group.members = {tank.getGID()};
        group.leader = tank.getGID();
        joinGroupOf(group.getGID());
    }

    // The host stands first because the tank, driver and group register with it, and it has to
    // outlive them.
    CTankHost host;
    CTankDouble tank{host, 0x100, kGroups};
    CDriverDouble driver{host, 0x101};
    CGroupDouble group{host, 0x50};
};

TEST(TankPlatformMonitorDamage, EachMonitorKeepsItsOwnSetDamageTable)
{
    const float tank[3] = {0.4f, 0.7f, 1.0f}, land[3] = {0.2f, 0.5f, 1.0f};
    // Repairing and damaging share a table and differ in sign: level 1 gives 0.7 or -0.7 here,
    // against 0.5 in the land monitor's table. Levels outside 0 to 2 give 0.
    for (int level = 0; level < 3; ++level)
    {
        EXPECT_FLOAT_EQ(CTankPlatformMonitor::setDamageAmount(level, true), tank[level]);
        EXPECT_FLOAT_EQ(CTankPlatformMonitor::setDamageAmount(level, false), -tank[level]);
        EXPECT_FLOAT_EQ(CLandObjectMonitor::setDamageAmount(level, true), land[level]);
    }
    EXPECT_EQ(CTankPlatformMonitor::setDamageAmount(3, true), 0.0f);
    EXPECT_EQ(CTankPlatformMonitor::setDamageAmount(-1, false), 0.0f);
}

TEST_F(TankPlatformMonitorTest, TheOrderStatusFollowsEveryOrderAndIsReportedEvery8Ticks)
{
    // A reference to the monitor's live status, so the later checks see each change without asking
    // again.
    const SOrderStatus& s = tank.monitor().getOrderStatus();
    EXPECT_EQ(s.kind, SOrderStatus::NONE);
    EXPECT_EQ(s.targetId, -1);
    EXPECT_EQ(s.groupId, -1);

    SWorldMessage way = moveCommand(MSPM_CMD_WAYTO, 100, 200, "Bridge", 57);
    way.set<uint8_t>(kCommandCompletionOffset, 0); // no completion wanted: the status still changes
    command(way);
    EXPECT_EQ(s.kind, SOrderStatus::MOVE);
    EXPECT_STREQ(s.name, "Bridge");
    EXPECT_EQ(s.position[0], 100);
    EXPECT_EQ(s.position[1], 5);
    EXPECT_EQ(s.position[2], 200);

    command(moveCommand(MSPM_CMD_ATTACK_AREA, 7, 8, "A name longer than thirty-one characters", 61));
    EXPECT_EQ(s.kind, SOrderStatus::ATTACK_AREA);
    EXPECT_EQ(std::strlen(s.name), 31u) << "cut to 31 characters";

    // The target has a group and a position of its own, because an attack order copies both into
    // the status along with the target's id.
    CTankDouble target(host, 0x300, "");
    target.place(40, 0, 60);
    target.setCommandValue(BODY_GROUP_COMMAND, 0x77, 0);
    SWorldMessage attack = groundCommand(MSPM_CMD_ATTACK);
    attack.setI32(16, target.getGID());
    command(attack);
    EXPECT_EQ(s.kind, SOrderStatus::ATTACK);
    EXPECT_STREQ(s.name, "");
    EXPECT_EQ(s.targetId, target.getGID());
    EXPECT_EQ(s.groupId, 0x77);
    EXPECT_EQ(s.position[2], 60);
    SWorldMessage cover = groundCommand(MSPM_CMD_COVER);
    cover.setI32(16, 0x999); // gone: group and position stay
    command(cover);
    EXPECT_EQ(s.kind, SOrderStatus::COVER);
    EXPECT_EQ(s.targetId, 0x999);
    EXPECT_EQ(s.groupId, 0x77);
    command(groundCommand(MissionManagerSpace::MSPM_CMD_IDLE));
    EXPECT_EQ(s.kind, SOrderStatus::COVER) << "other commands leave it";

    int reports = 0;
    // Among 24 ticks in a row, three are multiples of 8 whatever number the count starts from. The
    // report carries the 72 bytes of the status unchanged.
    for (int i = 0; i < 24; ++i)
    {
        tank.simulate(0.02f);
        SPlayerReport report;
        if (tank.monitor().buildPlayerReport(nullptr, 0, report))
        {
            ++reports;
            EXPECT_EQ(tank.getBodyTicks() % 8, 0);
            EXPECT_EQ(report.kind, 6);
            ASSERT_EQ(report.data.size(), 72u);
            EXPECT_EQ(std::memcmp(report.data.data(), &s, 72), 0);
        }
    }
    EXPECT_EQ(reports, 3);
}

TEST_F(TankPlatformMonitorTest, FailedMovementGroupsTakeTheTankOutOfItsGroup)
{
    joinOwnGroup();
    tank.tick();
    // engine (0.5) and tracks_l (-1) are read; "bad" names no group, "single" has one value.
    ASSERT_EQ(tank.monitor().getMovementGroupCount(), 2);
    EXPECT_FLOAT_EQ(tank.monitor().getMovementGroupMin(1), -1);
    EXPECT_TRUE(tank.monitor().isMobile());
    tank.damage.findByName("tracks_l")->applyDamage(-1, 100);
    tank.tick();
    EXPECT_TRUE(tank.monitor().isMobile()) << "a negative minimum never counts";
    EXPECT_EQ(tank.group(), 0x50);
    // Enough to bring the engine below its minimum of 0.5. No tick follows, so the loss of
    // mobility and the leaving of the group must not wait for one.
    tank.damage.findByName("engine")->applyDamage(-1, 0.6f);
    EXPECT_FALSE(tank.monitor().isMobile());
    EXPECT_EQ(tank.group(), -1);
}

TEST_F(TankPlatformMonitorTest, AtMostEightMovementGroups)
{
    std::string config;
    std::string block = "MovementDamageGroups { ";
    // Ten valid entries are offered, so the count of 8 comes from the limit and not from entries
    // that failed to match.
    for (int i = 0; i < 10; ++i)
    {
        config += "dgroup g" + std::to_string(i) + " { shield = 0 }\n";
        block += "g" + std::to_string(i) + " = g" + std::to_string(i) + ", 0.1; ";
    }
    CTankDouble many(host, 0x400, config + block + "}\n");
    many.tick();
    EXPECT_EQ(many.monitor().getMovementGroupCount(), 8);
    CTankDouble none(host, 0x500, "dgroup engine { shield = 0 }\n");
    // The damage shows that a ruined engine does not stop the tank unless the config lists it as a
    // movement group.
    none.damage.findByName("engine")->applyDamage(-1, 100);
    none.tick();
    EXPECT_EQ(none.monitor().getMovementGroupCount(), 0);
    EXPECT_TRUE(none.monitor().isMobile()) << "no MovementDamageGroups block";
}

TEST_F(TankPlatformMonitorTest, AnEmptyTankLeavesItsGroup)
{
    joinOwnGroup();
    tank.tick();
    EXPECT_EQ(tank.group(), 0x50);
    tank.setCommand(CTankPlatformMonitor::kFuelCommand, 0.0f, 0);
    tank.tick();
    EXPECT_EQ(tank.group(), -1);
}

TEST_F(TankPlatformMonitorTest, ThePlayersTankReportsItsPositionEvery500Metres)
{
    tank.tick();
    EXPECT_TRUE(host.reports.empty()) << "not the player's";
    // The low bit of the info flags marks the tank as the player's; until it is set the monitor
    // sends no position.
    tank.setInfoFlags(tank.getInfoFlags() | 1);
    tank.place(10, 0, 0);
    tank.tick();
    ASSERT_EQ(host.reports.size(), 1u) << "the first report at once";
    EXPECT_EQ(host.reports[0][0], tank.getGID());
    // The horizontal distance from the last report is 499, just under the limit, whatever the
    // height.
    tank.place(10, 2000, 499); // vertical travel does not count
    tank.tick();
    EXPECT_EQ(host.reports.size(), 1u);
    // The offset of 300 and 400 gives exactly 500, so the limit itself counts. The distance runs
    // from the last reported place: from the previous position, at z = 499, it would be about 316
    // and too short.
    tank.place(310, 0, 400); // 500 m from (10, 0)
    tank.tick();
    ASSERT_EQ(host.reports.size(), 2u);
    EXPECT_EQ(host.reports[1][1], 310);
}

TEST_F(TankPlatformMonitorTest, RadioCallsOfTheCrew)
{
    SObjectMessage ready;
    ready.m_uKind = 0xBABA0001u;
    // The first parameter selects the phrase, 0 or 1111 here, and the second is the speaker. With
    // -1 as speaker there is nobody to talk, so three messages give two phrases.
    ready.m_iParam1 = 0;
    ready.m_iParam2 = 0x222;
    tank.monitor().receiveCustomMessage(-1, &ready);
    ready.m_iParam1 = 1111;
    tank.monitor().receiveCustomMessage(-1, &ready);
    ready.m_iParam2 = -1; // no gunner
    tank.monitor().receiveCustomMessage(-1, &ready);
    ASSERT_EQ(host.phrases.size(), 2u);
    EXPECT_EQ(host.phrases[0].key, "gun_readystop");
    EXPECT_EQ(host.phrases[0].speaker, 0x222);
    EXPECT_EQ(host.phrases[1].key, "gun_readyslow");

    // A spotted target that no longer exists says nothing.
    SObjectMessage spotted;
    spotted.m_uKind = 0xEAAC0018u;
    spotted.m_iParam1 = 0x999;
    tank.monitor().receiveCustomMessage(-1, &spotted);
    // In a group whose living leader is another tank, nothing is said.
    CTankDouble leader(host, 0x600, "");
    // The leader exists and is not this tank, which leaves the radio to the leader.
    group.members = {leader.getGID(), tank.getGID()};
    group.leader = leader.getGID();
    joinGroupOf(group.getGID());
    SObjectMessage destroyed;
    destroyed.m_uKind = 0xEAAC0000u;
    destroyed.m_iParam1 = 0x100;
    for (int i = 0; i < 20; ++i)
        tank.monitor().receiveCustomMessage(-1, &destroyed);
    spotted.m_iParam1 = leader.getGID();
    for (int i = 0; i < 20; ++i)
        tank.monitor().receiveCustomMessage(-1, &spotted);
    // Still the two phrases from the gun: the missing target and the forty messages sent in the
    // group added none.
    EXPECT_EQ(host.phrases.size(), 2u);
}

TEST_F(TankPlatformMonitorTest, OrdersAndResetsGoOnToTheCrew)
{
    // The driver's own commands arrive at its controllers; here the bot
    // records nothing, so count through a second crewed child.
    SDrivenVehicle child(host, 0x700, GOT_TANK, kWithMonitor);
    ASSERT_TRUE(tank.attachChild(&child.vehicle, 2));
    SimulationSystem::STankCommand order;
    order.code = 3;
    SObjectMessage m;
    m.m_uKind = TANK_ORDER_IN_FORCE;
    m.m_iParam1 = 3;
    m.m_uLength = sizeof order;
    // The message points at the local order, so the order must live until the receiver has
    // returned.
    m.m_pData = reinterpret_cast<const uint8_t*>(&order);
    tank.monitor().receiveCustomMessage(-1, &m);
    EXPECT_TRUE(child.ai->isCommanderMode()) << "the child's crew took the order";
    SObjectMessage reset;
    reset.m_uKind = 0xBABA0004u;
    tank.monitor().receiveCustomMessage(-1, &reset);
    // The same route is used for the reset, which ends the mode that the order had switched on.
    EXPECT_FALSE(child.ai->isCommanderMode());
    tank.detachChild(&child.vehicle);
}
TEST_F(TankPlatformMonitorTest, TheCommandersTurretVoicesItsOrders)
{
    CFGREADER turretReader;
    const char* text = "TurretType = 12\nattach 0 { }\n";
    turretReader.ParseText(text, std::strlen(text), "commander.txt");
    CTurret turret(0x800, 7u, &host);
    turret.init(&turretReader, SObjectAttr{});
    CBot commander(0x801, 77, &host, GOT_BOT);
    host.add(&turret);
    host.add(&commander);
    ASSERT_TRUE(turret.attachChild(&commander, 0));
    // The commander sits in the turret and the turret on the tank, so the monitor has to look two
    // levels down for its speaker.
    ASSERT_TRUE(tank.attachChild(&turret, 2));

    SimulationSystem::STankCommand order;
    SObjectMessage m;
    m.m_uKind = TANK_ORDER_IN_FORCE;
    m.m_uLength = sizeof order;
    m.m_pData = reinterpret_cast<const uint8_t*>(&order);
    // Sends one order and returns the phrases it caused. The message keeps pointing at the same
    // order, which is rewritten for each call. The phrases are returned by value, so an earlier
    // result survives the clearing by the next call.
    const auto say = [&](int32_t code, uint8_t squad, uint32_t length) {
        host.phrases.clear();
        order.code = static_cast<int16_t>(code);
        order.squad = squad;
        order.targetId = 0x123;
        m.m_iParam1 = code;
        m.m_uLength = length;
        tank.monitor().receiveCustomMessage(-1, &m);
        return host.phrases;
    };
    // The length of 32 is that of a complete order. For code 106 the squad flag chooses the
    // phrase: 1 addresses the squad and 0 a single tank, with the order's target as addressee.
    const auto fire = say(104, 0, 32);
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_EQ(fire[0].key, "cmdr_squad_fire_gnd");
    EXPECT_EQ(fire[0].speaker, commander.getGID());
    EXPECT_EQ(say(105, 0, 32).at(0).key, "cmdr_crew_fire_air");
    EXPECT_EQ(say(106, 1, 32).at(0).key, "cmdr_squad_dolikeme");
    const auto likeMe = say(106, 0, 32);
    ASSERT_EQ(likeMe.size(), 1u);
    EXPECT_EQ(likeMe[0].key, "cmdr_tank_dolikeme");
    EXPECT_EQ(likeMe[0].addressee, 0x123);
    EXPECT_TRUE(say(106, 0, 31).empty()) << "a short order says nothing";
    EXPECT_TRUE(say(3, 0, 32).empty());
    // A wounded-out commander says nothing.
    commander.setCommandValue(CMD_HEALTH, 0, 0);
    // The same call produced a phrase above, so the silence comes from the commander's health
    // alone.
    EXPECT_TRUE(say(104, 0, 32).empty());

    // The turret and the commander are locals and go before the fixture's tank and host. Both are
    // detached and taken off the host by hand, as neither class does what CTankDouble's destructor
    // does for itself.
    tank.detachChild(&turret);
    turret.detachChild(&commander);
    host.objects.erase(turret.getGID());
    host.objects.erase(commander.getGID());
    turret.uninit();
}
} // namespace
