// The static-target attack flown on the flight model: the tests' four-bomb
// Heron's level run on a point, a fighter's gun run on a hangar and a
// fighter's attack on a kite balloon, each handed to the AI pilot in place
// of its standby circle.
#include "WorldDoubles.h"

#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/combat/EvasiveFigures.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "ballistics/Ballistics.h"

#include "platform/physics/Aeroplane.h"

#include "world/StaticBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;

CPlane* findPlane(CSimulationThread& thread, const char* planeClass)
{
    for (CPhysicsBody* body : thread.getObjectList())
        if (auto* plane = dynamic_cast<CPlane*>(body); plane && plane->getPlaneClassName() == planeClass)
            return plane;
    return nullptr;
}

struct AttackFlight : WorldCreationTest
{
    void openWith(const char* missionPath, const char* planeClass)
    {
        ASSERT_NE(open(missionPath), nullptr);
        plane = findPlane(thread, planeClass);
        ASSERT_NE(plane, nullptr);
        ai = AI::findPlaneAI(plane);
        ASSERT_NE(ai, nullptr);
        fly(2); // settled on its standby circle
    }
    void fly(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i)
            thread.simulateStep(kStep);
    }
    AI::CPlaneAttackStaticTarget* give(std::unique_ptr<AI::CPlaneAttackStaticTarget> attack)
    {
        AI::CPlaneAttackStaticTarget* raw = attack.get();
        ai->getMainSchedule().push(std::move(attack));
        EXPECT_EQ(ai->getCurrentManeuver(), raw);
        return raw;
    }
    // The horizontal unit of the aircraft's track.
    void track(float out[3]) const
    {
        float v[3];
        plane->getVelocity_wcs(v);
        const float l = std::hypot(v[0], v[2]);
        out[0] = v[0] / l, out[1] = 0, out[2] = v[2] / l;
    }
    double now() const { return ticks * kStep; }

    CPlane* plane = nullptr;
    AI::CPlaneAI* ai = nullptr;
    int ticks = 0;
};

// The bombs in the air and where each was last seen.
struct SBombWatch
{
    void look(CSimulationThread& thread)
    {
        for (auto& [bomb, seen] : bombs)
            seen.flying = false;
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* bomb = dynamic_cast<CBallistics*>(body); bomb && !bomb->getParent())
            {
                SSeen& seen = bombs[bomb];
                seen.flying = true;
                const double* at = bomb->getPosition();
                seen.last[0] = at[0], seen.last[1] = at[1], seen.last[2] = at[2];
            }
    }
    bool anyFlying() const
    {
        for (const auto& [bomb, seen] : bombs)
            if (seen.flying)
                return true;
        return false;
    }
    struct SSeen
    {
        bool flying = false;
        double last[3] = {0, 0, 0};
    };
    std::map<const CBallistics*, SSeen> bombs;
};
} // namespace

TEST_F(AttackFlight, ALevelBombRunReleasesItsStickBehindOpenDoorsWingsLevelAndHitsThePoint)
{
    openWith("Missions/AIBombRun.mission", "Heron");
    EXPECT_EQ(plane->getCurrentPayloadVariant(), 1) << "its load of four bombs";
    ASSERT_EQ(plane->getBombsCount(), 4);
    EXPECT_FALSE(plane->isPayloadClearOfBombDoors()) << "they wait behind the bay's door";
    EXPECT_FALSE(plane->isAnyBombBayOpen());

    // A point on the ground 6 km ahead on the track, attacked from 1000 m.
    float u[3];
    track(u);
    const double* at = plane->getPosition();
    const float point[3] = {static_cast<float>(at[0] + 6000 * u[0]), 0, static_cast<float>(at[2] + 6000 * u[2])};
    AI::CPlaneAttackStaticTarget* attack =
        give(std::make_unique<AI::CPlaneAttackStaticTarget>(ai, 1, point, 1000.0f));

    SBombWatch watch;
    std::vector<double> drops;       // when a store left
    std::vector<float> dropRolls;    // the bank then
    double doorsOpening = -1, doorsClosing = -1, ended = -1;
    float closeRequest = 0;
    int32_t stores = 4;
    while (ended < 0 && now() < 180)
    {
        thread.simulateStep(kStep);
        ++ticks;
        watch.look(thread);
        if (doorsOpening < 0 && plane->getBombDoor().getPosition(0) > 0)
            doorsOpening = now();
        if (!drops.empty() && doorsClosing < 0 && plane->getBombDoor().isClosing())
            doorsClosing = now();
        const auto& requests = ai->getFireRequests();
        if (!requests.empty() && requests.front().kind == AI::FIRE_BOMB_DOORS && !drops.empty())
            closeRequest = std::max(closeRequest, requests.front().timeLeft);
        for (int32_t n = plane->getBombsCount(); n < stores; --stores)
        {
            drops.push_back(now());
            dropRolls.push_back(plane->getRoll());
        }
        if (ai->getCurrentManeuver() != attack)
            ended = now();
    }
    ASSERT_EQ(drops.size(), 4u) << "the whole stick on a point";
    ASSERT_GT(ended, 0) << "the run ends";
    // The doors opened at least the toggle's 2 s ahead of the first store;
    // closed behind the stick with a 10 s toggle.
    ASSERT_GE(doorsOpening, 0);
    EXPECT_GE(drops.front() - doorsOpening, 2 - 2 * kStep);
    EXPECT_GT(doorsClosing, drops.back());
    EXPECT_NEAR(closeRequest, 10, 0.1);
    // One store every press of the store's 0.1 s (and the two release ticks).
    for (size_t i = 1; i < drops.size(); ++i)
        EXPECT_NEAR(drops[i] - drops[i - 1], 0.1 + 2 * kStep, 2.5 * kStep) << "store " << i;
    for (float roll : dropRolls)
        EXPECT_LT(std::fabs(roll), 15) << "wings level";
    EXPECT_NEAR(ended - drops.front(), AI::CPlaneAttackStaticTarget::kReleaseLinger, 3 * kStep);

    for (int i = 0; i < 2000 && watch.anyFlying(); ++i)
    {
        thread.simulateStep(kStep);
        watch.look(thread);
    }
    ASSERT_EQ(watch.bombs.size(), 4u);
    for (const auto& [bomb, seen] : watch.bombs)
    {
        const double miss = std::hypot(seen.last[0] - point[0], seen.last[2] - point[2]);
        std::printf("bomb fell %.1f m from the point (at %.1f m)\n", miss, seen.last[1]);
        EXPECT_FALSE(seen.flying);
        EXPECT_LT(miss, 50);
    }
}
