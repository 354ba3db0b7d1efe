// The close-combat states in their host, the short-range maneuver: the
// machine it assembles, the gun attack it gives the fire state, and the
// timers the states share through it.
#include "tests/ai/plane/combat/CombatStateHost.h"

#include "ai/plane/airattack/ShortRangeInterception.h"
#include "ai/plane/airattack/ShortRangeManeuvers.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
using namespace combat_test;
using namespace AI;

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
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(typeid(*s), *classes[static_cast<size_t>(id - 1)]) << id;
    }
    EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_IDLE);
    srm->update(kDt);
    EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_FINE_TURN_FIRE);
    const auto& fire = *dynamic_cast<CPlaneStateFineTurn_Fire*>(srm->getMachine()->getCurrentState());
    const auto* gunAttack = dynamic_cast<const CPlaneShortRangeInterception*>(fire.getFigure());
    ASSERT_NE(gunAttack, nullptr);
    EXPECT_EQ(gunAttack->getTargetId(), static_cast<uint32_t>(kTargetId));
    EXPECT_EQ(gunAttack->getPriority(), kManeuverId);
}

TEST_F(CloseCombatHost, TheStatesSetTheHostsOwnTimers)
{
    // The 8OZ rule restarts the host's on-timer.
    {
        auto srm = makeHost();
        srm->m_f8OZTimerOn = 0;
        target.pose(0, 1500, 1200);
        srm->update(kDt);
        EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_HORIZONTAL_APPROACH);
        srm->update(kDt);
        EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_IDLE);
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
        while (srm->getCurrentStateId() != CLOSE_COMBAT_THREAT_EVASION && ticks < 100)
            srm->update(kDt), ++ticks;
        EXPECT_EQ(srm->getCurrentStateId(), CLOSE_COMBAT_THREAT_EVASION);
        EXPECT_NEAR(ticks * kDt, 1.06f, 0.05f);
        EXPECT_EQ(srm->m_fCombatTimer4, -1.0f);
        EXPECT_FLOAT_EQ(srm->m_fThreatEvasionTimer, 1.0f);
        EXPECT_EQ(srm->m_fOZTimerOff, -1.0f) << "no state sets the off-timer";
    }
}
} // namespace
