// The close-combat states in their host, the short-range maneuver: the
// machine it assembles, the gun attack it gives the fire state, and the
// timers the states share through it.
#include "tests/ai/plane/combat/CombatStateHost.h"

#include "ai/plane/airattack/ShortRangeInterception.h"
#include "ai/plane/airattack/ShortRangeManeuvers.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/FlyAround.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
using namespace combat_test;
using namespace AI;

// Steps the real short-range maneuver instead of the bare machine that SCombatWorld assembles, to
// show that the states work on the host's own timers and that their reports reach the AI above it.
// The fixture makes the crew but never calls assemble, so the inherited machine pointer stays
// null: the tests advance through the host's update or the AI's control, not through the inherited
// tick, run or current. The first tests look into a host they own. The later ones wrap the host in
// an air attack, hand that to the AI's schedule and watch when the schedule destroys it.
class CloseCombatHost : public CombatFixture
{
protected:
    CloseCombatHost() { crew = std::make_unique<SCombatCrew>(host, kOwnId, 4); }
    std::unique_ptr<CPlaneShortRangeManeuvers> makeHost()
    {
        return std::make_unique<CPlaneShortRangeManeuvers>(&crew->ai, kManeuverId, static_cast<uint32_t>(kTargetId));
    }
};

TEST_F(CloseCombatHost, AssemblesTheNineStatesWithIdleCurrentAndItsFirstStepLeavesIdle)
{
    auto srm = makeHost();
    const std::vector<const std::type_info*> classes = {
        &typeid(CPlaneStateIdle),           &typeid(CPlaneStateFineTurn_Fire),      &typeid(CPlaneStateVerticalApproach),
        &typeid(CPlaneStateHorizontalApproach), &typeid(CPlaneStateThreatEvasion), &typeid(CPlaneStateSearchLooseTarget),
        &typeid(CPlaneStateGainAltitude),   &typeid(CPlaneStateCollisionEvasion), &typeid(CPlaneStateTestManeuver)};
    ASSERT_EQ(srm->getMachine()->getStateCount(), 9u);
    for (int32_t id = 1; id <= 9; ++id)
    {
        const TCombatState* s = srm->getMachine()->findState(id);
        // Stops here on a missing state, since the next line dereferences the pointer.
        ASSERT_NE(s, nullptr) << id;
        // The ids count from 1 and the table from 0, so id 2 is compared with entry 1, the fire
        // state. typeid of the dereferenced pointer gives the exact class; a derived one would not
        // pass.
        EXPECT_EQ(typeid(*s), *classes[static_cast<size_t>(id - 1)]) << id;
    }
    EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_IDLE);
    srm->update(kDt);
    EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_FINE_TURN_FIRE);
    const auto& fire = *dynamic_cast<CPlaneStateFineTurn_Fire*>(srm->getMachine()->getCurrentState());
    const auto* gunAttack = dynamic_cast<const CPlaneShortRangeInterception*>(fire.getFigure());
    ASSERT_NE(gunAttack, nullptr);
    EXPECT_EQ(gunAttack->getTargetId(), static_cast<uint32_t>(kTargetId));
    // The gun attack takes over the id given to the host as its own priority, here 7.
    EXPECT_EQ(gunAttack->getPriority(), kManeuverId);
}

TEST_F(CloseCombatHost, TheStatesSetTheHostsOwnTimers)
{
    // The 8OZ rule restarts the host's on-timer.
    {
        auto srm = makeHost();
        // Marks the on-timer as already spent; with its running value the rule would not act
        // within two updates.
        srm->m_f8OZTimerOn = 0;
        // 1500 m below and 1200 m to the side is about 1921 m away, beyond the profile's
        // distanceTreshold8OZ of 1000.
        target.pose(0, 1500, 1200);
        srm->update(kDt);
        EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_HORIZONTAL_APPROACH);
        srm->update(kDt);
        EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_IDLE);
        // The restart is timerOnMin8OZ plus a share of timerOnAdd8OZ, so it lies between 30 and 30
        // + 90 = 120.
        EXPECT_GE(srm->m_f8OZTimerOn, 30.0f);
        EXPECT_LE(srm->m_f8OZTimerOn, 120.0f);
    }
    // A threat behind: the confirmation runs on timer 4, the evasion's
    // spacing on timer 1.
    {
        auto srm = makeHost();
        target.pose(-150, 3000, 0);
        srm->update(kDt); // into the horizontal approach
        srm->update(kDt); // whose rule first sees the threat
        EXPECT_FLOAT_EQ(srm->m_fCombatTimer4, 1.1f);
        int ticks = 2;
        // The cap of 100 ticks, 2 s, ends the loop when the evasion never comes; the checks after
        // it then fail.
        while (srm->getCurrentStateId() != CLOSE_COMBAT_THREAT_EVASION && ticks < 100)
            srm->update(kDt), ++ticks;
        EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_THREAT_EVASION);
        // Counted from the first update, the two before the loop included: 51 to 55 ticks pass.
        EXPECT_NEAR(ticks * kDt, 1.06f, 0.05f);
        EXPECT_EQ(srm->m_fCombatTimer4, -1.0f);
        // Still the full second, because the loop stops on the very update that entered the
        // evasion.
        EXPECT_FLOAT_EQ(srm->m_fThreatEvasionTimer, 1.0f);
        EXPECT_EQ(srm->m_fOZTimerOff, -1.0f) << "no state sets the off-timer";
    }
}
} // namespace

namespace
{
// An air attack that flies nothing but its close-combat host.
class CTestAirAttack : public CPlaneManeuver
{
public:
    // The schedule owns the attack once it is pushed, so the test learns of its end through this
    // flag, which lives outside the object.
    CTestAirAttack(CPlaneAI* ai, bool* alive)
        : CPlaneManeuver(ai, 0), m_pAlive(alive),
          m_Host(ai, kManeuverId, static_cast<uint32_t>(kTargetId))
    {
        *m_pAlive = true;
    }
    ~CTestAirAttack() override { *m_pAlive = false; }
    // Never finished by its own account, so its end in these tests has to come from a break-off.
    int32_t status() override { return MANEUVER_RUNNING; }
    void update(double dt) override { m_Host.update(dt); }
    EManeuverKind getKind() const override { return EManeuverKind::ATTACK_AIR_TARGET; }
    CPlaneShortRangeManeuvers& host() { return m_Host; }

private:
    bool* m_pAlive;
    CPlaneShortRangeManeuvers m_Host;
};
constexpr float kCircleCentre[3] = {0, 500, 0};
} // namespace

TEST_F(CloseCombatHost, ANovicesSearchEndsTheAirAttackAfterAboutASecond)
{
    // The old crew has to go first: make_unique runs before the assignment, and without the reset
    // two aircraft with the id kOwnId would exist in the host at once.
    crew.reset();
    crew = std::make_unique<SCombatCrew>(host, kOwnId, 1);
    own().visible = false;
    bool alive = false;
    auto attack = std::make_unique<CTestAirAttack>(&crew->ai, &alive);
    // Taken before the move, and still valid after it because only the pointer changes hands. It
    // dies with the attack, so nothing after the loop may use it.
    CPlaneShortRangeManeuvers& srm = attack->host();
    crew->ai.getMainSchedule().push(std::move(attack));
    srm.getMachine()->requestStateById(CLOSE_COMBAT_SEARCH_LOOSE_TARGET);
    srm.getMachine()->switchToRequested();
    int ticks = 0;
    while (alive && ticks < 200)
    {
        crew->ai.control(kDt);
        ++ticks;
    }
    EXPECT_FALSE(alive) << "the attack is still flown";
    EXPECT_GE(ticks * kDt, 1.0f);
    EXPECT_LE(ticks * kDt, 1.1f);
    // On the bare machine the search repeats its report every tick; here the attack is gone after
    // the first.
    EXPECT_EQ(crew->pilot.count(FLIGHT_TASK_CANCEL_ATTACK), 1) << "one report, and the attack ended on it";
    EXPECT_FALSE(crew->ai.isBreakOffPending());
    // A break-off with no attack flown changes nothing.
    const SimulationSystem::SObjectMessage breakOff = makeFlightMessage(FLIGHT_TASK_CANCEL_ATTACK, kTargetId, 0);
    crew->pilot.receiveCustomMessage(crew->pilot.getGID(), &breakOff);
    EXPECT_TRUE(crew->ai.isBreakOffPending());
    crew->ai.control(kDt);
    EXPECT_FALSE(crew->ai.isBreakOffPending());
}

TEST_F(CloseCombatHost, AFlightMonitorsCallOffNamingNoTargetEndsTheAttackAndTheParkedOrderIsFlown)
{
    // The monitor calls an attack off naming no target, with every new
    // mission command: a waypoint of priority 2 that came during the attack
    // (parked behind it) is flown at once.
    for (int32_t none : {0, -1})
    {
        bool alive = false;
        crew->ai.getMainSchedule().clear();
        crew->ai.getMainSchedule().push(std::make_unique<CTestAirAttack>(&crew->ai, &alive));
        crew->ai.getMainSchedule().push(std::make_unique<AI::CPlaneFlyAround>(&crew->ai, 2, kCircleCentre, 150.0f, 1000.0f));
        // The later order did not push the attack out, although it has priority 2 and the attack
        // 0.
        ASSERT_TRUE(alive) << none;
        const SimulationSystem::SObjectMessage callOff = makeFlightMessage(FLIGHT_TASK_CANCEL_ATTACK, none, 0);
        crew->pilot.receiveCustomMessage(crew->pilot.getGID(), &callOff);
        // Receiving the message only notes the wish; the attack is destroyed in the next control.
        EXPECT_TRUE(alive) << "the attack flies its step first";
        crew->ai.control(kDt);
        EXPECT_FALSE(alive) << none;
        ASSERT_NE(crew->ai.getMainSchedule().getCurrent(), nullptr) << none;
        EXPECT_EQ(crew->ai.getMainSchedule().getCurrent()->getKind(), EManeuverKind::FLY_AROUND) << none;
        EXPECT_EQ(crew->ai.getMainSchedule().getCurrent()->getPriority(), 2) << none;
    }
}
