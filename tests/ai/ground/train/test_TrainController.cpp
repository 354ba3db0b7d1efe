// The train driver as the game binds it: the controller of the crew member
// in a locomotive, taking the train from the crew member's seat and the
// mission's orders through the controller.
#include "tests/ai/ground/vehicle/VehicleAITestSupport.h"

#include "ai/ground/train/TrainAI.h"
#include "ai/ground/train/TrainStates.h"

#include <gtest/gtest.h>

#include <map>

using namespace SimulationSystem;
using namespace AI;

namespace
{
// Stands still on a level track with a speed limit of 20, and records what the controller sends
// it: a count of car refreshes and the last value per control input.
class CLocomotiveDouble : public CDriveDouble, public ITrainBody
{
public:
    CLocomotiveDouble(CGroundTestHost& host, int32_t gid) : CDriveDouble(host, gid, GOT_VEHICLE)
    {
        // The path manager must exist by now, so the test calls createMission() before it builds a
        // locomotive.
        host.manager.getPathManager()->registerAgent(&agent, 1);
    }
    MissionManagerSpace::CPathAgent* getPathAgent() override { return &agent; }
    float getCurrentSpeed() const override { return 0.0f; }
    float getForwardSlope() const override { return 0.0f; }
    float getTrackSpeedLimit() const override { return 20.0f; }
    TVec3 getLeadPosition() const override { return TVec3(at[0], 0, at[2]); }
    TVec3 getTrainPosition() const override { return TVec3(at[0], 0, at[2]); }
    void requestCarRefresh() override { ++refreshes; }
    void setControlInput(int32_t input, float value) override { inputs[input] = value; }
    void requestHorn() override {}
    bool canMove() const override { return true; }

    MissionManagerSpace::CVehiclePathAgent agent;
    int refreshes = 0;
    std::map<int32_t, float> inputs;
};
} // namespace

TEST(TrainController, TheDriverTakesTheTrainFromItsSeatAndTheOrdersThroughTheController)
{
    CGroundTestHost host;
    host.manager.createMission();
    CLocomotiveDouble locomotive(host, 0x100);
    CDriverDouble driver(host, 0x101);
    CFGREADER reader;
    CTrainAI ai(0x102, &host);
    ASSERT_TRUE(ai.init(&reader, SObjectAttr{}));
    locomotive.attachChild(&driver, 1);
    driver.setSeat(&locomotive, GOT_VEHICLE);
    driver.addController(&ai);
    driver.selectController(true);
    // Comes after the seat and controller are set, since the train is looked up from the seat for
    // this type.
    ai.setCurrentType(GOT_VEHICLE);
    EXPECT_EQ(ai.getTrain(), &locomotive);
    EXPECT_EQ(ai.getPathAgent(), &locomotive.agent);

    // The target lies 2000 along +x from a locomotive at the origin, far outside the radius of 10;
    // 54 km/h is 15 m/s.
    ai.propagateCommand(asScenario(waypointOrder(2000, 0, 10, 54)));
    EXPECT_EQ(locomotive.refreshes, 1);
    EXPECT_TRUE(locomotive.agent.isPathSearched());
    ai.control(0.02f);
    EXPECT_EQ(ai.getMachine()->getCurrentState()->getId(), TRAIN_STATE_MOVETO);
    EXPECT_GT(locomotive.inputs[TRAIN_INPUT_THROTTLE], 0.0f);

    // Another type: no train; the controller leaves it braked on uninit.
    ai.setCurrentType(GOT_TANK);
    EXPECT_EQ(ai.getTrain(), nullptr);
    // The driver still sits in the locomotive, so restoring the type gives uninit() a train to
    // brake.
    ai.setCurrentType(GOT_VEHICLE);
    ai.uninit();
    // The throttle was above zero earlier, so 0 shows a fresh write, not the map's default for a
    // missing key.
    EXPECT_EQ(locomotive.inputs[TRAIN_INPUT_THROTTLE], 0.0f);
    EXPECT_EQ(locomotive.inputs[TRAIN_INPUT_BRAKE], 1.0f);
    // Locals are destroyed in reverse order, the driver before the locomotive, so the two are
    // parted while both exist.
    locomotive.detachChild(&driver);
}
