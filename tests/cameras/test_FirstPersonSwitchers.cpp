// The views seen from the player's own body: the turret and visor views
// cycling on one vehicle and falling back when denied, the GoPro view with
// the field of view its object's name gives, and the commands the player's
// state or the settings refuse.
#include "SwitcherFixture.h"

#include "cameras/TurretCameraBody.h"

#include "platform/common/CfgReader.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// A vehicle that carries turret and visor cameras and says whether it
// denies them.
class CMount : public CPosedTestBody, public ITurretCameraMount, public CVisorCameraCarrier
{
public:
    // Hangs in the world as a vehicle, so that the turret and visor switchers can go from a camera
    // to its parent and ask there whether the view is allowed.
    explicit CMount(int32_t gid) : CPosedTestBody(gid, GOT_VEHICLE) {}
    bool isTurretCameraDenied() override { return denied; }
    bool isVisorViewDenied() override { return denied; }
    // One flag answers for both views, so setting it closes the turret and the visor of this
    // vehicle together; the other tank is not affected.
    bool denied = false;
};

// Stands in for the GoPro camera and only records what the switcher asks of it: how often the look
// was reset, and each field of view in radians, in the order of the calls.
class CGoProCamera : public CTestCamera, public IGoProCamera
{
public:
    explicit CGoProCamera(CCameraManager* manager) : CTestCamera(manager, CAMERA_GOPRO, nullptr) {}
    void resetLook() override { ++lookResets; }
    void setZoomToFov(float fov) override { zooms.push_back(fov); }
    int lookResets = 0;
    std::vector<float> zooms;
};

class CGoProFactory : public CSwitcherFactory
{
public:
    // Replaces the GoPro camera alone; every other type still comes from the base factory, so the
    // rest of the views behave as in the other switcher tests.
    std::unique_ptr<CBaseCamera> createCamera(CCameraManager& manager, int32_t type) override
    {
        if (type != CAMERA_GOPRO)
            return CSwitcherFactory::createCamera(manager, type);
        auto camera = std::make_unique<CGoProCamera>(&manager);
        camera->wantsTarget = true;
        camera->firstPerson = true;
        return camera;
    }
};

class FirstPersonTest : public SwitcherTest
{
protected:
    void SetUp() override
    {
        SwitcherTest::SetUp();
        // Takes the place of the manager set up by the base class, so that its GoPro camera is the
        // recording one. It has to happen before start(), which works on the manager held here.
        manager = std::make_unique<CCameraManager>(host, goProFactory);
        for (CMount* mount : {&tankA, &tankB})
        {
            host.bodies.push_back(mount);
            host.objects[mount->getGID()] = mount;
        }
        // The order matters: the sights land in bodies at 0, 1 and 2 and enter the host's list in
        // the same order, which is the order the commands cycle in.
        addSight(tankA, 40);
        addSight(tankA, 41);
        addSight(tankB, 42);
        addVisor(tankA, 50);
        addVisor(tankA, 51);
        addVisor(tankB, 52);
    }
    void TearDown() override
    {
        // The cameras leave their hosts before the hosts go.
        for (auto& body : bodies)
            body->clearParent();
    }
    CPhysicsBody& addSight(CMount& on, int32_t gid)
    {
        bodies.push_back(std::make_unique<CTurretCamera>(gid, 0u, nullptr));
        return hang(on, *bodies.back());
    }
    CPhysicsBody& addVisor(CMount& on, int32_t gid)
    {
        auto visor = std::make_unique<CVisorCamera>(gid, 0u, nullptr);
        // The carrier gets the bare pointer while bodies keeps the ownership. It must be taken
        // before the move below, which leaves visor empty.
        on.addVisorCamera(visor.get());
        bodies.push_back(std::move(visor));
        return hang(on, *bodies.back());
    }
    // Registers a camera the three ways the switchers need: its parent leads to the vehicle, the
    // host's list gives the order of cycling, and the map finds it by id.
    CPhysicsBody& hang(CMount& on, CPhysicsBody& body)
    {
        body.setParent(&on);
        host.bodies.push_back(&body);
        host.objects[body.getGID()] = &body;
        return body;
    }
    // Gives -1 for a camera without a target, so a comparison with an expected id fails cleanly
    // instead of reading through null. The camera of that type must exist.
    int32_t targetOf(int32_t type) const
    {
        const CPhysicsBody* target = manager->getCamera(type)->getTarget();
        return target ? target->getGID() : -1;
    }

    CGoProFactory goProFactory;
    CMount tankA{60};
    CMount tankB{61};
    std::vector<std::unique_ptr<CPhysicsBody>> bodies;
};

TEST_F(FirstPersonTest, TheTurretCommandCyclesTheSightsOfOneVehicleAndThenReturnsToTheCockpit)
{
    start();
    press("CAM_SWITCH_TURRET");
    ASSERT_EQ(view(), SWITCHER_TURRET);
    EXPECT_EQ(targetOf(CAMERA_TURRET), 40);
    EXPECT_TRUE(manager->isTurretReentry());
    press("CAM_SWITCH_TURRET");
    EXPECT_EQ(targetOf(CAMERA_TURRET), 41) << "the next sight of the same vehicle";
    // Sight 42 follows 41 in the world but hangs on tankB. The press neither crosses over nor
    // leaves the view.
    press("CAM_SWITCH_TURRET");
    EXPECT_EQ(view(), SWITCHER_TURRET);
    EXPECT_EQ(targetOf(CAMERA_TURRET), 41) << "the next one is another vehicle's: the view stays";
    // At the last sight of the world the next is the first: back to the cockpit.
    manager->getCamera(CAMERA_TURRET)->setTarget(bodies[2].get());
    // bodies[2] is sight 42, set directly because the command does not cross to tankB. Its
    // successor wraps round to 40, and that wrap is what sends the view back.
    press("CAM_SWITCH_TURRET");
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    // Leaving by the command clears the mark. Without that the cockpit would bring the turret view
    // back on a later tick, as it does after a denial.
    EXPECT_FALSE(manager->isTurretReentry());
}

TEST_F(FirstPersonTest, ADeniedSightIsNeverEnteredAndTheViewFallsBackWhenItsTurretStartsDenying)
{
    tankA.denied = true;
    start();
    // Sight 40 comes first and its tank denies it. The command does not look further for tankB's
    // 42, although that one is allowed.
    press("CAM_SWITCH_TURRET");
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    tankA.denied = false;
    press("CAM_SWITCH_TURRET");
    ASSERT_EQ(view(), SWITCHER_TURRET);
    tankA.denied = true;
    // No command is given: the running view itself asks its mount each tick and gives way. The
    // mark is kept, which makes the return below possible.
    tick();
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    EXPECT_EQ(targetOf(CAMERA_COCKPIT), head.getGID());
    // The cockpit takes the turret view again once it is allowed.
    tankA.denied = false;
    tick();
    EXPECT_EQ(view(), SWITCHER_TURRET) << "the turret mark re-enters the last sight";
    EXPECT_EQ(targetOf(CAMERA_TURRET), 40);
}

TEST_F(FirstPersonTest, TheVisorCommandFollowsItsCarriersListAndIsRefusedWhenDenied)
{
    start();
    press("CAM_SWITCH_VISOR");
    ASSERT_EQ(view(), SWITCHER_VISOR);
    EXPECT_EQ(targetOf(CAMERA_VISOR), 50);
    EXPECT_TRUE(manager->isVisorReentry());
    press("CAM_SWITCH_VISOR");
    EXPECT_EQ(targetOf(CAMERA_VISOR), 51);
    // Visor 52 belongs to tankB's list, so nothing follows 51. The turret command returns to the
    // cockpit at its end; this one leaves the view as it is.
    press("CAM_SWITCH_VISOR");
    EXPECT_EQ(targetOf(CAMERA_VISOR), 51) << "after the carrier's last one the command is refused";
    tankA.denied = true;
    tick();
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    press("CAM_SWITCH_VISOR");
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
}

TEST_F(FirstPersonTest, TheFirstPersonCommandsAreRefusedWhileThePlayerIsDead)
{
    start();
    manager->setPlayerState(PLAYER_DEAD);
    press("CAM_SWITCH_TURRET");
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    // The switchers are asked directly, which shows that the refusal is theirs and not just a
    // press that had no effect. Back in play, the same question is accepted without a tick.
    EXPECT_FALSE(switcher(SWITCHER_COCKPIT)->acceptsCommand(nullptr, CMD_COCKPIT_SELF));
    EXPECT_FALSE(switcher(SWITCHER_BOMBAIM)->acceptsCommand(nullptr, CMD_BOMBAIM));
    manager->setPlayerState(PLAYER_IN_PLAY);
    EXPECT_TRUE(switcher(SWITCHER_COCKPIT)->acceptsCommand(nullptr, CMD_COCKPIT_SELF));
}

TEST_F(FirstPersonTest, TheMouseControlViewNeedsItsSettingAndFarAlsoEveryView)
{
    start(0);
    CCameraConcreteSwitcher* mouse = switcher(SWITCHER_MOUSE_CONTROL);
    EXPECT_FALSE(mouse->acceptsCommand(nullptr, CMD_MC_CLOSE));
    manager->setMouseControlEnabled(true);
    EXPECT_TRUE(mouse->acceptsCommand(nullptr, CMD_MC_CLOSE));
    EXPECT_FALSE(mouse->acceptsCommand(nullptr, CMD_MC_FAR));
    // The far view also needs the external views, which start(0) left out. After this second
    // init() the setting is made again and the switcher is looked up anew, so nothing held from
    // before is relied on.
    manager->init(CAMERA_INIT_EXTERNAL_VIEWS, false);
    manager->setMouseControlEnabled(true);
    EXPECT_TRUE(switcher(SWITCHER_MOUSE_CONTROL)->acceptsCommand(nullptr, CMD_MC_FAR));
}

TEST_F(FirstPersonTest, TheGoProViewTakesItsFieldOfViewFromTheObjectsName)
{
    CFGREADER sites;
    // The sites are listed as 3, 1, 2 and the ids below run against them too, so only sorting by
    // site gives the cycle 71, 72, 70.
    const char text[] = "attach 3 { }\nattach 1 { }\nattach 2 { }\n";
    // The length leaves out the terminating zero, which is no part of the text.
    sites.ParseText(text, sizeof text - 1, "sites");
    for (int i = 0; i < sites.GetAllBlocks(); ++i)
        plane.loadAttachBlock(sites.GetBlock(i), SObjectAttr{});
    const struct
    {
        int32_t gid;
        int32_t site;
        const char* name;
    } mounted[] = {{70, 3, "90"}, {71, 1, "45.5"}, {72, 2, "wing"}};
    for (const auto& m : mounted)
    {
        bodies.push_back(std::make_unique<CPosedTestBody>(m.gid, GOT_GOPROCAMERA));
        bodies.back()->setName(m.name);
        ASSERT_TRUE(plane.attachChild(bodies.back().get(), m.site));
    }
    // SetUp() has already put six cameras into bodies, so the three mounted ones are counted from
    // the end: the third from last is 70, named "90".
    EXPECT_FLOAT_EQ(CCameraGoProSwitcher::fovDegreesOf(bodies[bodies.size() - 3].get()), 90.0f);
    EXPECT_FLOAT_EQ(CCameraGoProSwitcher::fovDegreesOf(bodies.back().get()), 0.0f) << "a name that is no number";

    start(0);
    EXPECT_FALSE(switcher(SWITCHER_GOPRO)->acceptsCommand(nullptr, CMD_GOPRO)) << "only with every view";
    manager->init(CAMERA_INIT_EXTERNAL_VIEWS, false);
    // The cast holds because goProFactory makes this type for CAMERA_GOPRO. The pointer is fetched
    // after the second init(), not before it.
    auto* gopro = static_cast<CGoProCamera*>(manager->getCamera(CAMERA_GOPRO));
    press("CAM_SWITCH_EXT_FREE_SELF");
    press("CAM_SWITCH_GOPRO");
    ASSERT_EQ(view(), SWITCHER_GOPRO);
    EXPECT_EQ(targetOf(CAMERA_GOPRO), 71) << "the smallest attach site first";
    ASSERT_EQ(gopro->zooms.size(), 1u);
    // Site 1 carries the name "45.5", read as degrees and passed on in radians: 45.5 x pi / 180 =
    // 0.794.
    EXPECT_FLOAT_EQ(gopro->zooms[0], 45.5f * 3.1415927f / 180.0f);
    EXPECT_EQ(gopro->lookResets, 1);
    // The next presses cycle in site order; the wing camera keeps the zoom.
    press("CAM_SWITCH_GOPRO");
    EXPECT_EQ(targetOf(CAMERA_GOPRO), 72);
    // The name "wing" reads as 0 degrees, which counts as no wish: setZoomToFov() is not called,
    // so the list still has its one entry.
    EXPECT_EQ(gopro->zooms.size(), 1u);
    press("CAM_SWITCH_GOPRO");
    EXPECT_EQ(targetOf(CAMERA_GOPRO), 70);
    EXPECT_FLOAT_EQ(gopro->zooms.back(), 90.0f * 3.1415927f / 180.0f);
    for (auto& body : bodies)
        plane.detachChild(body.get());
}
} // namespace
