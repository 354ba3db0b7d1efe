// The maneuver bases: the AI pilot a plane maneuver serves, and the
// ignition controller's pulse of the engine switches.
#include "PilotTestHost.h"

#include "ai/plane/pilot/Maneuver.h"
#include "ai/plane/pilot/PlaneAIControls.h"

#include <vector>

using namespace pilot_test;

namespace
{
namespace C = AI::AIControl;

class CStarter : public AI::CPlaneIgnitionController
{
public:
    using CPlaneIgnitionController::CPlaneIgnitionController;
};
} // namespace

TEST_F(PilotFixture, TheIgnitionPulseClicksTheEngineSwitchEveryQuarterSecond)
{
    SPilotedPlane crew(host, 100);
    CStarter starter(&crew.ai, 1);
    EXPECT_EQ(starter.getAI(), &crew.ai);
    EXPECT_EQ(starter.status(), AI::MANEUVER_RUNNING);
    // A fresh timer (0) is not run out: nothing before the first update.
    starter.pulseIgnition();
    EXPECT_EQ(crew.button(C::kAllEnginesSwitch), 0);
    // Pulsed and updated every tick of 0.02 s: a click once every 13 ticks.
    std::vector<int> clickTicks;
    for (int tick = 0; tick < 40; ++tick)
    {
        crew.ai.getControls().setButton(C::kAllEnginesSwitch, 0); // as the control step does
        starter.update(0.02);
        starter.pulseIgnition();
        if (crew.button(C::kAllEnginesSwitch) != 0)
        {
            EXPECT_EQ(crew.button(C::kAllEnginesSwitch), 73);
            EXPECT_FLOAT_EQ(starter.getIgnitionTimer(), 0.25f);
            clickTicks.push_back(tick);
        }
    }
    EXPECT_EQ(clickTicks, (std::vector<int>{0, 13, 26, 39}));
    // An engine's own switch: engines 1 to 4 only.
    for (int32_t engine : {0, 5, -1})
        starter.markEngineStart(engine);
    for (int32_t i = 0; i < C::kEngines; ++i)
        EXPECT_EQ(crew.button(C::kEngineSwitch1 + i), 0);
    starter.markEngineStart(3);
    EXPECT_EQ(crew.button(C::kEngineSwitch1 + 2), 73);
    EXPECT_EQ(crew.button(C::kEngineSwitch1), 0);
}

TEST_F(PilotFixture, AManeuverOfAnotherControllerHasNoAIPilotAndPressesNothing)
{
    SPilotedPlane crew(host, 100);
    flight_test::CTestController other(host, 300, true);
    CStarter starter(&other, 0);
    EXPECT_EQ(starter.getAI(), nullptr);
    starter.update(1);
    starter.pulseIgnition();
    starter.markEngineStart(1);
    EXPECT_FLOAT_EQ(starter.getIgnitionTimer(), -1) << "no pulse without an AI pilot";
    EXPECT_FALSE(starter.isSalvoAllWeaponSet());
    EXPECT_FALSE(starter.isSalvo2WeaponSet());
    EXPECT_FALSE(starter.isSalvo4WeaponSet());
}
