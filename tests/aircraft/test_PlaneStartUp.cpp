// The aircraft's first ticks and its shutdown: the camera's head shake taken
// at the first tick, the cameras its configuration attaches, and the
// shut-down of its effects.
#include "PlaneTestHost.h"

#include "aircraft/PlaneMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CReports;
using aircraft_test::SPlane;

namespace
{
// A host whose current camera shakes by a set amount and that records the
// bodies it attaches cameras to.
class CStartUpHost : public CDamageHost
{
public:
    float getCameraHeadShake() const override { return headShake; }
    void attachCameras(CPhysicsBody* body, CFGREADER* config) override
    {
        cameraBodies.push_back(body);
        cameraConfigs.push_back(config);
    }

    float headShake = 0;
    std::vector<CPhysicsBody*> cameraBodies;
    std::vector<CFGREADER*> cameraConfigs;
};

class PlaneStartUpTest : public ::testing::Test
{
protected:
    CStartUpHost host;
};
} // namespace

TEST_F(PlaneStartUpTest, TheFirstTickTakesTheCamerasHeadShakeWithinZeroToOne)
{
    struct SCase
    {
        float camera;
        float stored;
        size_t reports;
    };
    for (const SCase& c : {SCase{0.4f, 0.4f, 0}, SCase{0, 0, 0}, SCase{1, 1, 0}, SCase{1.5f, 1, 1},
                           SCase{-0.2f, 0, 1}})
    {
        SCOPED_TRACE(c.camera);
        host.headShake = c.camera;
        SPlane plane(host, aircraft_test::shippedConfig("pipit"));
        CReports reports;
        EXPECT_EQ(plane->getHeadShake(), 0);
        plane->simulate(0.02f);
        EXPECT_EQ(plane->getHeadShake(), c.stored);
        EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::setHeadShake: ASSERTE!"), c.reports);
        // Taken once: a later camera does not change it.
        host.headShake = 0.7f;
        plane->simulate(0.02f);
        EXPECT_EQ(plane->getHeadShake(), c.stored);
    }
}

TEST_F(PlaneStartUpTest, InitAsksTheSimulationThreadForTheAttachedCamerasOfLocalAircraftAndCopies)
{
    SPlane local(host, aircraft_test::shippedConfig("pipit"));
    SPlane copy(host, aircraft_test::shippedConfig("heron"), true, 201, 0x1800);
    // The body's own configuration serves: none is passed.
    EXPECT_EQ(host.cameraBodies, (std::vector<CPhysicsBody*>{local.plane.get(), copy.plane.get()}));
    EXPECT_EQ(host.cameraConfigs, (std::vector<CFGREADER*>{nullptr, nullptr}));
}
