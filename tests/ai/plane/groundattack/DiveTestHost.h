#pragma once
// Doubles for the ground-attack tests: the combat figures' crew (an
// aircraft whose flight state the test sets and its AI pilot) with a
// profile holding the dive values, and a dive state built in the test:
// level at 3000 m heading +x at 100 m/s toward a target on the ground.
#include "tests/ai/plane/combat/FigureTestHost.h"

#include "ai/plane/groundattack/DiveCommon.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include <memory>

namespace dive_test
{
using namespace figure_test;

inline std::unique_ptr<AI::SPlaneAIProfile> diveProfile()
{
    auto p = figureProfile();
    p->maxSpeed = 600, p->minWingmanCAS = 220, p->approachCAS = 300;
    p->refAltError = 300, p->refClimb = 10, p->refClimbFactor = 1, p->refDive = 10, p->refDiveFactor = 1;
    p->structureAlertTAS = 700;
    p->diveBombAltitude = 3000, p->diveBombExitAltitude = 700;
    p->pushDiveEntranceDistance = 1800, p->pushDiveEntranceK = 0.2f, p->diveSoftness = 4;
    p->groundEngageDistance = 3000;
    p->shallowDiveAngle = 30, p->shallowExitAltitude = 100, p->shallowDiveEnterKoef = 1;
    p->approachDistance = 1500, p->approachRadius = 400, p->approachAltitude = 600;
    return p;
}

struct SDiveCrew : SFigureCrew
{
    explicit SDiveCrew(flight_test::CFlightHost& host, int32_t gid = 100) : SFigureCrew(host, gid)
    {
        auto p = diveProfile();
        profile = p.get();
        ai.setProfile(std::move(p));
    }
    // Level at 3000 m over flat ground, heading +x at 100 m/s (360 km/h),
    // a standing target on the ground at x = hd, its impact predicted
    // miss metres beyond the aim point along x.
    AI::SDiveInputs dive(float hd, float miss = 0, bool valid = true)
    {
        AI::SDiveInputs in;
        static_cast<AI::SFigureInputs&>(in) = level();
        in.cas = 360;
        in.position[0] = 0, in.position[1] = 3000, in.position[2] = 0;
        in.h = 3000;
        in.velocity[0] = 100;
        in.target.found = true;
        in.target.position[0] = hd;
        in.predictionValid = valid;
        in.impact[0] = hd + miss;
        in.fallTime = 20;
        in.bombs = 2;
        return in;
    }
    AI::SPlaneAIProfile& p() { return *profile; }
};
} // namespace dive_test
