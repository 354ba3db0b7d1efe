#pragma once
// The working state of one tick of the static-target attack, which its
// steps (target, own state, aim point, steering, weapons) pass along, and
// the ramps they share. Private to the attack's sources.
#include "ai/plane/attack/AttackRamps.h"
#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/pilot/HorizontalMath.h"

#include "ai/regulator/Curves.h"

#include "platform/math/Transform.h"

#include <cmath>

namespace AI
{
class CPlaneAI;

namespace attack
{
// 0..1; a value that is not a number gives 0.
using ::clamp01;
using Math::dot;
using Math::length3;
inline void set3(float out[3], float x, float y, float z)
{
    out[0] = x, out[1] = y, out[2] = z;
}
inline void copy3(float out[3], const float in[3])
{
    out[0] = in[0], out[1] = in[1], out[2] = in[2];
}
inline void sub3(float out[3], const float a[3], const float b[3])
{
    out[0] = a[0] - b[0], out[1] = a[1] - b[1], out[2] = a[2] - b[2];
}
} // namespace attack

struct CPlaneAttackStaticTarget::STick
{
    CPlaneAI* ai = nullptr;
    const SPlaneAIProfile* profile = nullptr;
    float dt = 0;

    // The target.
    SimulationSystem::CPhysicsBody* body = nullptr; // null for a point
    SimulationSystem::CPlane* targetPlane = nullptr;
    bool aerostat = false;
    bool shipOrTank = false;
    bool movingAircraft = false;
    float T[3] = {0, 0, 0};
    float T0 = 0;
    float Vt[3] = {0, 0, 0};
    float speedT = 0; // |Vt|
    float dT[3] = {0, 0, 0};

    // The own aircraft.
    float P[3] = {0, 0, 0};
    float H = 0;
    float cas = 0;
    float psiF = 0;
    float v[3] = {0, 0, 0};
    float vhat[3] = {0, 0, 0};
    float h[3] = {1, 0, 0}, hh[3] = {1, 0, 0};
    float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    float M[3] = {0, 0, 0};
    float Vm[3] = {0, 0, 0};
    float E = 0;
    float p = 1;
    float approachAltitude = 0; // A-a

    // Aim point and its geometry.
    float A[3] = {0, 0, 0}, B[3] = {0, 0, 0};
    float toAim[3] = {0, 0, 0}, toB[3] = {0, 0, 0};
    float D = 0, Dh = 0;
    float u[3] = {0, 0, 0};
    float ha[3] = {1, 0, 0};
    float aimAngle = 0;
    float pitchPlaneAngle = 0;

    // Bomb sight.
    float I[3] = {0, 0, 0};
    float spacing = 0.1f;
    float leading = 0;
    int32_t stores = 0;
    bool dropsCargo = false; // parachuted container or paratroopers

    // Rockets.
    bool fireReady = false;

    // Steering.
    float TA = 0, phi = 0, c = 1, k = 0;
    float ev0 = 0, ep = 0, ephi = 0, esig = 0, es = 0;
    float thetaP = 0, phiP = 0, sigmaP = 0, lambdaP = 0, Vy = 0;
    float Smin = 0, Smax = 0;
    bool low = false;
    float psiA = 0;
};
} // namespace AI
