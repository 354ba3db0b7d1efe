// The quick mission's flights coming home: the shipped interceptors' and
// bombers' blocks generated into a mission, each flight of four put in the
// air 4 km from its field at the height of its "home" waypoint, and given
// the block's landing order as the scenario hands it to the flight's leader
// (the mission passes it on to every member of the flight). The leader
// flies the field's landing pattern and touches down; each wingman holds in
// the pattern, his downwind and base the further out the further back his
// place, and lands in turn once the one ahead of him is touching down,
// going on round the pattern from where he holds.
// Every change of a member's landing state goes to the test's output.
#include "GeneratedQuickMission.h"
#include "PlaneWorldState.h"

#include "ai/plane/maneuvers/BoxLandingApproach.h"
#include "ai/plane/maneuvers/Landing.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"

#include "platform/mission/MissionLogic.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/physics/Aeroplane.h"

#include "world/Airfield.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr unsigned kSeed = 7;

// The interceptors on the player's field, as the shipped template puts
// them (the player stands cold beside the runway, clear of the landing
// funnel).
const SQuickGroup kPlayer{"player", R"(trainer(scg\1\blocks\quick_player.Group))", "random()",
                          {"coalition(f)", "location_type(Airfield)"}};
const std::string kInterceptorsTemplate = quickTemplate(
    "The interceptors at home, of the tests.",
    {kPlayer, {kQuickInterceptors.name, kQuickInterceptors.blocks, "at(player)", {}}});

const std::string kBombersTemplate = quickTemplate("The bombers at home, of the tests.", {kQuickBombers});

// Down: below this height above the terrain (m) and slower than this (m/s).
constexpr double kDownHeight = 3;
constexpr float kStoppedSpeed = 3;
// Landed at the field: within this distance of its landing point (m).
constexpr double kFieldRange = 3000;
// The interceptors are off and away from their field within this bound.
constexpr int kClearTicks = 5 * 60 * 50;
// The bound of a flight's way home: 30 minutes of mission time.
constexpr int kLandingTicks = 30 * 60 * 50;
// Each wingman is down within this of the one ahead of him: the time the
// one ahead needs from his final to clearing the runway, and a margin, but
// not a whole pattern flown after him (some 7 minutes for a fighter).
constexpr int kTurnTicks = 4 * 60 * 50;

// A member's landing state, as the test prints it.
struct SLandingState
{
    int kind = -1;       // the maneuver's kind
    int phase = 0;       // the landing's phase, 0 while circling behind the one ahead
    int corner = -1;     // the pattern's corner flown to
    bool final = false;  // on final
    int goRounds = 0;
    bool operator==(const SLandingState&) const = default;
};

class QuickMissionLandingTest : public GeneratedQuickMissionTest
{
protected:
    // Generates the mission of the template and starts it.
    void openHome(const std::string& templateText)
    {
        openGenerated("home", templateText, kSeed);
        if (HasFatalFailure())
            return;
        startMission();
    }

    // The flights' begins: their take-off orders, a second later their routes.
    void begin()
    {
        for (int i = 0; i < 150; ++i)
            tick();
    }

    // The block's landing order of the flight whose leader's entity it names.
    const MissionManagerSpace::MCUObject* landingOrderOf(int32_t leaderEntity) const
    {
        for (int32_t i = 0; i < manager.getObjectCount(); ++i)
            if (const auto* land = dynamic_cast<const MissionManagerSpace::MCU_CMD_Land*>(manager.getObjectByIndex(i)))
                for (int32_t k = 0; k < land->getObjectCount(); ++k)
                    if (land->getObjectByIndex(k) == leaderEntity)
                        return land;
        return nullptr;
    }
    int32_t entityOf(const std::string& name) const
    {
        for (int32_t i = 0; i < manager.getObjectCount(); ++i)
            if (manager.getObjectByIndex(i)->getName() == name)
                return manager.getObjectByIndex(i)->getId();
        return -1;
    }

    // The flight put in the air 4 km short of its field's landing point at
    // the height of its "home" waypoint, heading for it in echelon, before
    // the flights' begins (as the game places an aircraft: a jump after its
    // first two seconds would be a deadly load on its pilot); after them the
    // landing order handed to its leader as the scenario hands it.
    void sendHome(const std::vector<CPlane*>& flight, const std::string& leaderEntityName)
    {
        const int32_t leaderEntity = entityOf(leaderEntityName);
        const auto* order = landingOrderOf(leaderEntity);
        ASSERT_NE(order, nullptr) << "the landing order of " << leaderEntityName;
        std::copy(order->getPosition(), order->getPosition() + 3, field);
        for (size_t k = 0; k < flight.size(); ++k)
        {
            // From the east, heading west (x falls).
            const double at[3] = {field[0] + 4000 + 60.0 * k, field[1] + 500 + 20.0 * k, field[2] + 60.0 * k};
            flight[k]->getAeroplane()->setInTheFlight(at, M_PI, 200 / 3.6);
        }
        begin();
        for (size_t k = 0; k < flight.size(); ++k)
        {
            AI::CPlaneAI* ai = AI::findPlaneAI(flight[k]);
            ASSERT_NE(ai, nullptr);
            ai->getMainSchedule().clear();
        }
        using namespace MissionManagerSpace;
        SWorldMessage record;
        record.setEntityId(leaderEntity);
        record.setKind(ScenarioOrder::kLand);
        record.set<uint8_t>(ScenarioOrder::kTaskByte, 1);
        for (int k = 0; k < 3; ++k)
            record.setF64(ScenarioOrder::kPoint + 8 * static_cast<size_t>(k), order->getPosition()[k]);
        record.set<float>(ScenarioOrder::kCommandHeading, static_cast<float>(order->getOrientation()[1]));
        mission->deliverMspMessage(record);
    }

    static SLandingState stateOf(CPlane* aircraft)
    {
        SLandingState state;
        const AI::CPlaneAI* ai = AI::findPlaneAI(aircraft);
        const AI::CManeuver* m = ai ? ai->getCurrentManeuver() : nullptr;
        if (!m)
            return state;
        state.kind = static_cast<int>(m->getKind());
        const AI::CManeuver* sub = nullptr;
        if (const auto* after = dynamic_cast<const AI::CPlaneLandAfterTarget*>(m))
        {
            sub = after->getSubManeuver();
            m = sub;
        }
        const auto* landing = dynamic_cast<const AI::CPlaneLanding*>(m);
        const AI::CPlaneBoxLandingApproach* box = nullptr;
        if (landing)
        {
            state.phase = landing->getPhase();
            state.goRounds = landing->getGoRounds();
            box = dynamic_cast<const AI::CPlaneBoxLandingApproach*>(landing->getSubManeuver());
        }
        else
            box = dynamic_cast<const AI::CPlaneBoxLandingApproach*>(sub);
        if (box)
            state.corner = box->getPointIndex(), state.final = box->isOnFinal();
        return state;
    }

    static bool down(CPlane* aircraft)
    {
        float v[3];
        aircraft->getVelocity_wcs(v);
        return aircraft->getTrueAltitude() < kDownHeight && std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < kStoppedSpeed;
    }

    // Flies the flight home until every member has landed or the ticks run
    // out; prints each change of a member's landing state and returns the
    // tick each member landed at (-1: not): down and stopped near the
    // field, or taxied aside and parked there, which takes the aircraft
    // out of the mission.
    std::vector<int> flyHome(const std::vector<CPlane*>& flight, int ticks)
    {
        std::vector<int32_t> ids;
        for (CPlane* aircraft : flight)
            ids.push_back(aircraft->getGID());
        std::vector<SLandingState> last(flight.size());
        std::vector<int> landed(flight.size(), -1);
        for (int i = 0; i < ticks; ++i)
        {
            for (int32_t id : ids)
                if (auto* aircraft = dynamic_cast<CPlane*>(thread.getObjectByGID(id)))
                    writeWorldState(*aircraft);
            tick();
            bool all = true;
            for (size_t k = 0; k < ids.size(); ++k)
            {
                auto* aircraft = dynamic_cast<CPlane*>(thread.getObjectByGID(ids[k]));
                if (!aircraft)
                {
                    if (landed[k] < 0 && last[k].phase == AI::CPlaneLanding::PHASE_TAXIING_ASIDE)
                    {
                        landed[k] = i;
                        std::printf("%7.1f s  %zu: parked and gone\n", i * kStep, k + 1);
                    }
                    all = all && landed[k] >= 0;
                    continue;
                }
                const SLandingState state = stateOf(aircraft);
                const double* at = aircraft->getPosition();
                if (!(state == last[k]))
                {
                    last[k] = state;
                    std::printf("%7.1f s  %zu: kind %d phase %d corner %d%s go-rounds %d at %+.0f, %+.0f from the "
                                "field, %.0f m up, %.0f km/h\n",
                                i * kStep, k + 1, state.kind, state.phase, state.corner, state.final ? " final" : "",
                                state.goRounds, at[0] - field[0], at[2] - field[2], aircraft->getTrueAltitude(),
                                aircraft->getTAS() * 3.6);
                }
                if (landed[k] < 0 && down(aircraft) && std::hypot(at[0] - field[0], at[2] - field[2]) < kFieldRange)
                {
                    // A wreck down near the field is no landing.
                    const CBot* pilot = aircraft->getCrewMember();
                    EXPECT_TRUE(pilot && pilot->isAlive()) << k + 1 << " down with his pilot alive";
                    landed[k] = i;
                    std::printf("%7.1f s  %zu: down and stopped at %+.0f, %+.0f from the field\n", i * kStep, k + 1,
                                at[0] - field[0], at[2] - field[2]);
                }
                all = all && landed[k] >= 0;
            }
            if (all)
                break;
        }
        return landed;
    }

    // The flight of the template ("<name> 1" to "<name> 4") sent home: each
    // member lands at its field, the leader first and each wingman after the
    // one ahead of him and within his turn of him, all within the bound.
    void expectFlightLandsInTurn(const std::string& templateText, const std::string& name)
    {
        openHome(templateText);
        if (HasFatalFailure())
            return;
        const std::vector<CPlane*> flight = placed<CPlane>(name + " ");
        ASSERT_EQ(flight.size(), 4u);
        sendHome(flight, name + " 1 entity");
        if (HasFatalFailure())
            return;
        const std::vector<int> landed = flyHome(flight, kLandingTicks);
        for (size_t k = 0; k < landed.size(); ++k)
        {
            EXPECT_GE(landed[k], 0) << name << " " << k + 1 << " landed at its field";
            if (k > 0 && landed[k] >= 0 && landed[k - 1] >= 0)
            {
                EXPECT_GT(landed[k], landed[k - 1]) << name << " " << k + 1 << " lands after the one ahead of him";
                EXPECT_LE(landed[k] - landed[k - 1], kTurnTicks)
                    << name << " " << k + 1 << " lands within his turn after the one ahead of him";
            }
        }
    }

    double field[3] = {0, 0, 0};
};
} // namespace

TEST_F(QuickMissionLandingTest, The_interceptors_leader_lands_at_his_field_and_his_wingmen_after_him)
{
    // The last is down about 7.5 minutes after the leader, 17.5 after the order.
    expectFlightLandsInTurn(kInterceptorsTemplate, "Interceptor");
}

TEST_F(QuickMissionLandingTest, The_bombers_leader_lands_at_his_field_and_his_wingmen_after_him)
{
    expectFlightLandsInTurn(kBombersTemplate, "Bomber");
}

// The player's fighter stands cold on the friendly field for the whole
// mission: wherever the shipped quick mission puts it, it stands clear of
// the field's runway and of the tower's landing funnel before it, which
// would have the tower deny every landing there.
TEST_F(QuickMissionLandingTest, The_players_fighter_on_the_friendly_field_leaves_its_runway_and_landing_path_clear)
{
    const std::filesystem::path shipped =
        std::filesystem::path(GAME_TEST_DATA) / "../../../data/scg/1/templates/default/default/default.mt";
    const std::string text = test_support::readFile(shipped);
    ASSERT_FALSE(text.empty()) << shipped;
    openHome(text);
    if (HasFatalFailure())
        return;
    begin();
    const std::vector<CAirfield*> fields = placed<CAirfield>("North field");
    const std::vector<CPlane*> player = placed<CPlane>("Player");
    ASSERT_EQ(fields.size(), 1u);
    ASSERT_EQ(player.size(), 1u);
    double along[2], height[2];
    fields[0]->toRunwayFrame(player[0]->getPosition(), along, height);
    std::printf("the player stands %.0f m along the runway's approach, %.0f m aside\n", along[0], along[1]);
    // Once the interceptors are off and away, nothing is left in the way.
    const double far[3] = {0, 0, 0}; // outside the funnel: the whole funnel is looked at
    int i = 0;
    for (; i < kClearTicks && !(fields[0]->isRunwayClear(-1) && fields[0]->isLandingPathClear(-1, far)); ++i)
        tick();
    EXPECT_LT(i, kClearTicks) << "the runway and the landing path clear once the interceptors are off";
}
