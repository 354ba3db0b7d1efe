// A short quick mission, generated from the shipped theatre as the quick
// mission screen asks for one and flown by its AI alone: two enemy flights
// of four, bombers and their escort, each on its own field and sent at the
// friendly depot, and an enemy supply column on the road. A minute of
// mission time sees every flight ordered off its field, its leader taxi and
// take off, the wingmen follow, and the column drive along the road in its
// formation.
// Each phase goes to the test's output as it is reached.
#include "GeneratedQuickMission.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/pilot/ObjectRef.h"

#include "aircraft/Plane.h"

#include "objects/ObjectGroup.h"

#include "platform/core/Print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace SimulationSystem;
using AI::EManeuverKind;

namespace
{
constexpr int kTicks = 8000; // 160 s
constexpr unsigned kSeed = 7;
// A wingman keeps formation within this distance of his leader (m).
constexpr double kFormationRange = 600;

// The short template: the shipped theatre's bombers, escort, depot and
// column blocks, without the player, the interceptors, the train and the
// ship.
const std::string kTemplate =
    quickTemplate("The short quick mission of the tests.", {kQuickBombers, kQuickEscort, kQuickDepot, kQuickColumn},
                  linkedToDepot("bombers", 1) + linkedToDepot("escort", 3));

double horizontal(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[2] - b[2]); }

class QuickMissionFlightTest : public GeneratedQuickMissionTest
{
protected:
    void SetUp() override
    {
        GeneratedQuickMissionTest::SetUp();
        openGenerated("short", kTemplate, kSeed);
        if (HasFatalFailure())
            return;
        bombers = flight("Bomber");
        escort = flight("Escort");
        lorries = placed<CControlled>("Lorry ");
        ASSERT_EQ(bombers.size(), 4u);
        ASSERT_EQ(escort.size(), 4u);
        ASSERT_EQ(lorries.size(), 4u);
        core::setPrintSink(
            [](const char* text, void* user) { static_cast<QuickMissionFlightTest*>(user)->printed += text; }, this);
        startMission();
    }
    void TearDown() override
    {
        core::setPrintSink(nullptr, nullptr);
        GeneratedQuickMissionTest::TearDown();
    }
    std::vector<CPlane*> flight(const std::string& name) const { return placed<CPlane>(name + " "); }
    static EManeuverKind kindOf(CPlane* aircraft)
    {
        AI::CPlaneAI* ai = aircraft ? AI::findPlaneAI(aircraft) : nullptr;
        const AI::CManeuver* m = ai ? ai->getCurrentManeuver() : nullptr;
        return m ? m->getKind() : EManeuverKind::OTHER;
    }
    // Marks a phase once, with the time it was reached.
    void mark(const std::string& name, int tickIndex)
    {
        if (phase.count(name))
            return;
        phase[name] = tickIndex * kStep;
        std::printf("%7.1f s  %s\n", tickIndex * kStep, name.c_str());
    }
    void watchFlight(const char* name, const std::vector<CPlane*>& members, int i)
    {
        const std::string flightName = name;
        int moving = 0, rolling = 0, airborne = 0;
        for (size_t k = 0; k < members.size(); ++k)
        {
            CPlane* aircraft = members[k];
            const double* at = aircraft->getPosition();
            const double moved = horizontal(at, start[aircraft]);
            moving += moved > 20;
            float v[3];
            aircraft->getVelocity_wcs(v);
            rolling += std::hypot(v[0], v[2]) > 20; // m/s: the take-off run
            airborne += aircraft->getTrueAltitude() > 20;
            if (k == 0 && moved > 20)
                mark(flightName + ": the leader taxis", i);
            if (k == 0 && aircraft->getTrueAltitude() > 20)
                mark(flightName + ": the leader is off", i);
        }
        if (moving == static_cast<int>(members.size()))
            mark(flightName + ": all four taxi", i);
        // In formation: every wingman in the air follows the leader and
        // has closed on him.
        int following = 0;
        for (size_t k = 1; k < members.size(); ++k)
        {
            CPlane* aircraft = members[k];
            AI::CPlaneAI* ai = AI::findPlaneAI(aircraft);
            following += ai && ai->pickLeaderOrTarget() == members[0] && aircraft->getTrueAltitude() > 20 &&
                         AI::isRouteKind(kindOf(aircraft)) &&
                         std::hypot(aircraft->getPosition()[0] - members[0]->getPosition()[0],
                                    aircraft->getPosition()[1] - members[0]->getPosition()[1],
                                    aircraft->getPosition()[2] - members[0]->getPosition()[2]) < kFormationRange;
        }
        if (following == static_cast<int>(members.size()) - 1)
            mark(flightName + ": in formation", i);
        if (rolling > 0)
            mark(flightName + ": the take-off run", i);
        if (airborne > 1)
            mark(flightName + ": a wingman is off", i);
    }

    std::string printed; // the print channel since the mission started
    std::vector<CPlane*> bombers, escort;
    std::vector<CControlled*> lorries;
    std::map<const CPhysicsBody*, double[3]> start;
    std::map<std::string, double> phase;
};
} // namespace

TEST_F(QuickMissionFlightTest, Both_flights_take_off_from_their_fields_and_the_column_drives_down_the_road)
{
    for (const auto* members : {&bombers, &escort})
        for (CPlane* aircraft : *members)
            std::copy(aircraft->getPosition(), aircraft->getPosition() + 3, start[aircraft]);
    for (CControlled* lorry : lorries)
        std::copy(lorry->getPosition(), lorry->getPosition() + 3, start[lorry]);
    int i = 0;
    for (; i < kTicks; ++i)
    {
        tick();
        watchFlight("bombers", bombers, i);
        watchFlight("escort", escort, i);
        int driving = 0;
        for (CControlled* lorry : lorries)
            driving += horizontal(lorry->getPosition(), start[lorry]) > 50;
        if (driving == 4)
            mark("column: all four lorries on their way", i);
        if (i % 500 == 0)
        {
            std::printf("%7.1f s", i * kStep);
            for (const auto* members : {&bombers, &escort})
                for (CPlane* aircraft : *members)
                    std::printf("  %d h %.0f m %.0f", static_cast<int>(kindOf(aircraft)), aircraft->getTrueAltitude(),
                                horizontal(aircraft->getPosition(), start[aircraft]));
            std::printf("\n");
        }
    }
    std::printf("%7.1f s  end\n", i * kStep);
    // Each flight's phases, in their order; the escort, up first, has
    // formed up by the end, the bombers are just off.
    for (const char* name : {"bombers", "escort"})
    {
        const char* order[] = {": the leader taxis", ": all four taxi", ": the take-off run", ": the leader is off",
                               ": a wingman is off", ": in formation"};
        for (const char* what : order)
            if (std::string(name) == "escort" || std::string(what) != ": in formation")
                EXPECT_EQ(phase.count(std::string(name) + what), 1u) << name << what;
        for (size_t k = 1; k < std::size(order); ++k)
            if (phase.count(name + std::string(order[k - 1])) && phase.count(name + std::string(order[k])))
                EXPECT_LE(phase[name + std::string(order[k - 1])], phase[name + std::string(order[k])])
                    << name << order[k - 1] << " before" << order[k];
    }
    // The trace log names each pilot's phases: the take-off, then (the
    // escort's, up first) the leader's route and the wingmen's formation on
    // him.
    for (const auto* members : {&bombers, &escort})
        for (size_t k = 0; k < members->size(); ++k)
        {
            CPlane* aircraft = (*members)[k];
            const std::string pilot = "AI " + std::to_string(aircraft->getGID()) + " (" +
                                      aircraft->getPlaneConfig().planeClass + "): ";
            const size_t takeOff = printed.find(pilot + "take-off\n");
            EXPECT_NE(takeOff, std::string::npos) << pilot;
            if (members == &bombers)
                continue;
            const size_t next = printed.find(k == 0 ? pilot + "route\n"
                                                    : pilot + "formation on " +
                                                          std::to_string((*members)[0]->getGID()) + "\n");
            EXPECT_NE(next, std::string::npos) << pilot;
            if (takeOff != std::string::npos && next != std::string::npos)
                EXPECT_LT(takeOff, next) << pilot;
        }
    EXPECT_EQ(phase.count("column: all four lorries on their way"), 1u);
    // The column keeps to the road and its formation: each lorry behind the
    // one before it, near the road's line (the map's road runs north along
    // x = 20 km).
    for (size_t k = 0; k < lorries.size(); ++k)
        EXPECT_LT(std::fabs(lorries[k]->getPosition()[0] - 20000), 30) << "lorry " << k + 1;
    for (size_t k = 1; k < lorries.size(); ++k)
        EXPECT_LT(lorries[k]->getPosition()[2], lorries[k - 1]->getPosition()[2]) << "lorry " << k + 1;
}
