// The aircraft's small operations that look beyond it: the altimeter
// reference from the nearest airfield that is not of an enemy side, the
// commanded direction (the aircraft's own, or the aim of the mouse-control
// rig a human steers with), an animation value of a list, the canopy thrown
// off, and whether stores are left to release.
#include "CrewedPlaneTest.h"

#include "aircraft/PlaneControls.h"

#include "world/Airfield.h"

#include "ballistics/AttachedObject.h"

#include "objects/MouseSteeringSource.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/Pilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
constexpr uint8_t kPress = buttonState(true, false, 1, 0);

// An airfield of a country standing where the test puts it.
class CAirfieldAt : public CAirfield
{
public:
    CAirfieldAt(int32_t gid, ISimulationHost* host, int16_t country, double x, double y, double z)
        : CAirfield(gid, 77, host), at{x, y, z}
    {
        getAttr().m_CountryID = country;
    }
    const double* getPosition() const override { return at; }
    double at[3];
};

// The mouse-control rig as the aircraft sees it: a body of its type with an aim.
class CSteeringRig : public CPhysicsBody, public IMouseSteeringSource
{
public:
    CSteeringRig(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 77, host, GOT_MOUSECONTROLCAMERAOPERATOR) {}
    void getSteeringDirection(double out[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = aim[i];
    }
    double aim[3] = {0, 0, 0};
};

// A host with a body list, the mouse steering setting and its rig.
class CSteeringHost : public CDamageHost
{
public:
    const CQuickVector<CPhysicsBody*>* getBodyList() const override { return &bodies; }
    bool isMouseSteeringOn() const override { return mouseSteering; }
    CPhysicsBody* findFirstObjectOfType(int32_t type) override
    {
        return type == GOT_MOUSECONTROLCAMERAOPERATOR ? rig : nullptr;
    }
    CQuickVector<CPhysicsBody*> bodies;
    bool mouseSteering = false;
    CPhysicsBody* rig = nullptr;
};

class PlaneStateOperationsTest : public TCrewedPlaneTest<CSteeringHost>
{
protected:
    PlaneStateOperationsTest() : TCrewedPlaneTest("pipit", {2000, 80}) {}
    void SetUp() override
    {
        TCrewedPlaneTest::SetUp();
        if (!HasFatalFailure())
            tick();
    }
    // A mission of two sides: 101 and 102 allies, 201 their enemy.
    MissionManagerSpace::Mission& mission()
    {
        host.withMission = true;
        MissionManagerSpace::Mission* m = host.missions.getMission();
        if (!m)
        {
            m = host.missions.createMission();
            m->setCountryCoalition(101, 1);
            m->setCountryCoalition(102, 1);
            m->setCountryCoalition(201, 2);
        }
        return *m;
    }
    CAirfieldAt& airfield(int16_t country, double dx, double height, double dz)
    {
        const double* p = plane->getPosition();
        fields.push_back(std::make_unique<CAirfieldAt>(0x6000 + static_cast<int32_t>(fields.size()), &host, country,
                                                       p[0] + dx, height, p[2] + dz));
        host.bodies.pushBack(fields.back().get());
        return *fields.back();
    }
    Kestrin::CPilot& pilot() { return *plane->getPilot(); }

    std::vector<std::unique_ptr<CAirfieldAt>> fields;
};
} // namespace

TEST_F(PlaneStateOperationsTest, TheAltimeterTakesTheHeightOfTheNearestAirfieldThatIsNoEnemys)
{
    pilot().switchAltimeterPressureCommand(-7);
    airfield(101, 5000, 55, 0);
    plane->setAltimeterToNearestAirfield();
    EXPECT_EQ(pilot().getAltimeterPressureHeight(), -7) << "without a mission nothing changes";

    mission();
    airfield(201, 10, 300, 0);  // nearest, but of the enemy side
    airfield(102, 0, 120, 50);  // an ally's, nearer than the own side's
    airfield(101, 3000, 10, 0);
    plane->setAltimeterToNearestAirfield();
    EXPECT_EQ(pilot().getAltimeterPressureHeight(), 120);

    // The control of the altimeter reference asks for it per press.
    fields[2]->at[1] = 130;
    crew.controller.setButton(PlaneControl::kAltimeterReference, kPress);
    tick();
    EXPECT_EQ(pilot().getAltimeterPressureHeight(), 130);

    // A null entry is reported and skipped; the first of equal distances wins.
    host.bodies.pushBack(nullptr);
    airfield(102, 0, 999, -50);
    plane->setAltimeterToNearestAirfield();
    EXPECT_EQ(pilot().getAltimeterPressureHeight(), 130);
    EXPECT_EQ(reports.countOf("ASSERTE!"), 1u);
}

TEST_F(PlaneStateOperationsTest, WithoutAFriendlyAirfieldTheAltimeterReferenceIs0)
{
    mission();
    airfield(201, 10, 300, 0);
    pilot().switchAltimeterPressureCommand(42);
    plane->setAltimeterToNearestAirfield();
    EXPECT_EQ(pilot().getAltimeterPressureHeight(), 0);
}

TEST_F(PlaneStateOperationsTest, AHumanSteersWithTheMouseRigsAimOnlyWhileTheSimulationAllowsIt)
{
    ASSERT_EQ(plane->getControlMode(), 2);
    CSteeringRig rig(0x6100, &host);
    host.rig = &rig;
    // The aim 45 degrees to the right of the nose, in world axes.
    double forward[3] = {1, 0, 0}, right[3] = {0, 0, 1};
    plane->calcVector3D_wcsByVector3D_ocs(std::array<double, 3>{1, 0, 0}.data(), forward);
    plane->calcVector3D_wcsByVector3D_ocs(std::array<double, 3>{0, 0, 1}.data(), right);
    for (int i = 0; i < 3; ++i)
        rig.aim[i] = (forward[i] + right[i]) / std::sqrt(2.0);

    EXPECT_FALSE(plane->commandedDirectionControl()) << "the setting is off";
    EXPECT_EQ(pilot().getFlag(18), 0);

    host.mouseSteering = true;
    pilot().setFlag(17, 1);
    pilot().setCommandedYaw(0);
    EXPECT_TRUE(plane->commandedDirectionControl());
    EXPECT_EQ(pilot().getFlag(18), 1);
    EXPECT_EQ(pilot().getFlag(17), 0) << "the young aircraft's level-flight automation is cleared";
    EXPECT_NEAR(pilot().getCommandedYaw(), M_PI / 4, 1e-6);
    EXPECT_TRUE(plane->isAimingHelperEnabled());
    const double* p = plane->getPosition();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(plane->getMouseAimPoint()[i], p[i] + 5000 * rig.aim[i], 1e-6) << i;

    // A rig that gives no aim (another view, free look): no new command.
    rig.aim[0] = rig.aim[1] = rig.aim[2] = 0;
    pilot().setCommandedYaw(0.3);
    EXPECT_TRUE(plane->commandedDirectionControl());
    EXPECT_EQ(pilot().getCommandedYaw(), 0.3);

    // An AI flying the aircraft never steers by the mouse.
    plane->detachChild(&crew);
    CCrewPerson ai{host, 0x3100, true};
    ASSERT_TRUE(ai.board(*plane.plane, false));
    tick();
    ASSERT_EQ(plane->getControlMode(), 1);
    EXPECT_FALSE(plane->commandedDirectionControl());
    plane->detachChild(&ai);
    ASSERT_TRUE(crew.board(*plane.plane, true));
}

TEST_F(PlaneStateOperationsTest, TheAircraftsOwnDirectionSteersBeforeTheMouse)
{
    host.mouseSteering = true;
    CSteeringRig rig(0x6100, &host);
    rig.aim[2] = 1;
    host.rig = &rig;
    double left[3];
    plane->calcVector3D_wcsByVector3D_ocs(std::array<double, 3>{0, 0, -1}.data(), left);
    plane->setDesiredPoint(true, left);
    tick(200); // older than the settling time: the level-flight byte stays
    pilot().setFlag(17, 1);
    EXPECT_TRUE(plane->commandedDirectionControl());
    // The point was set square to the left, against the mouse's aim to the
    // right: the pilot has turned the nose most of the way onto it.
    double nose[3];
    plane->calcVector3D_wcsByVector3D_ocs(std::array<double, 3>{1, 0, 0}.data(), nose);
    EXPECT_GT(nose[0] * left[0] + nose[1] * left[1] + nose[2] * left[2], 0.5);
    EXPECT_LT(pilot().getCommandedYaw(), 0.05);
    EXPECT_GT(pilot().getCommandedYaw(), -M_PI / 2);
    EXPECT_EQ(pilot().getFlag(17), 1);
    plane->setDesiredPoint(false, nullptr);
}

TEST(PlaneAnimationArgs, ARaiseOnlyLiftsAnExistingValueAndASetInsertsZero)
{
    CPhysicsBody::TArgTable values;
    CPlane::changeAnimationArg(values, 50400, true, 0.05f);
    EXPECT_EQ(values.findIndex(50400), -1) << "a raise of an absent id adds nothing";

    CPlane::changeAnimationArg(values, 50400, false, 0.7f);
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.value(0).m_iId, 50400);
    EXPECT_EQ(values.value(0).m_fValue, 0.0f);
    EXPECT_EQ(values.value(0).m_uFlags, ANIMVAL_NO_SMOOTH);

    CPlane::changeAnimationArg(values, 50400, true, 0.05f);
    EXPECT_EQ(values.value(0).m_fValue, 0.05f);
    EXPECT_EQ(values.value(0).m_uFlags, 0);
    values.value(0).m_uFlags = ANIMVAL_LINEAR;
    CPlane::changeAnimationArg(values, 50400, true, 0.01f);
    EXPECT_EQ(values.value(0).m_fValue, 0.05f) << "a raise to a smaller value does nothing";
    EXPECT_EQ(values.value(0).m_uFlags, ANIMVAL_LINEAR);
}

TEST_F(PlaneStateOperationsTest, TheCanopyGoesUnlessTheAircraftKeepsIt)
{
    plane->setCanopyKept(true);
    EXPECT_EQ(plane->canopyRemove(), plane->getAeroplane());
    EXPECT_FALSE(plane->getAeroplane()->isCanopyRemoved());
    plane->setCanopyKept(false);
    // The turrets ask through the controlled body.
    static_cast<CControlled&>(*plane.plane).removeCanopy();
    EXPECT_TRUE(plane->getAeroplane()->isCanopyRemoved());
    EXPECT_EQ(plane->canopyRemove(), nullptr);
}

TEST(PlaneCanopyRemoval, WithoutAnAeroplaneNothingIsRemoved)
{
    CReports reports;
    CDamageHost host;
    SPlane plane{host, shippedConfig("pipit")};
    EXPECT_EQ(plane->canopyRemove(), nullptr);
}

TEST_F(PlaneStateOperationsTest, StoresAreLeftToReleaseWhileASlotHoldsOneOrTheCockpitSaysSo)
{
    EXPECT_FALSE(plane->hasStoresToRelease()) << "the trainer carries no stores";
    plane->getAeroplane()->getPointerToCockpitInstruments()->setPayloadFlag(true);
    EXPECT_TRUE(plane->hasStoresToRelease());
}
