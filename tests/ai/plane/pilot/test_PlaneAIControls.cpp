// The AI pilot's control values: each control it drives has its own value
// under its number, the idle controls share one, and the aircraft reads
// them only when the AI serves its type.
#include "PilotTestHost.h"

#include "ai/plane/pilot/PlaneAIControls.h"

#include "aircraft/PlaneControls.h"

#include <set>

using namespace pilot_test;

namespace
{
using AI::CPlaneAIControls;
namespace C = AI::AIControl;

struct SBinding
{
    int32_t control;
    const char* name;
    bool axis;
};
// The numbers of every value the AI drives, with their names.
const SBinding kBindings[] = {
    {3, "RPC_YAW", true},
    {4, "RPC_PITCH", true},
    {5, "RPC_ROLL", true},
    {16, "Trims_Reset", false},
    {28, "RPC_WHEEL_BRAKES", true},
    {29, "RPC_WHEEL_BRAKES_LEFT", true},
    {30, "RPC_WHEEL_BRAKES_RIGHT", true},
    {41, "All_Engines_Switch", false},
    {42, "Engine_1_Switch", false},
    {45, "Engine_4_Switch", false},
    {52, "RPC_ALL_ENGINES_THROTTLES", true},
    {67, "All_Engines_Boost", false},
    {192, "Gun_1_SafetyLock", false},
    {203, "Gun_12_SafetyLock", false},
    {208, "Gun_1_Fire", false},
    {219, "Gun_12_Fire", false},
    {221, "Gun_1_reLoad", false},
    {232, "Gun_12_reLoad", false},
    {233, "BombDoors_Toggle", false},
    {236, "BombSafety_Toggle", false},
    {237, "Throw_Bombs_Mode", false},
    {239, "Throw_Bombs", false},
    {241, "Launch_Rockets_Mode", false},
    {242, "Launch_Rockets", false},
    {285, "BC_EJECT", false},
};
} // namespace

TEST_F(PilotFixture, EveryDrivenControlHasItsOwnValueUnderItsNumber)
{
    SPilotedPlane crew(host, 100);
    const std::vector<inputinterface::IControlValue*>& table = crew.ai.getInputItems();
    ASSERT_EQ(table.size(), 349u);
    for (const SBinding& b : kBindings)
    {
        inputinterface::IControlValue* item = crew.ai.getInputItem(GOT_PLANE, b.control);
        ASSERT_NE(item, nullptr) << b.control;
        EXPECT_EQ(item->getName(), b.name) << b.control;
        EXPECT_EQ(inputinterface::asAxis(item) != nullptr, b.axis) << b.name;
        EXPECT_FALSE(item->hasCurve()) << b.name;
    }
    // 57 values of their own: 7 axes and 50 buttons.
    std::set<inputinterface::IControlValue*> own;
    int32_t axes = 0;
    for (int32_t control : CPlaneAIControls::drivenControls())
    {
        inputinterface::IControlValue* item = table[static_cast<size_t>(control)];
        ASSERT_NE(item, nullptr) << control;
        own.insert(item);
        axes += inputinterface::asAxis(item) != nullptr;
    }
    EXPECT_EQ(own.size(), 57u);
    EXPECT_EQ(axes, 7);
    // The idle controls share one button the AI never writes.
    inputinterface::IControlValue* idle = table[53];
    ASSERT_NE(idle, nullptr);
    for (int32_t control : {53, 54, 55, 56, 204, 205, 206, 207, 220, 284, 286, 298, 303})
        EXPECT_EQ(table[static_cast<size_t>(control)], idle) << control;
    EXPECT_EQ(own.count(idle), 0u);
    EXPECT_EQ(inputinterface::asAxis(idle), nullptr) << "an engine's own lever then follows the all-engines one";
    // Numbers the AI does not drive stay empty.
    for (int32_t control : {0, 6, 17, 31, 46, 57, 68, 159, 276, 304, 348})
        EXPECT_EQ(table[static_cast<size_t>(control)], nullptr) << control;
}

TEST_F(PilotFixture, TheAircraftReadsTheAIsValuesOnlyWhenItServesTheAircraftsType)
{
    SPilotedPlane crew(host, 100);
    crew.ai.getControls().setAxis(C::kThrottle, 0.75);
    crew.ai.getControls().setAxis(C::kPitch, -0.25);
    crew.ai.getControls().setButton(C::kBoost, AI::AIButton::kPressed);
    EXPECT_EQ(crew.plane.getControlValue(PlaneControl::kAllThrottles), crew.ai.getControls().axis(C::kThrottle));
    EXPECT_DOUBLE_EQ(crew.plane.getInputControlValue(PlaneControl::kAllThrottles), 0.75);
    EXPECT_DOUBLE_EQ(crew.plane.getInputControlValue(PlaneControl::kPitch), -0.25);
    EXPECT_EQ(crew.plane.getInputControlState(PlaneControl::kAllEnginesBoost), 136);
    EXPECT_EQ(crew.plane.getInputControlValue(PlaneControl::kEngineThrottle1), 0.0) << "idle: no lever of its own";

    // An AI that serves vehicles gives an aircraft nothing.
    SPilotedPlane stranger(host, 200, "controlledtype = GOT_VEHICLE\n", false);
    EXPECT_FALSE(stranger.pilot.selectController(true)) << "it does not serve the seat";
    EXPECT_EQ(stranger.ai.getInputItem(GOT_PLANE, C::kThrottle), nullptr);
    EXPECT_NE(stranger.ai.getInputItem(GOT_VEHICLE, C::kThrottle), nullptr);
    EXPECT_EQ(stranger.plane.getControlValue(PlaneControl::kAllThrottles), nullptr);
    EXPECT_EQ(stranger.plane.getInputControlValue(PlaneControl::kAllThrottles), 0.0);
    // Nor does a blocked one.
    crew.ai.setInputBlocked(true);
    EXPECT_EQ(crew.plane.getControlValue(PlaneControl::kAllThrottles), nullptr);
}

TEST_F(PilotFixture, WithoutAnInputBufferTheTableStaysUnsized)
{
    host.withInput = false;
    SPilotedPlane crew(host, 100);
    EXPECT_TRUE(crew.ai.getInputItems().empty());
    EXPECT_EQ(crew.plane.getControlValue(PlaneControl::kPitch), nullptr);
    crew.run(3); // the step runs on; nothing reads its values
    EXPECT_EQ(crew.ai.getTickCount(), 3u);
}

TEST_F(PilotFixture, AHumanAboardKeepsTheHeadViewControlsRegisteredOnceAndAgainAfterUninit)
{
    SPilotedPlane crew(host, 100);
    crew.ai.getInputItem(GOT_PLANE, C::kThrottle);
    EXPECT_FALSE(crew.ai.hasHeadControls()) << "nobody aboard to look around";
    crew.pilot.setPlayerControlled(true);
    // The response curves the game ships.
    std::filesystem::current_path(std::filesystem::path(GAME_TEST_DATA) / "../../../../../data");
    struct SHead
    {
        int32_t control;
        const char* name;
        bool curve;
    } heads[] = {{276, "BC_HEAD_TRANS_X", false}, {277, "BC_HEAD_TRANS_Y", false}, {278, "BC_HEAD_TRANS_Z", false},
                 {279, "BC_HEAD_YAW", true},      {280, "BC_HEAD_PITCH", true},    {281, "BC_HEAD_ROLL", false},
                 {282, "BC_HEAD_ZOOM", true}};
    for (int round = 0; round < 2; ++round)
    {
        inputinterface::IControlValue* first = crew.ai.getInputItem(GOT_PLANE, 279);
        ASSERT_TRUE(crew.ai.hasHeadControls());
        EXPECT_EQ(crew.ai.getInputItem(GOT_PLANE, 279), first) << "registered once";
        for (const SHead& h : heads)
        {
            inputinterface::IControlValue* item = crew.ai.getInputItem(GOT_PLANE, h.control);
            ASSERT_NE(item, nullptr) << h.name;
            EXPECT_EQ(item->getName(), h.name);
            EXPECT_NE(inputinterface::asAxis(item), nullptr) << h.name;
            EXPECT_EQ(item->hasCurve(), h.curve) << h.name;
        }
        // The AI's own values stay where they were.
        EXPECT_EQ(crew.ai.getInputItem(GOT_PLANE, C::kThrottle), crew.ai.getControls().axis(C::kThrottle));
        crew.ai.uninit();
        EXPECT_FALSE(crew.ai.hasHeadControls());
        for (const SHead& h : heads)
            EXPECT_EQ(crew.ai.getInputItems()[static_cast<size_t>(h.control)], nullptr) << "given back: " << h.name;
        // Initialised and seated again, the next request registers them again.
        crew.ai.init(&crew.aiConfig, SObjectAttr{});
        crew.pilot.addController(&crew.ai);
    }
}
