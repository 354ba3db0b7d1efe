// The turret AI's states: the wait on target before fire, the reports to
// the player's carrier and their spacing, the ordered states' fall back to
// the Default state of their priority, the reach of the ordered Med and
// Low variants, and the gunner's radio reports of his own condition.
#include "TurretAITestSupport.h"

#include "ai/ground/TurretRadioAI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace SimulationSystem;
using AI::CTurretAI;

namespace
{
constexpr float kDt = 0.02f;

// The station's turret with joints that turn at 30 degrees a second: the
// gun takes a while to come onto its target.
std::string slowTurret()
{
    std::string text = kStationTurret;
    for (size_t at = text.find("AngularSpeed = 720"); at != std::string::npos; at = text.find("AngularSpeed = 720"))
        text.replace(at, 18, "AngularSpeed = 30");
    return text;
}

size_t countOf(const CTestCarrier& carrier, uint32_t kind) { return carrier.ofKind(kind).size(); }
} // namespace

TEST(TurretStates, TheGunFiresOnlyAfterMaxWaitTimeWithin45DegreesAnd2Point5MetresOfItsTarget)
{
    CTurretAIHost host;
    SGunStation station(host, slowTurret());
    CTargetPlane plane(host, 0x7000);
    plane.place(150, 120, 250); // well off the gun's rest: it takes seconds to come round
    // The gunner takes the target and stands up before he engages.
    for (int tick = 0; tick < 100 && !station.ai.isStanding(); ++tick)
        station.step();
    ASSERT_TRUE(station.ai.isStanding());
    ASSERT_EQ(station.state().getCurrentTarget(), plane.getGID());

    // Now the engagement tick by tick, as the state runs it, with the aim
    // error it sees.
    const double* at = station.turret->getWorldTransform() + 12;
    const double d = std::hypot(plane.getPosition()[0] - at[0], plane.getPosition()[1] - at[1],
                                plane.getPosition()[2] - at[2]);
    const float wait = station.ai.getMaxWaitTime();
    ASSERT_FLOAT_EQ(wait, 0.5f);
    int onTarget = 0, wideButClose = 0, firstAimed = -1, firstFire = -1;
    for (int tick = 0; tick < 600 && firstFire < 0; ++tick)
    {
        AI::CTurretState& state = station.state();
        const float before = state.getAimedTime();
        bool keep = true;
        state.engageTarget(kDt, &plane, keep);
        double pitch = 0, yaw = 0;
        ASSERT_TRUE(station.solver().getCurrentAim(&pitch, &yaw));
        const double e = std::max(std::fabs(yaw), std::fabs(pitch));
        const bool close = e < 0.7853982 && std::tan(e) * d < 2.5;
        const bool counted = state.getAimedTime() > before;
        EXPECT_EQ(counted, close) << "tick " << tick << ": e " << e;
        wideButClose += e < 0.7853982 && !close;
        onTarget += counted;
        if (counted && firstAimed < 0)
            firstAimed = tick;
        if (station.ai.isFireRequested())
        {
            firstFire = tick;
            EXPECT_GT(state.getAimedTime(), wait);
        }
        EXPECT_EQ(keep, !state.isAimed()) << "a gun on target keeps its wait";
        station.solver().update(kDt);
        station.turret->simulate(kDt);
        station.carrier.updateWorldTransforms();
    }
    EXPECT_GT(wideButClose, 5) << "ticks within 45 degrees but more than 2.5 m off at the target";
    ASSERT_GE(firstAimed, 0);
    ASSERT_GE(firstFire, 0);
    // The wait: the first fire comes once the time on target exceeds it.
    EXPECT_GE(onTarget, static_cast<int>(wait / kDt));
    EXPECT_LE(onTarget, static_cast<int>(wait / kDt) + 2);
}

TEST(TurretStates, ReportsToThePlayersCarrierComeAtMost750TicksApart)
{
    for (const bool player : {true, false})
    {
        CTurretAIHost host;
        SGunStation station(host, kStationTurret, std::string(kExactGunner) + "MaxSearchTime = 0.4\n");
        station.addCrew(player);
        CTestCarrier& carrier = station.carrier;
        auto first = std::make_unique<CTargetPlane>(host, 0x7001);
        first->place(300, 60, 0);
        station.run(2);
        const STurretGunnerReports& reports = station.turret->getGunnerReports();
        EXPECT_EQ(reports.m_iAnnouncedTarget, 0x7001);
        EXPECT_EQ(reports.m_iFiredAtTarget, 0x7001) << "it fired";
        EXPECT_EQ(countOf(carrier, AI::GUNNER_MSG_TARGET_SPOTTED), player ? 1u : 0u);
        EXPECT_EQ(countOf(carrier, AI::GUNNER_MSG_FIRING), 0u) << "the spotting report was the last";

        // Another target soon after: it is the announced one, unannounced.
        first.reset();
        CTargetPlane second(host, 0x7002);
        second.place(0, 60, 300);
        station.run(3);
        EXPECT_EQ(reports.m_iAnnouncedTarget, 0x7002);
        EXPECT_EQ(reports.m_iFiredAtTarget, 0x7002);
        EXPECT_EQ(countOf(carrier, AI::GUNNER_MSG_TARGET_SPOTTED), player ? 1u : 0u);
        EXPECT_EQ(countOf(carrier, AI::GUNNER_MSG_FIRING), 0u);

        // 15 s after the first report a third one is told at once, and its
        // fire then waits again.
        station.run(11);
        CTargetPlane third(host, 0x7003);
        third.place(-300, 60, 0);
        second.place(0, 60, 5000);
        station.run(3);
        EXPECT_EQ(reports.m_iAnnouncedTarget, 0x7003);
        EXPECT_EQ(countOf(carrier, AI::GUNNER_MSG_TARGET_SPOTTED), player ? 2u : 0u);
        EXPECT_EQ(countOf(carrier, AI::GUNNER_MSG_FIRING), 0u);
        for (const auto& r : carrier.received)
            EXPECT_EQ(r.objectId, station.turret->getGID()) << "the turret's reports name it";

        // Nothing left to choose: the loss is told at once.
        third.place(-5000, 60, 0);
        station.run(2);
        EXPECT_EQ(reports.m_iAnnouncedTarget, -1);
        EXPECT_EQ(reports.m_iFiredAtTarget, -1);
        EXPECT_EQ(countOf(carrier, AI::GUNNER_MSG_TARGET_LOST), player ? 1u : 0u);
    }
}

TEST(TurretStates, OrderedStatesFallBackToTheDefaultOfTheirPriorityAndTheOthersStay)
{
    const STurretOrderCommand cases[] = {
        {MSPM_CMD_ATTACK, AI::TurretCommand::kPriority, AI::TURRET_STATE_ATTACK_TARGET_HIGH},
        {MSPM_CMD_COVER, AI::TurretCommand::kPriority, AI::TURRET_STATE_COVER_HIGH},
        {MSPM_CMD_ATTACK_AREA, AI::TurretCommand::kAreaPriority, AI::TURRET_STATE_ATTACK_AREA_HIGH},
    };
    for (const STurretOrderCommand& c : cases)
        for (int32_t priority = 0; priority <= 2; ++priority)
        {
            CTurretAIHost host;
            SGunStation station(host);
            CGroundTarget object(host, 0x7100, GOT_VEHICLE, c.kind == MSPM_CMD_COVER ? kOwnCountry : kEnemyCountry);
            object.place(200, 0, 0);
            MissionManagerSpace::SWorldMessage record = c.record(priority);
            record.setI32(AI::TurretCommand::kObjectId, object.getGID());
            record.set<float>(AI::TurretCommand::kAreaRadius, 500);
            record.set<float>(AI::TurretCommand::kAreaDuration, 1);
            station.ai.propagateCommand(asScenario(record));
            const int32_t ordered = c.highState + (2 - priority);
            const int32_t fallback = AI::TURRET_STATE_DEFAULT_HIGH + (2 - priority);
            station.run(0.5f);
            EXPECT_EQ(station.stateId(), ordered) << c.kind << " priority " << priority;
            // The attacked or covered object at 0.1 health or less is done
            // with (health is kept in steps of 2^-24: 0.1 reads a little
            // above); the area's second runs out.
            if (c.kind != MSPM_CMD_ATTACK_AREA)
            {
                object.setHealth(0.11f);
                station.run(0.5f);
                EXPECT_EQ(station.stateId(), ordered) << "above 0.1 it stands";
                object.setHealth(0.09f);
            }
            station.run(0.6f);
            EXPECT_EQ(station.stateId(), fallback) << c.kind << " priority " << priority;
        }

    // The Default states, cease fire, balloons, ground fire and return fire
    // stay until a command changes them.
    const std::pair<int32_t, int32_t> staying[] = {
        {MissionManagerSpace::MSPM_CMD_IDLE, AI::TURRET_STATE_DEFAULT_MED},
        {GunnerOrder::kCeaseFire, AI::TURRET_STATE_CEASE_FIRE},
        {GunnerOrder::kAttackBalloons, AI::TURRET_STATE_ATTACK_BALLOONS},
        {GunnerOrder::kAttackGround, AI::TURRET_STATE_ATTACK_GROUND},
        {GunnerOrder::kReturnFire, AI::TURRET_STATE_BACK_FIRE},
    };
    CTurretAIHost host;
    SGunStation station(host);
    for (const auto& [kind, state] : staying)
    {
        station.ai.propagateCommand(asScenario(commandRecord(kind)));
        station.run(20);
        EXPECT_EQ(station.stateId(), state) << kind;
    }
    for (int32_t priority = 0; priority <= 2; ++priority)
    {
        MissionManagerSpace::SWorldMessage record = commandRecord(MSPM_CMD_MOVETO);
        record.setI32(AI::TurretCommand::kMovePriority, priority);
        station.ai.propagateCommand(asScenario(record));
        station.run(20);
        EXPECT_EQ(station.stateId(), AI::TURRET_STATE_DEFAULT_HIGH + (2 - priority));
    }
}

TEST(TurretStates, MedAndLowOrdersReachTheirFamilysDistanceTimesMOrF)
{
    // An attack reaches by the own kinds' D (air and ground: 1,000 m), an
    // area by its own kinds' D (ground only: 600 m); Med by M, Low by F.
    const std::string gunner = std::string(kExactGunner) +
                               "SearchDistanceLow = 0.9\nSearchDistanceMed = 0.9\nSearchDistanceHigh = 0.9\n"
                               "SearchDistanceAce = 0.9\nSearchDistanceMinLow = 0.5\nSearchDistanceMinMed = 0.5\n"
                               "SearchDistanceMinHigh = 0.5\nSearchDistanceMinAce = 0.5\n";
    const STurretOrderCommand attack{MSPM_CMD_ATTACK, AI::TurretCommand::kPriority, AI::TURRET_STATE_ATTACK_TARGET_HIGH};
    const STurretOrderCommand area{MSPM_CMD_ATTACK_AREA, AI::TurretCommand::kAreaPriority,
                                   AI::TURRET_STATE_ATTACK_AREA_HIGH};
    for (const STurretOrderCommand& c : {attack, area})
        for (int32_t priority : {1, 0})
        {
            CTurretAIHost host;
            SGunStation station(host, kStationTurret, gunner);
            const float M = station.ai.getMinSearchDistanceFactor(), F = station.ai.getSearchDistanceFactor();
            ASSERT_NE(M, F);
            CGroundTarget object(host, 0x7100, GOT_VEHICLE, kEnemyCountry);
            object.place(200, 0, 0);
            MissionManagerSpace::SWorldMessage record = c.record(priority);
            record.setI32(AI::TurretCommand::kObjectId, object.getGID());
            record.set<uint8_t>(AI::TurretCommand::kAreaAir, 0);
            record.set<uint8_t>(AI::TurretCommand::kAreaGround, 1);
            record.set<float>(AI::TurretCommand::kAreaRadius, 500);
            record.set<float>(AI::TurretCommand::kAreaDuration, 100);
            station.ai.propagateCommand(asScenario(record));
            station.run(0.5f);
            ASSERT_EQ(station.stateId(), c.highState + (2 - priority)) << c.kind << " priority " << priority;
            const float ownD =
                station.turret->getAttackDistance(station.ai.searchAirTargets(), station.ai.searchLandTargets());
            const float areaD = station.turret->getAttackDistance(false, true);
            ASSERT_NE(ownD, areaD);
            const float D = c.kind == MSPM_CMD_ATTACK ? ownD : areaD;
            EXPECT_FLOAT_EQ(station.state().getSearchDistance(), D * (priority == 1 ? M : F))
                << c.kind << " priority " << priority;
        }
}

TEST(TurretStates, TheRadioMixinTellsEachConditionOnceOnTheTurretsReportTicks)
{
    struct SCase
    {
        bool player;
        bool replica;
        size_t expected; // wound phrases, destroyed turrets, out of ammunition
    };
    for (const SCase c : {SCase{true, false, 1}, SCase{false, false, 0}, SCase{true, true, 0}})
    {
        CTurretAIHost host;
        const std::string loader = std::string(kStationTurret) + "TurretType = 11\n";
        SGunStation station(host, loader, kExactGunner, false, GOT_PHYS_PLATFORM);
        station.addCrew(c.player);
        if (c.replica)
            station.turret->setNetReplica();
        AI::CRadioPhysPlatformTurretAI radio;
        radio.setOwnerBody(station.gunner.get());
        const int32_t gid = station.turret->getGID();
        std::vector<int32_t> reportTicks;
        std::vector<std::pair<std::string, int32_t>> said; // by the mixin
        auto run = [&](int ticks) {
            for (int i = 0; i < ticks; ++i)
            {
                station.step();
                // The test's turret has no damage groups, which would keep
                // its health: it is held destroyed here.
                CDamage::setHealthCommand(station.turret.get(), 0, 0);
                const size_t radioBefore = host.radio.size();
                const size_t before = station.carrier.received.size();
                radio.update();
                said.insert(said.end(), host.radio.begin() + static_cast<std::ptrdiff_t>(radioBefore), host.radio.end());
                if (station.carrier.received.size() > before || host.radio.size() > radioBefore)
                    reportTicks.push_back(station.turret->getBodyTicks());
            }
        };
        // Wounded, the turret destroyed, the guns dry: each told once.
        station.gunner->setLife(0.5f);
        station.gun().rounds = 0;
        run(350);
        EXPECT_EQ(radio.getRadioTicks(), 350);
        ASSERT_EQ(said.size(), c.expected) << "the loader's wound on the radio";
        if (c.expected)
            EXPECT_EQ(said[0], std::make_pair(std::string("load_wounded"), station.gunner->getGID()));
        EXPECT_EQ(countOf(station.carrier, AI::GUNNER_MSG_TURRET_DAMAGED), c.expected);
        EXPECT_EQ(countOf(station.carrier, AI::GUNNER_MSG_OUT_OF_AMMO), c.expected);
        for (const int32_t tick : reportTicks)
            EXPECT_EQ((gid + tick) % 100, 0) << "tick " << tick;
        // Rounds again: the flag clears without a word, and a dry group is
        // told again.
        station.gun().rounds = 10;
        run(100);
        station.gun().rounds = 0;
        run(100);
        EXPECT_EQ(countOf(station.carrier, AI::GUNNER_MSG_AMMO_RESTORED), 0u);
        EXPECT_EQ(countOf(station.carrier, AI::GUNNER_MSG_OUT_OF_AMMO), 2 * c.expected);
        EXPECT_EQ(countOf(station.carrier, AI::GUNNER_MSG_TURRET_DAMAGED), c.expected) << "once per life";
    }
}

namespace
{
// An aircraft of the own side with the turret on site 0 and its pilot on
// site 1, keeping the messages it receives.
class CGunnedPlane : public CTargetPlane
{
public:
    explicit CGunnedPlane(CTurretAIHost& host) : CTargetPlane(host, 0x6000, 3, kOwnCountry)
    {
        const char* text = "attach 0 { }\nattach 1 { }\n";
        m_Sites.ParseText(text, std::strlen(text), "plane.txt");
        CPhysicsBody::init(&m_Sites, SObjectAttr{});
    }
    ~CGunnedPlane() override { CPhysicsBody::uninit(); }
    void receiveCustomMessage(int32_t, const SObjectMessage* message) override { kinds.push_back(message->m_uKind); }
    size_t count(uint32_t kind) const { return static_cast<size_t>(std::count(kinds.begin(), kinds.end(), kind)); }

    CFGREADER m_Sites;
    std::vector<uint32_t> kinds;
};
} // namespace

TEST(TurretStates, TheAircraftGunnerTellsEachConditionOnceAndTheAmmunitionAgain)
{
    CTurretAIHost host;
    SimulationSystem::setTurretGunMaker(&makeFakeGun);
    CGunnedPlane plane(host);
    plane.place(0, 500, 0);
    CFGREADER turretReader, aiReader;
    const std::string turretText = std::string(kStationTurret) + "attach 0 { }\n";
    turretReader.ParseText(turretText.c_str(), turretText.size(), "turret.txt");
    CTurret turret(0x4000, 7u, &host);
    turret.init(&turretReader, SObjectAttr{});
    const std::string aiText = std::string(kExactGunner) + "artificial = 1\ncontrolledtype = GOT_VEHICLE_TURRET\n";
    aiReader.ParseText(aiText.c_str(), aiText.size(), "TurretAI.txt");
    AI::CTurretRadioAI ai(0x5001, &host);
    ai.init(&aiReader, SObjectAttr{});
    CBotBody gunner(0x5000, 5u, &host, GOT_BOT);
    gunner.setInfoFlags(gunner.getInfoFlags() | BOT_INFO_ALIVE);
    CBot pilot(0x6001, 5u, &host, GOT_BOT);
    ASSERT_TRUE(plane.attachChild(&turret, 0));
    gunner.addController(&ai);
    ASSERT_TRUE(turret.attachChild(&gunner, 0));
    ASSERT_TRUE(plane.attachChild(&pilot, 1));
    pilot.setPlayerControlled(true);
    ASSERT_EQ(ai.getOwnerBody(), &gunner);
    auto& gun = *static_cast<CFakeGun*>(turret.getGun(0));
    std::vector<int32_t> reportTicks;
    auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
        {
            const size_t before = plane.kinds.size();
            ai.control(kDt); // the reports come at the end of the AI's step
            if (plane.kinds.size() > before)
                reportTicks.push_back(turret.getBodyTicks());
            turret.simulate(kDt);
            plane.updateWorldTransforms();
        }
    };

    plane.burning = true;
    gunner.setLife(0.5f);
    gun.rounds = 0;
    run(350);
    EXPECT_EQ(plane.count(AI::GUNNER_MSG_FIRE_ON_BOARD), 1u);
    EXPECT_EQ(plane.count(AI::GUNNER_MSG_WOUNDED), 1u);
    EXPECT_EQ(plane.count(AI::GUNNER_MSG_OUT_OF_AMMO), 1u);
    // Rounds again: told once; dry again: told again.
    gun.rounds = 10;
    run(150);
    EXPECT_EQ(plane.count(AI::GUNNER_MSG_AMMO_RESTORED), 1u);
    gun.rounds = 0;
    run(150);
    EXPECT_EQ(plane.count(AI::GUNNER_MSG_OUT_OF_AMMO), 2u);
    EXPECT_EQ(plane.count(AI::GUNNER_MSG_FIRE_ON_BOARD), 1u) << "once per life";
    for (const int32_t tick : reportTicks)
        EXPECT_EQ((turret.getGID() + tick) % 100, 0) << "tick " << tick;

    // An aircraft flown by the AI hears nothing.
    pilot.setPlayerControlled(false);
    gun.rounds = 10;
    run(150);
    EXPECT_EQ(plane.count(AI::GUNNER_MSG_AMMO_RESTORED), 1u);

    plane.detachChild(&pilot);
    turret.detachChild(&gunner);
    gunner.removeController(&ai);
    ai.uninit();
    plane.detachChild(&turret);
    turret.uninit();
    SimulationSystem::setTurretGunMaker(nullptr);
}
