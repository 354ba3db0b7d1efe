// The air attack flown on the flight model: two AI Shrikes of enemy
// countries, each set on the other, close in and fight with their guns.
#include "WorldDoubles.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/airattack/LongRangeInterception.h"
#include "ai/plane/airattack/ShortRangeInterception.h"
#include "ai/plane/airattack/ShortRangeManeuvers.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"
#include "objects/Damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;

struct AirAttackFlight : WorldCreationTest
{
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NE(open("Missions/AIDogfight.mission"), nullptr);
        fly(1);
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* plane = dynamic_cast<CPlane*>(body))
                (plane->getPosition()[0] < 8000 ? red : blue) = plane;
        ASSERT_NE(red, nullptr);
        ASSERT_NE(blue, nullptr);
        redAI = AI::findPlaneAI(red);
        blueAI = AI::findPlaneAI(blue);
        ASSERT_NE(redAI, nullptr);
        ASSERT_NE(blueAI, nullptr);
    }
    void fly(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i)
            thread.simulateStep(kStep);
    }
    double distance() const
    {
        const double* a = red->getPosition();
        const double* b = blue->getPosition();
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    }
    static float health(CPlane* plane) { return static_cast<CDamage*>(plane)->getHealth(); }

    CPlane* red = nullptr;
    CPlane* blue = nullptr;
    AI::CPlaneAI* redAI = nullptr;
    AI::CPlaneAI* blueAI = nullptr;
};
} // namespace

TEST_F(AirAttackFlight, Probe)
{
    auto* redAttack = new AI::CPlaneAttackAirTarget(redAI, 1, blue->getGID());
    auto* blueAttack = new AI::CPlaneAttackAirTarget(blueAI, 1, red->getGID());
    redAI->getMainSchedule().push(std::unique_ptr<AI::CManeuver>(redAttack));
    blueAI->getMainSchedule().push(std::unique_ptr<AI::CManeuver>(blueAttack));
    int i = 0;
    for (; i < 200 * 50; ++i)
    {
        thread.simulateStep(kStep);
        if (!dynamic_cast<AI::CPlaneLongRangeInterception*>(redAttack->getSubManeuver()))
            break;
    }
    std::printf("phase1 end t=%.1f d=%.0f red y=%.0f blue y=%.0f\n", i * kStep, distance(), red->getPosition()[1], blue->getPosition()[1]);
    auto* rs = new AI::CPlaneShortRangeInterception(redAI, 1, blue->getGID(), true);
    redAI->getMainSchedule().push(std::unique_ptr<AI::CManeuver>(rs));
    float minE = 999, minD = 0;
    std::printf("profile fire %.0f..%.0f open %.2f %.2f\n", redAI->getProfile()->minFireDistance, redAI->getProfile()->maxFireDistance, redAI->getProfile()->minOpenFireAngle, redAI->getProfile()->maxOpenFireAngle);
    blueAI->getMainSchedule().push(std::make_unique<AI::CPlaneShortRangeInterception>(blueAI, 1, red->getGID(), true));
    int fires[2] = {0, 0};
    for (i = 0; i < 180 * 50; ++i)
    {
        thread.simulateStep(kStep);
        if (!redAI->getFireRequests().empty() && redAI->getFireRequests().front().kind == 4) ++fires[0];
        if (distance() < 300 && rs->getAimError() < minE) minE = rs->getAimError(), minD = distance();
        if (!blueAI->getFireRequests().empty() && blueAI->getFireRequests().front().kind == 4) ++fires[1];
        if (i % 50 == 0 && distance() < 600)
            std::printf("t=%.1f d=%.0f red y=%.0f blue y=%.0f fires %d %d hp %.2f %.2f dis %d %d E %.1f ev %p\n", i * kStep, distance(),
                        red->getPosition()[1], blue->getPosition()[1], fires[0], fires[1], health(red), health(blue),
                        AI::isObjectDisabled(red), AI::isObjectDisabled(blue), rs->getAimError(), (void*)rs->getEvasion());
        if (AI::isObjectDisabled(red) || AI::isObjectDisabled(blue)) break;
    }
    std::printf("minE %.2f at %.0f m; fr %zu\n", minE, minD, redAI->getFireRequests().size());
    std::printf("end t=%.1f hp %.2f %.2f\n", i * kStep, health(red), health(blue));
}
