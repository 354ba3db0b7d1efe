// The quick mission's raid on the friendly depot, from the bombers' arrival
// on: the shipped bombers' and depot's blocks generated into a mission, the
// flight of four put in the air short of the depot at its run's height and
// ordered, as the mission orders it over the depot, to bomb the depot's
// area. Where each bomb bursts is measured against the depot's centre, and
// what its objects suffered is read from their health and the mission log.
#include "GeneratedQuickMission.h"
#include "PlaneWorldState.h"
#include "ThreadBodies.h"

#include "ai/plane/groundattack/AttackGroundTarget.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/orders/AttackArea.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "ballistics/Ballistics.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include "platform/mission/MissionLogic.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/physics/Aeroplane.h"

#include "turrets/Turret.h"
#include "turrets/TurretGunModel.h"
#include "turrets/TurretsGun.h"

#include "ai/ground/TurretAI.h"
#include "ai/ground/TurretState.h"

#include "world/StaticBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr unsigned kSeed = 7;

const std::string kTemplate =
    quickTemplate("The depot raid of the tests.", {kQuickBombers, kQuickDepot}, linkedToDepot("bombers", 1));

int32_t roundsLeft(const CTurret& turret)
{
    const CTurretsGun* gun = turret.getGun(0);
    const ITurretGunModel* model = gun ? gun->getGunModel() : nullptr;
    const ITurretAmmunitionBelt* belt = model ? model->getLoadedBelt() : nullptr;
    return belt ? belt->getRoundsLeft() : -1;
}

AI::CTurretAI* gunnerOf(const CTurret& turret)
{
    const CBot* gunner = turret.getCrewMember();
    return gunner ? dynamic_cast<AI::CTurretAI*>(gunner->getActiveController()) : nullptr;
}

struct SBombTrack
{
    double last[3] = {0, 0, 0};
    double releaseHeight = 0;
    int releasedAt = 0;
    bool gone = false;
};

class DepotRaidTest : public GeneratedQuickMissionTest
{
protected:
    void SetUp() override
    {
        GeneratedQuickMissionTest::SetUp();
        openGenerated("raid", kTemplate, kSeed);
        if (HasFatalFailure())
            return;
        bombers = placed<CPlane>("Bomber ");
        pits = placed<CStaticBlock>("Depot AA pit ");
        stores = placed<CStaticBlock>("Depot store ");
        ASSERT_EQ(bombers.size(), 4u);
        ASSERT_EQ(pits.size(), 4u);
        ASSERT_EQ(stores.size(), 2u);
        startMission();
        if (HasFatalFailure())
            return;
        // The depot's centre: the middle of its four pits.
        for (CStaticBlock* pit : pits)
            for (int k = 0; k < 3; ++k)
                centre[k] += pit->getPosition()[k] / 4;
    }

    // The flight's begin: its take-off order, a second later its route. An
    // aircraft the test puts in the air is put there before, as the game
    // places one: a jump after its first two seconds would be a deadly load
    // on its pilot.
    void begin()
    {
        for (int i = 0; i < 150; ++i)
            tick();
    }

    // The flight put in the air 6 km west of the depot at the height of its
    // run (or east of it, where the mission's bombers come from, the wingmen
    // in formation on their leader), heading for it in a loose echelon, and
    // given the area attack the mission gives over the depot: to each pilot,
    // as the scenario sends it, or to each aircraft, as the mission delivers
    // it.
    void sendTheRaid(bool fromTheEast = false, bool asTheMissionDoes = false)
    {
        const MissionManagerSpace::MCU_CMD_AttackArea* order = nullptr;
        placeTheFlight(6000, fromTheEast, order);
        if (HasFatalFailure())
            return;
        orderTheRaid(*order, asTheMissionDoes);
    }

    // The flight put in the air that far short of the depot, as above, before
    // its begin; the order the mission gives over it.
    void placeTheFlight(double distance, bool fromTheEast, const MissionManagerSpace::MCU_CMD_AttackArea*& order)
    {
        order = areaOrder("bomb the depot");
        ASSERT_NE(order, nullptr);
        std::copy(order->getPosition(), order->getPosition() + 3, area);
        for (size_t k = 0; k < bombers.size(); ++k)
        {
            CPlane* heron = bombers[k];
            // The mission's bombers come from the east; the west run starts
            // short of the depot, its wingmen's places off the map.
            const double east = fromTheEast ? -1 : 1;
            const double at[3] = {area[0] - east * (distance + 60.0 * k), area[1] + 20.0 * k, area[2] + 60.0 * k};
            heron->getAeroplane()->setInTheFlight(at, east > 0 ? 0 : M_PI, 220 / 3.6);
        }
        begin();
        for (size_t k = 0; k < bombers.size(); ++k)
        {
            AI::CPlaneAI* ai = AI::findPlaneAI(bombers[k]);
            ASSERT_NE(ai, nullptr);
            ai->getMainSchedule().clear();
            // Sent as the mission sends it, the wingmen keep formation on
            // their leader as after the take-off.
            if (fromTheEast && k > 0)
                ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyFor>(ai, 0));
        }
    }

    // The area attack to each pilot, as the scenario sends it, or to each
    // aircraft, as the mission delivers it.
    void orderTheRaid(const MissionManagerSpace::MCU_CMD_AttackArea& order, bool asTheMissionDoes)
    {
        const MissionManagerSpace::SWorldMessage record = areaOrderRecord(order);
        // The mission delivers the order to each aircraft of the flight,
        // whose flight monitor takes it and hands it on to the pilot.
        if (asTheMissionDoes)
            for (CPlane* heron : bombers)
                heron->onMissionCommand(order.getId(), reinterpret_cast<const SScenarioMessage*>(record.bytes));
        else
            for (CPlane* heron : bombers)
                heron->getCrewMember()->propagateCommand(reinterpret_cast<const SScenarioMessage*>(record.bytes));
    }

    // The store kills in a bomber's name the mission log holds, each
    // printed when asked.
    int storeKillsByBombers(bool print = true) const
    {
        int kills = 0;
        for (const std::vector<uint8_t>& record : log.events)
            if (record.size() >= kEventRecordSize && CWorldTestLog::at<int32_t>(record, 0) == kKillEventKind)
            {
                const int32_t victim = CWorldTestLog::at<int32_t>(record, 164), attacker = CWorldTestLog::at<int32_t>(record, 32);
                if (print)
                    std::printf("kill: %d by %d\n", victim, attacker);
                kills += std::any_of(stores.begin(), stores.end(), [&](auto* s) { return s->getGID() == victim; }) &&
                         std::any_of(bombers.begin(), bombers.end(), [&](auto* b) { return b->getGID() == attacker; });
            }
        return kills;
    }

    // The pits' anti-aircraft mounts, in the pits' order.
    std::vector<CTurret*> mountsOfPits() const
    {
        std::vector<CTurret*> mounts;
        for (CStaticBlock* pit : pits)
            for (CTurret* turret : bodiesOf<CTurret>(thread, [&](const CTurret& t) { return t.getParent() == pit; }))
                mounts.push_back(turret);
        return mounts;
    }

    // A step of the world, the aircraft's hit images where they fly.
    void fly()
    {
        for (CPlane* heron : bombers)
            writeWorldState(*heron);
        tick();
    }

    // The bombs free of their aircraft, followed to where they burst.
    void followBombs(int tick)
    {
        std::vector<CBallistics*> seen;
        for (CBallistics* bomb : bodiesOf<CBallistics>(thread, isFree))
            {
                seen.push_back(bomb);
                auto [entry, fresh] = bombs.try_emplace(bomb);
                if (fresh)
                {
                    entry->second.releaseHeight = bomb->getPosition()[1];
                    entry->second.releasedAt = tick;
                }
                std::copy(bomb->getPosition(), bomb->getPosition() + 3, entry->second.last);
            }
        for (auto& [bomb, track] : bombs)
            track.gone = track.gone || std::find(seen.begin(), seen.end(), bomb) == seen.end();
    }

    static constexpr double kPassHeight = 200;
    std::vector<CPlane*> bombers;
    std::vector<CStaticBlock*> pits, stores;
    double centre[3] = {0, 0, 0};
    double area[3] = {0, 0, 0};
    std::map<CBallistics*, SBombTrack> bombs;
};
} // namespace

TEST_F(DepotRaidTest, The_bombers_run_over_the_depot_at_the_areas_height_their_bombs_destroy_a_store_and_the_pits_fire)
{
    if (HasFatalFailure())
        return;
    sendTheRaid();
    if (HasFatalFailure())
        return;
    int32_t carried = 0;
    for (CPlane* heron : bombers)
        carried += heron->getBombsCount();
    ASSERT_EQ(carried, 4) << "a bomb each";
    const std::vector<CTurret*> mounts = mountsOfPits();
    ASSERT_EQ(mounts.size(), 4u);
    std::vector<int32_t> full;
    for (CTurret* mount : mounts)
        full.push_back(roundsLeft(*mount));
    const AI::CPlaneAI* leader = AI::findPlaneAI(bombers[0]);
    double lowestLeg = 1e9, highestLeg = -1e9;
    // The run and its way out, the bombers climbing away past the pits.
    for (int i = 0; i < 100 * 50; ++i)
    {
        fly();
        followBombs(i);
        // The leader's point attack on the ground under the area's centre:
        // the leg he flies to stands at the area's height.
        if (const auto* area = dynamic_cast<const AI::CPlaneAttackArea*>(leader->getCurrentManeuver()))
            if (const auto* attack = dynamic_cast<const AI::CPlaneAttackGroundTarget*>(area->getSubManeuver());
                attack && attack->getSubManeuver() && attack->getSubManeuver()->getKind() == AI::EManeuverKind::FLY_AROUND)
            {
                lowestLeg = std::min(lowestLeg, static_cast<double>(attack->getApproachPoint()[1]));
                highestLeg = std::max(highestLeg, static_cast<double>(attack->getApproachPoint()[1]));
            }
    }
    std::printf("the leader's leg %.0f to %.0f m up, the area %.0f m\n", lowestLeg, highestLeg, area[1]);
    EXPECT_GE(lowestLeg, area[1] - 1);
    EXPECT_LE(highestLeg, area[1] + 100) << "the leg stands at the run's height, not the approach altitude's";

    // Every bomb released on the run over the depot at its height, and
    // burst within its area.
    ASSERT_EQ(bombs.size(), 4u);
    const double radius = 300;
    for (const auto& [bomb, track] : bombs)
    {
        const double off = std::hypot(track.last[0] - centre[0], track.last[2] - centre[2]);
        std::printf("bomb released %.1f s, %.0f m up, burst %.0f m from the depot's centre (%+.0f, %.0f, %+.0f)\n",
                    track.releasedAt * kStep, track.releaseHeight, off, track.last[0] - centre[0], track.last[1],
                    track.last[2] - centre[2]);
        EXPECT_TRUE(track.gone);
        EXPECT_NEAR(track.releaseHeight, area[1], 60);
        EXPECT_LT(off, radius);
    }
    // The stores at the centre were hit by the blasts, and the one that
    // broke is a kill in the mission log in a bomber's name.
    for (CStaticBlock* store : stores)
    {
        std::printf("store %d: %zu part(s) damaged, to %d of 255\n", store->getGID(), store->getPartDamage().size(),
                    store->getPartDamage().empty() ? 0 : store->getPartDamage().begin()->second);
        EXPECT_FALSE(store->getPartDamage().empty()) << "store " << store->getGID() << " hit";
    }
    EXPECT_GE(storeKillsByBombers(), 1) << "a store destroyed by the bombs";
    // The pits reach the run's height: each fired at the bombers overhead.
    for (size_t k = 0; k < mounts.size(); ++k)
    {
        std::printf("pit %zu: %d rounds fired at the run\n", k + 1, full[k] - roundsLeft(*mounts[k]));
        EXPECT_GT(full[k] - roundsLeft(*mounts[k]), 20) << "pit " << k + 1;
    }
}

TEST_F(DepotRaidTest, The_depots_pits_fire_at_a_bomber_passing_low_over_them_and_hit_it)
{
    if (HasFatalFailure())
        return;
    const std::vector<CTurret*> mounts = mountsOfPits();
    ASSERT_EQ(mounts.size(), 4u) << "a mount on each pit";
    std::vector<int32_t> full;
    for (CTurret* mount : mounts)
    {
        ASSERT_NE(gunnerOf(*mount), nullptr) << "manned by its AI gunner";
        full.push_back(roundsLeft(*mount));
        ASSERT_GT(full.back(), 0) << "and loaded";
    }
    // The leader alone, from 3 km east of the depot straight over its
    // centre to a point 3 km west of it.
    CPlane* heron = bombers[0];
    const double start[3] = {centre[0] + 3000, centre[1] + kPassHeight, centre[2]};
    heron->getAeroplane()->setInTheFlight(start, M_PI, 220 / 3.6);
    begin();
    AI::CPlaneAI* ai = AI::findPlaneAI(heron);
    ASSERT_NE(ai, nullptr);
    ai->getMainSchedule().clear();
    const float beyond[3] = {static_cast<float>(centre[0] - 3000), static_cast<float>(centre[1] + kPassHeight),
                             static_cast<float>(centre[2])};
    ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyTo>(ai, 0, beyond, 220.0f, 200.0f));
    std::vector<int32_t> chose(mounts.size());
    int firstHit = -1, hitBy = -1;
    for (int i = 0; i < 60 * 50; ++i)
    {
        writeWorldState(*heron);
        tick();
        for (size_t k = 0; k < mounts.size(); ++k)
        {
            const auto& state =
                static_cast<const AI::CTurretState&>(*gunnerOf(*mounts[k])->getStateMachine()->getCurrentState());
            chose[k] += state.getCurrentTarget() == heron->getGID();
            if (firstHit < 0 && heron->getLastAttacker() == mounts[k]->getGID())
                firstHit = i, hitBy = static_cast<int>(k);
        }
    }
    for (size_t k = 0; k < mounts.size(); ++k)
    {
        std::printf("pit %zu: %d ticks on the bomber, %d rounds fired\n", k + 1, chose[k], full[k] - roundsLeft(*mounts[k]));
        EXPECT_GT(chose[k], 100) << "pit " << k + 1 << " took the bomber as its target";
        EXPECT_GT(full[k] - roundsLeft(*mounts[k]), 20) << "pit " << k + 1 << " fired at it";
    }
    std::printf("first hit %.1f s by pit %d, health %.2f, %.0f m up\n", firstHit * kStep, hitBy + 1,
                CDamage::getBodyHealth(heron), heron->getPosition()[1]);
    EXPECT_GE(firstHit, 0) << "a pit hit it";
}

// A store of the depot broken by a bomber's blast: the kill goes to the
// mission log in the bomber's name, as every kill does (the log writes it
// as its line "AType:3").
TEST_F(DepotRaidTest, A_store_broken_by_a_bombers_blast_is_a_kill_in_the_mission_log)
{
    if (HasFatalFailure())
        return;
    CStaticBlock* store = stores[0];
    const int32_t bomber = bombers[0]->getGID();
    const auto kills = [&](int32_t victim) {
        int n = 0;
        for (const std::vector<uint8_t>& record : log.events)
            n += record.size() >= kEventRecordSize && CWorldTestLog::at<int32_t>(record, 0) == kKillEventKind &&
                 CWorldTestLog::at<int32_t>(record, 164) == victim && CWorldTestLog::at<int32_t>(record, 32) == bomber;
        return n;
    };
    begin();
    ASSERT_EQ(kills(store->getGID()), 0);
    // Less than half: damaged, no kill yet; past half: broken.
    store->damagePart(0, 0.45f, bomber, true, nullptr);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(kills(store->getGID()), 0) << "damaged, standing";
    // Broken, it falls in after its crash delay, and the kill is logged.
    store->damagePart(0, 0.15f, bomber, true, nullptr);
    for (int i = 0; i < 30 * 50 && kills(store->getGID()) == 0; ++i)
        tick();
    EXPECT_EQ(kills(store->getGID()), 1) << "broken: one kill";
    // Broken again: no second kill.
    store->damagePart(0, 0.3f, bomber, true, nullptr);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(kills(store->getGID()), 1);
}

// The raid as the mission orders it: the order goes to each aircraft's
// flight monitor, the wingmen keep formation on their leader, and when the
// leader's bomb goes, each wingman releases its own as it reaches where the
// leader let go. Every burst falls on the depot, the wingmen's beside the
// leader's by their places in the formation.
TEST_F(DepotRaidTest, Ordered_as_the_mission_orders_them_the_wingmen_release_after_their_leader_and_hit_the_depot)
{
    if (HasFatalFailure())
        return;
    sendTheRaid(true, true);
    if (HasFatalFailure())
        return;
    std::vector<int32_t> carried;
    for (CPlane* heron : bombers)
        carried.push_back(heron->getBombsCount());
    std::map<size_t, CBallistics*> dropped;
    for (int i = 0; i < 100 * 50; ++i)
    {
        fly();
        followBombs(i);
        for (size_t k = 0; k < bombers.size(); ++k)
            if (bombers[k]->getBombsCount() < carried[k])
            {
                carried[k] = bombers[k]->getBombsCount();
                for (const auto& [bomb, track] : bombs)
                    if (track.releasedAt == i && std::none_of(dropped.begin(), dropped.end(),
                                                              [free = bomb](const auto& d) { return d.second == free; }))
                        dropped[k] = bomb;
            }
    }
    ASSERT_EQ(dropped.size(), bombers.size()) << "every bomber released its bomb";
    const SBombTrack& lead = bombs.at(dropped[0]);
    for (const auto& [k, bomb] : dropped)
    {
        const SBombTrack& track = bombs.at(bomb);
        const double off = std::hypot(track.last[0] - centre[0], track.last[2] - centre[2]);
        const double fromLead = std::hypot(track.last[0] - lead.last[0], track.last[2] - lead.last[2]);
        std::printf("bomber %zu: released %.1f s, %.0f m up, burst %.0f m from the depot's centre, %.0f m from the leader's\n",
                    k + 1, track.releasedAt * kStep, track.releaseHeight, off, fromLead);
        EXPECT_TRUE(track.gone);
        EXPECT_LT(off, 100) << "bomber " << k + 1;
        if (k > 0)
        {
            EXPECT_GE(track.releasedAt, lead.releasedAt) << "bomber " << k + 1 << " released after its leader";
            EXPECT_LT(fromLead, 100) << "bomber " << k + 1;
        }
    }
}

// The raid as the mission's route brings it on: the leader sent from 8 km
// east of the depot to its waypoint as the mission sends him there, the
// wingmen in formation on him, and the area attack given to each aircraft
// once he has arrived at the waypoint (within its area), as the scenario
// gives it. The run begins where the order finds the flight: in formation,
// heading for the depot, far enough out to line up without turning away,
// so that every bomb bursts on the depot and a store breaks.
TEST_F(DepotRaidTest, Ordered_where_the_missions_route_brings_them_the_flight_runs_in_and_breaks_a_store)
{
    if (HasFatalFailure())
        return;
    const MissionManagerSpace::MCU_CMD_AttackArea* order = nullptr;
    placeTheFlight(8000, true, order);
    if (HasFatalFailure())
        return;
    const MissionManagerSpace::MCU_Waypoint* waypoint = nullptr;
    for (int32_t i = 0; i < manager.getObjectCount() && !waypoint; ++i)
        if (manager.getObjectByIndex(i)->getName() == "target run")
            waypoint = dynamic_cast<const MissionManagerSpace::MCU_Waypoint*>(manager.getObjectByIndex(i));
    ASSERT_NE(waypoint, nullptr);
    // The waypoint's route order to the leader, as the scenario sends it.
    {
        using namespace MissionManagerSpace;
        SWorldMessage route;
        route.setKind(ScenarioOrder::kWayTo);
        route.set<uint8_t>(ScenarioOrder::kTaskByte, 1);
        for (int k = 0; k < 3; ++k)
            route.setF64(ScenarioOrder::kPoint + 8 * static_cast<size_t>(k), waypoint->getPosition()[k]);
        const std::string& name = waypoint->getName();
        std::memcpy(route.bytes + ScenarioOrder::kName, name.data(), std::min(name.size(), ScenarioOrder::kNameLength));
        route.set<float>(ScenarioOrder::kArea, static_cast<float>(waypoint->getArea()));
        route.set<float>(ScenarioOrder::kSpeed, static_cast<float>(waypoint->getSpeed()));
        route.set<uint32_t>(ScenarioOrder::kPriority, waypoint->getPriority());
        bombers[0]->onMissionCommand(waypoint->getId(), reinterpret_cast<const SScenarioMessage*>(route.bytes));
    }
    const auto fromWaypoint = [&](const CPlane& heron) {
        return std::hypot(heron.getPosition()[0] - waypoint->getPosition()[0],
                          heron.getPosition()[2] - waypoint->getPosition()[2]);
    };
    double orderedAt = -1;
    const auto allBurst = [&] {
        return bombs.size() == bombers.size() &&
               std::all_of(bombs.begin(), bombs.end(), [](const auto& b) { return b.second.gone; });
    };
    for (int i = 0; i < 300 * 50 && !(allBurst() && storeKillsByBombers(false) > 0); ++i)
    {
        fly();
        followBombs(i);
        if (orderedAt < 0 && fromWaypoint(*bombers[0]) <= waypoint->getArea())
        {
            orderedAt = fromWaypoint(*bombers[0]);
            std::printf("ordered %.1f s, %.0f m from the depot\n", i * kStep, orderedAt);
            orderTheRaid(*order, true);
        }
    }
    ASSERT_GE(orderedAt, 0) << "the leader reached the waypoint";
    ASSERT_EQ(bombs.size(), bombers.size()) << "every bomber released its bomb";
    for (const auto& [bomb, track] : bombs)
    {
        const double off = std::hypot(track.last[0] - centre[0], track.last[2] - centre[2]);
        std::printf("bomb released %.1f s, %.0f m up, burst %.0f m from the depot's centre\n", track.releasedAt * kStep,
                    track.releaseHeight, off);
        EXPECT_TRUE(track.gone);
        EXPECT_LT(off, 100);
    }
    EXPECT_GE(storeKillsByBombers(), 1) << "a store destroyed by the bombs";
}
