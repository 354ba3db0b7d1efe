#pragma once
// Doubles for the close-combat states' tests: aircraft the test places and
// turns (their nose, the cockpit's view, their class), the AI pilot that
// fights in one of them, the host's four shared timers, the gun attack the
// fire state is handed, and the machine the states make up, stepped as the
// short-range maneuver steps it.
#include "tests/ai/plane/combat/FigureTestHost.h"

#include "ai/plane/combat/CloseCombatStates.h"

#include "platform/physics/Kestrin.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace combat_test
{
using namespace SimulationSystem;

class CCombatPlane : public figure_test::CFigurePlane
{
public:
    using CFigurePlane::CFigurePlane;
    // At (x, y, z), as high above the terrain as y, the nose turned by the
    // angle (degrees) about the up axis from +x, pitched and banked by none.
    void pose(double x, double y, double z, double turnDeg = 0)
    {
        SBodyState& s = getWriteRecord().m_State;
        s.m_Position[0] = x, s.m_Position[1] = y, s.m_Position[2] = z;
        for (int k = 0; k < 3; ++k)
            s.m_CenterOfMass[k] = 0;
        const double half = turnDeg * 3.14159265358979 / 360;
        s.m_Orientation[0] = 0, s.m_Orientation[1] = static_cast<float>(std::sin(half));
        s.m_Orientation[2] = 0, s.m_Orientation[3] = static_cast<float>(std::cos(half));
        computeLocalTransform();
        updateWorldTransforms();
        place(x, y, z, y);
        const double* m = getWorldTransform();
        const double l = std::sqrt(m[0] * m[0] + m[2] * m[2]);
        heading[0] = static_cast<float>(m[0] / l), heading[1] = 0, heading[2] = static_cast<float>(m[2] / l);
    }
    bool getHorizontalAxesPosition(const double direction[3]) const override
    {
        (void)direction;
        return visible;
    }
    int32_t getPriorityType() const override { return priority; }

    bool visible = true;
    int32_t priority = 0; // a fighter; 3 a bomber
};

// The profile values the states read besides the figures' ones.
inline std::unique_ptr<AI::SPlaneAIProfile> combatProfile()
{
    auto p = figure_test::figureProfile();
    p->attackDistance = 2000, p->engageDistance = 3000;
    p->maxSpeed = 900, p->minStructureHealth = 0.1f;
    p->timerOnMin8OZ = 30, p->timerOnAdd8OZ = 90, p->distanceTreshold8OZ = 1000;
    p->climbCAS = 250, p->diveCAS = 600, p->structureAlertTAS = 700;
    return p;
}

// The gun attack the fire state flies: counts its updates.
class CTestInterception : public AI::CPlaneManeuver
{
public:
    CTestInterception(CController* owner, int* updates) : CPlaneManeuver(owner, 0), m_pUpdates(updates) {}
    int32_t status() override { return AI::MANEUVER_RUNNING; }
    void update(double dt) override
    {
        (void)dt;
        ++*m_pUpdates;
    }

private:
    int* m_pUpdates;
};

struct SCombatCrew : flight_test::SAICrewOf<CCombatPlane>
{
    SCombatCrew(flight_test::CFlightHost& host, int32_t gid, uint8_t skill)
        : SAICrewOf(host, gid)
    {
        pilot.addController(&ai);
        ai.setSkillLevel(skill);
        auto p = combatProfile();
        profile = p.get();
        ai.setProfile(std::move(p));
        plane.setHealth(1);
        plane.instruments.cas = 400;
        plane.instruments.m_fTAS = 400;
        plane.pose(0, 3000, 0);
    }
    AI::SPlaneAIProfile* profile = nullptr;
};

// The four timers as the short-range maneuver holds them, lowered as it
// lowers them: by dt while above 0.
struct SSharedTimers
{
    float threatEvasion = -1, onTimer8OZ = 30, offTimer8OZ = -1, confirmation = -1;
    AI::SCloseCombatTimers links() { return {&threatEvasion, &onTimer8OZ, &offTimer8OZ, &confirmation}; }
    void countDown(float dt)
    {
        for (float* t : {&threatEvasion, &onTimer8OZ, &offTimer8OZ, &confirmation})
            if (*t > 0)
                *t -= dt;
    }
};

constexpr int32_t kOwnId = 0x500, kTargetId = 0x600, kManeuverId = 7;
constexpr float kDt = 0.02f;

// One fight: the target 800 m dead ahead at the same height, both fighters,
// both randomizers seeded; the AI's crew and machine come with assemble.
struct SCombatWorld
{
    SCombatWorld() : target(host, kTargetId)
    {
        target.setHealth(1);
        target.instruments.m_fTAS = 400;
        target.pose(800, 3000, 0);
        Kestrin::CRandomizer::instance().setSeed(1);
        std::srand(1);
    }
    // The machine of an AI of that skill, Idle entered as the host enters it.
    void assemble(uint8_t skill = 4)
    {
        crew = std::make_unique<SCombatCrew>(host, kOwnId, skill);
        machine = std::make_unique<AI::TCombatMachine>(0, &crew->ai);
        AI::addCloseCombatStates(*machine, &crew->ai, kManeuverId, kTargetId, timers.links(),
                                      [this](AI::CPlaneAI* ai, int32_t maneuverId, int32_t targetId) {
                                          made.push_back({maneuverId, targetId});
                                          return std::make_unique<CTestInterception>(ai, &interceptionUpdates);
                                      });
        machine->setRequestedState(machine->findState(AI::CLOSE_COMBAT_IDLE));
        machine->switchToRequested();
    }
    int32_t current() const { return machine->getCurrentState()->getId(); }
    // One tick of the short-range maneuver; the states entered are noted.
    void tick()
    {
        timers.countDown(kDt);
        machine->step(kDt);
        ++ticks;
        if (visits.empty() || visits.back() != current())
        {
            visits.push_back(current());
            arrivals.push_back(ticks);
        }
    }
    void run(int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }
    void runSeconds(float seconds) { run(static_cast<int>(std::lround(seconds / kDt))); }
    // The tick a state was first entered, or -1.
    int arrival(int32_t state, size_t from = 0) const
    {
        for (size_t i = from; i < visits.size(); ++i)
            if (visits[i] == state)
                return arrivals[i];
        return -1;
    }
    // Switches the machine straight into a state, as no rule would.
    void enterState(int32_t id)
    {
        machine->requestStateById(id);
        machine->switchToRequested();
        visits.push_back(id);
        arrivals.push_back(ticks);
    }
    template <class S> S& state(int32_t id) { return *dynamic_cast<S*>(machine->findState(id)); }
    CCombatPlane& own() { return crew->plane; }

    flight_test::CFlightHost host;
    CCombatPlane target;
    std::unique_ptr<SCombatCrew> crew;
    SSharedTimers timers;
    std::unique_ptr<AI::TCombatMachine> machine;
    struct SMade
    {
        int32_t maneuverId, targetId;
    };
    std::vector<SMade> made;
    int interceptionUpdates = 0;
    int ticks = 0;
    std::vector<int32_t> visits{AI::CLOSE_COMBAT_IDLE};
    std::vector<int> arrivals{0};
};

class CombatFixture : public ::testing::Test, public SCombatWorld
{
};
} // namespace combat_test
