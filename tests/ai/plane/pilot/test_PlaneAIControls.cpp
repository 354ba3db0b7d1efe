// The AI pilot's control values: each control it drives has its own value
// under its number, the idle controls share one, and the aircraft reads
// them only when the AI serves its type.
#include "PilotTestHost.h"

#include "ai/plane/pilot/PlaneAIControls.h"

#include "aircraft/PlaneControls.h"

#include <algorithm>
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

TEST_F(PilotFixture, TheAircraftReadsTheTableInLineAndAPlayersPilotsReadIsTheRequest)
{
    SPilotedPlane crew(host, 100);
    // An AI's pilot: the aircraft's answers are the AI's own, ids out of the
    // table and types not served included, and nothing is registered.
    for (int32_t control : {3, 4, 52, 53, 279, 0, 348, 349, -1, 100000})
        EXPECT_EQ(crew.plane.getControlValue(control), crew.ai.getInputItem(GOT_PLANE, control)) << control;
    EXPECT_EQ(crew.pilot.getControl(GOT_VEHICLE, C::kThrottle), nullptr) << "a type not served";
    EXPECT_FALSE(crew.ai.hasHeadControls());
    crew.pilot.setActionState(SimulationSystem::BOT_STATE_KNOCKED_OUT);
    EXPECT_EQ(crew.plane.getControlValue(C::kThrottle), nullptr) << "a knocked-out pilot gives nothing";
    crew.pilot.setActionState(0);

    // A player's pilot: the aircraft's first read is the request that
    // registers the head-view controls.
    crew.pilot.setPlayerControlled(true);
    inputinterface::IControlValue* head = crew.plane.getControlValue(279);
    ASSERT_TRUE(crew.ai.hasHeadControls());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head, crew.ai.getInputItem(GOT_PLANE, 279));
    // Back to the AI, the table keeps them and the reads agree again.
    crew.pilot.setPlayerControlled(false);
    for (int32_t control : {3, 279, 282, 348})
        EXPECT_EQ(crew.plane.getControlValue(control), crew.ai.getInputItem(GOT_PLANE, control)) << control;
    EXPECT_EQ(crew.plane.getControlValue(279), head);
}

namespace
{
// Whether every kept bit is the held state of its number's own button (clear
// for a number without one).
::testing::AssertionResult bitsAgree(const SPilotedPlane& crew)
{
    const auto& bits = crew.ai.getControls().heldButtons();
    constexpr uint8_t kActing = inputinterface::BUTTON_DOWN | inputinterface::BUTTON_PRESSES;
    for (int32_t id = 0; id < static_cast<int32_t>(CPlaneAIControls::kHeldWords * 64); ++id)
    {
        const inputinterface::ButtonValue* own = crew.ai.getControls().button(id);
        const bool held = own && (static_cast<uint8_t>(own->getValue()) & kActing) != 0;
        const bool bit = (bits[static_cast<size_t>(id) / 64] >> (id % 64)) & 1;
        if (bit != held)
            return ::testing::AssertionFailure() << "number " << id << ": bit " << bit << ", button held " << held;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// The pilot keeps a held bit a number for its table's buttons, moved by the
// one writer of its buttons: every value a button takes sets or clears its
// own bit alone, and the timed presses of a flight keep them so step by step.
TEST_F(PilotFixture, TheKeptHeldBitsFollowEveryButtonWrite)
{
    SPilotedPlane crew(host, 100);
    crew.plane.place(0, 0, 0, 0);
    ASSERT_LT(CPlaneAIControls::drivenControls().back(), static_cast<int32_t>(CPlaneAIControls::kHeldWords * 64));
    EXPECT_EQ(crew.ai.getHeldButtons(), crew.ai.getControls().heldButtons().data());
    EXPECT_EQ(crew.ai.getHeldButtonWords(), static_cast<int32_t>(CPlaneAIControls::kHeldWords));
    EXPECT_TRUE(bitsAgree(crew));
    const struct
    {
        char value;
        bool held;
    } values[] = {{AI::AIButton::kPressed, true},  {AI::AIButton::kHeld, true},    {AI::AIButton::kReleased, false},
                  {AI::AIButton::kClick, true},    {AI::AIButton::kShutDown, true}, {AI::AIButton::kIdle, false}};
    for (int32_t control : CPlaneAIControls::drivenControls())
        for (const auto& v : values)
        {
            crew.ai.getControls().setButton(control, v.value);
            ASSERT_TRUE(bitsAgree(crew)) << control << " at " << int(static_cast<uint8_t>(v.value));
            const bool bit = (crew.ai.getControls().heldButtons()[static_cast<size_t>(control) / 64] >> (control % 64)) & 1;
            EXPECT_EQ(bit, v.held && crew.ai.getControls().button(control)) << control;
        }
    // Numbers without a button of their own (an axis, an idle one, none) keep no bit.
    for (int32_t control : {C::kThrottle, 53, 0, 400, -1})
    {
        crew.ai.getControls().setButton(control, AI::AIButton::kHeld);
        EXPECT_TRUE(bitsAgree(crew)) << control;
    }
    // The fire requests press and release the weapons' buttons over the steps.
    crew.ai.getFireRequests().clear();
    for (uint32_t kind : {AI::FIRE_GUN_TRIGGERS, AI::FIRE_BOMB_DOORS, AI::FIRE_DROP_BOMBS, AI::FIRE_LAUNCH_ROCKETS})
        crew.ai.addFireRequest(kind, 0.05f);
    int heldSteps = 0;
    for (int step = 0; step < 30; ++step)
    {
        crew.run(1);
        ASSERT_TRUE(bitsAgree(crew)) << "step " << step;
        const auto& bits = crew.ai.getControls().heldButtons();
        heldSteps += std::any_of(bits.begin(), bits.end(), [](uint64_t word) { return word != 0; });
    }
    EXPECT_GE(heldSteps, 4) << "a press and a hold of each request";
    // A human aboard brings the head controls into the table: the bits no
    // longer stand for it.
    crew.pilot.setPlayerControlled(true);
    std::filesystem::current_path(std::filesystem::path(GAME_TEST_DATA) / "../../../../../data");
    crew.ai.getInputItem(GOT_PLANE, C::kThrottle);
    ASSERT_TRUE(crew.ai.hasHeadControls());
    EXPECT_EQ(crew.ai.getHeldButtons(), nullptr);
}
