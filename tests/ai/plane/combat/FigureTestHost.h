#pragma once
// Doubles for the combat figures' tests: an aircraft whose instruments,
// performance and velocity the test sets, its pilot and AI pilot with a
// profile made in the test, and the flight state a figure step reads,
// which the tests hand to the figures directly.
#include "tests/ai/plane/pilot/AICrew.h"

#include "ai/plane/combat/FigureFrame.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "platform/physics/Instruments.h"

#include <gtest/gtest.h>

#include <memory>

namespace figure_test
{
using namespace SimulationSystem;

class CFigurePlane : public flight_test::CTestPlane
{
public:
    CFigurePlane(flight_test::CFlightHost& host, int32_t gid, bool withInstruments = true)
        : CTestPlane(host, gid), withInstruments(withInstruments)
    {
    }
    const Kestrin::SInstruments* getInstruments() const override { return withInstruments ? &instruments : nullptr; }
    float getTurnOptimalCAS(float altitude) const override { return optimalCAS + 0 * altitude; }
    float getMaxClimbCAS() const override { return climbCAS; }
    float getEAS() const override { return eas; }
    // The climb-time table of a steady climb rate.
    float getClimbTime(float altitude) const override { return altitude / climbRate; }
    const float* getVelocity() const override { return world; }
    void fly(double x, double y, double z, float vx = 0, float vy = 0, float vz = 0)
    {
        place(x, y, z, y);
        world[0] = vx, world[1] = vy, world[2] = vz;
    }

    bool withInstruments;
    Kestrin::SInstruments instruments{};
    float optimalCAS = 300;
    float climbCAS = 250;
    float eas = 0;        // m/s
    float climbRate = 10; // m/s
};

// The profile values the figures read.
inline std::unique_ptr<AI::SPlaneAIProfile> figureProfile()
{
    auto p = std::make_unique<AI::SPlaneAIProfile>();
    p->minAttackAngle = 10, p->maxAttackAngle = 15;
    p->minNegativeAttackAngle = -10, p->maxNegativeAttackAngle = -15;
    p->structureAlertNy = 8;
    p->stallRollRate = 200, p->stallYawRate = 60;
    p->refAngle = 30, p->refRoll = 60, p->maxRoll = 80, p->maxRollClimb = 45, p->refRollFactor = 1;
    p->minCruiseCAS = 250, p->cruiseCAS = 400, p->approachAltitude = 800;
    p->minSafeAltitude0 = 100, p->maxSafeAltitude0 = 300;
    p->minSafeAltitude45 = 200, p->maxSafeAltitude45 = 500;
    p->minSafeAltitudeVP = 400, p->maxSafeAltitudeVP = 1000;
    return p;
}

struct SFigureCrew : flight_test::SAICrewOf<CFigurePlane>
{
    SFigureCrew(flight_test::CFlightHost& host, int32_t gid, bool withInstruments = true, bool withProfile = true)
        : SAICrewOf(host, gid, withInstruments)
    {
        pilot.addController(&ai);
        ai.setSkillLevel(4);
        if (withProfile)
        {
            auto p = figureProfile();
            profile = p.get();
            ai.setProfile(std::move(p));
        }
        plane.fly(0, 3000, 0, 100, 0, 0);
    }
    // A level flight state at 3000 m, 400 km/h, heading +x.
    AI::SFigureInputs level()
    {
        AI::SFigureInputs in;
        in.ai = &ai;
        in.aircraft = &plane;
        in.profile = profile;
        in.cas = 400;
        in.ny = 1;
        in.na = profile ? profile->structureAlertNy : 0;
        in.position[0] = plane.at[0], in.position[1] = plane.at[1], in.position[2] = plane.at[2];
        in.h = static_cast<float>(plane.agl);
        return in;
    }
    int samples(AI::CPlaneAI::ERegulator which) { return ai.getRegulator(which).getSampleCount(); }
    float error(AI::CPlaneAI::ERegulator which) { return ai.getRegulator(which).getLastError(); }

    AI::SPlaneAIProfile* profile = nullptr;
};

class FigureFixture : public ::testing::Test
{
protected:
    flight_test::CFlightHost host;
};
} // namespace figure_test
