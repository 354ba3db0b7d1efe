/*
 * Turns the aircraft, its bomb-impact prediction and the target into the numbers a dive steers by,
 * and carries the results back to the AI pilot. A step fills SDiveInputs with readDiveInputs,
 * diveSight then measures the miss and the angles to the aim point, and feedDive hands the
 * finished demands to the regulators. Drops travel separately, as timed presses in the pilot's
 * fire request list, whose first entry decides whether new ones may start.
 */
#include "ai/plane/groundattack/DiveCommon.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIProfile.h"
#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/MathHelpers.h"

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace AI
{
namespace dive
{
float lin(float x0, float y0, float x1, float y1, float x)
{
    return blendLinear(SBlendRange{x0, y0, x1, y1}, x);
}

float powBlend(float x0, float y0, float x1, float y1, float x, float exponent)
{
    return blendPower(SBlendRange{x0, y0, x1, y1}, x, exponent);
}

void hor(const float v[3], float out[3])
{
    const float l = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    out[0] = l > 0 ? v[0] / l : v[0];
    out[1] = 0;
    out[2] = l > 0 ? v[2] / l : v[2];
}

void unit(const float v[3], float out[3])
{
    const float l = length3(v);
    for (int k = 0; k < 3; ++k)
        out[k] = l > 0 ? v[k] / l : v[k];
}

float sAng(const float u[3], const float v[3], const float n[3])
{
    return signedAngleDeg(u, v, n);
}

float rollDamping(float rollRate, float k)
{
    // The factor is squared below k, so small rates are barely damped: with k = 8 a rate of 4
    // gives -4 * 0.25 = -1, while a rate of 8 gives the full -8.
    const float q = std::min(std::fabs(rollRate) / k, 1.0f);
    return -rollRate * q * q;
}

float softLimit(float e)
{
    // Below 15 degrees the limit is a third of the error, so an error clamped to it comes out as e
    // / 3: 6 gives 2, and from 15 on the result stays at 5.
    return 5 * std::min(std::fabs(e) / 15, 1.0f);
}

bool isNear(bool predictionValid, const float impact[3], const float aim[3])
{
    if (!predictionValid)
        return false;
    const float dx = impact[0] - aim[0], dz = impact[2] - aim[2];
    return dx * dx + dz * dz < kNearSquared;
}

float fallTime(float vy, float h)
{
    // The later root of the free-fall equation. Diving at vy = -100 from 1000 m gives sqrt(10000 +
    // 19630) = 172.1, less 100, times 0.1019, or about 7.3 s. The floor of 0 keeps the root real.
    const float radicand = std::max(vy * vy + 19.6304607f * h, 0.0f);
    return (std::sqrt(radicand) + vy) * 0.10188248f;
}

float crossingTargetCorrection(const float D[3], const float vT[3], const float V[3], const float W[3], float hd,
                               float attackDistance, float engageDistance)
{
    // The negated comparison also sends a speed that is not a number to the zero correction.
    if (!(length3(vT) > 0.5f))
        return 0;
    float tn[3], vn[3];
    unit(vT, tn);
    unit(V, vn);
    // Only a target moving partly the same way as the aircraft is corrected for.
    if (!(dot(tn, vn) > 0))
        return 0;
    float hv[3];
    hor(vT, hv);
    // s is the part of the sight line along the target's track; perp keeps the distance across it,
    // and side tells toward which wing that lies.
    const float s = D[0] * hv[0] + D[2] * hv[2];
    const float perp[3] = {D[0] - s * hv[0], 0, D[2] - s * hv[2]};
    const float side = signOf(dot(perp, W));
    // The 30 degrees build up over 100 m of cross distance, fade out between 1500 and 2500 m, and
    // fade again from engageDistance down to attackDistance. With perp 50 m and hd 2000 m, beyond
    // engageDistance, the size is 30 * 0.5 * 0.5 = 7.5 degrees.
    return -30 * std::min(length3(perp) * 0.01f, 1.0f) * (1 - clamp01((hd - 1500) * 0.001f)) * side *
           clamp01((hd - attackDistance) / (engageDistance - attackDistance));
}

std::vector<float> bombReleasePresses(int32_t bombs, bool pointTarget, bool salvoAll, bool salvo2, bool salvo4)
{
    std::vector<float> presses;
    // The order of the tests ranks the flags: a point or a salvo of all beats two, and two beats
    // four. A negative bomb count must not reach the size_t cast.
    if (pointTarget || salvoAll)
        presses.assign(static_cast<size_t>(std::max(bombs, 0)), kBombPress);
    else if (salvo2)
    {
        if (bombs > 1)
            presses.push_back(kBombPress);
        presses.push_back(kBombHold);
    }
    else if (salvo4)
    {
        // The long press is one of the releases, hence bombs - 1: three bombs give two short
        // presses and a long one, six give three and a long one.
        presses.assign(static_cast<size_t>(std::clamp(bombs - 1, 0, 3)), kBombPress);
        presses.push_back(kBombHold);
    }
    else
        presses.push_back(kBombHold);
    return presses;
}
} // namespace dive

SDiveSight diveSight(const SDiveInputs& in, const float A[3], const float lastMiss[3], float dt)
{
    using namespace dive;
    const SPlaneAIProfile& p = *in.profile;
    SDiveSight s;
    const float P[3] = {static_cast<float>(in.position[0]), static_cast<float>(in.position[1]),
                        static_cast<float>(in.position[2])};
    s.miss[0] = in.impact[0] - A[0], s.miss[2] = in.impact[2] - A[2];
    s.missH = length3(s.miss);
    // Metres per second, negative while the impact closes in. lastMiss has to be the miss of the
    // step before, and dt must not be 0.
    s.missRate = (s.missH - length3(lastMiss)) / dt;
    s.near = isNear(in.predictionValid, in.impact, A);
    const float IP[3] = {in.impact[0] - P[0], in.impact[1] - P[1], in.impact[2] - P[2]};
    float uIP[3];
    hor(IP, s.hIP);
    unit(IP, uIP);
    // While near, bearings are measured from the direction in which the bombs would land, so drift
    // is steered out too. With a far or missing prediction the heading takes over.
    if (s.near)
        std::copy(s.hIP, s.hIP + 3, s.R);
    else
        hor(in.F, s.R);
    for (int i = 0; i < 3; ++i)
        s.D[i] = A[i] - P[i];
    unit(s.D, s.Dhat);
    hor(s.D, s.hD);
    s.hd = std::hypot(s.D[0], s.D[2]);
    s.hA = sAng(s.hD, s.R, kUp) + crossingTargetCorrection(s.D, in.target.velocity, in.velocity, in.W, s.hd,
                                                           p.attackDistance, p.engageDistance);
    s.pTA = sAng(s.Dhat, uIP, in.W);
    s.plTA = sAng(s.Dhat, in.F, in.W);
    return s;
}

float lineYaw(const SDiveInputs& in, const SDiveSight& s)
{
    const float hDR = dive::dot(s.hD, s.R), hDW = dive::dot(s.hD, in.W);
    float v[3] = {hDR * s.R[0] + hDW * in.W[0], hDR * s.R[1] + hDW * in.W[1], hDR * s.R[2] + hDW * in.W[2]};
    dive::unit(v, v);
    return dive::sAng(v, s.R, in.U);
}

void feedDive(const SDiveInputs& in, SDiveDemands& out, float dt)
{
    out.fed = true;
    // Switched on before the regulators run, so that this tick's pitch demand is taken as a
    // vertical speed.
    if (out.verticalSpeed)
        in.ai->setVerticalSpeedMode(true);
    in.ai->updateFlightRegulators(out.roll, out.pitch, out.yaw, out.speed, dt);
}

SDiveTarget resolveDiveTarget(const CPlane& aircraft, int32_t targetId, const float point[3])
{
    SDiveTarget t;
    if (targetId == -1)
    {
        t.found = true;
        std::copy(point, point + 3, t.position);
        return t;
    }
    const CObjectRef ref(aircraft.getOwner(), static_cast<uint32_t>(targetId));
    const CPhysicsBody* body = ref.getPhysicsBody();
    if (!ref.getObject() || !body)
        return t;
    t.found = true;
    ref.getPosition(t.position);
    if (const CPlane* plane = ref.getPlane())
        plane->getVelocity_wcs(t.velocity);
    else if (ref.getVehicle())
    {
        const float* v = body->getVelocity();
        std::copy(v, v + 3, t.velocity);
        // The two velocities are summed: a vehicle doing 5 m/s on a body doing 10 the same way
        // counts as 15.
        if (const CPhysicsBody* carrier = body->getParent())
            for (int k = 0; k < 3; ++k)
                t.velocity[k] += carrier->getVelocity()[k];
    }
    return t;
}

int32_t bombDoorsCount(const CPlane& aircraft)
{
    int32_t count = 0;
    for (int32_t bay = 0; bay < kBombDoors; ++bay)
        count += aircraft.getBombDoor().hasDoors(bay) ? 1 : 0;
    return count;
}

bool readDiveInputs(CPlaneAI* ai, int32_t targetId, const float point[3], SDiveInputs& in)
{
    if (!CPlaneFigure::readInputs(ai, in))
        return false;
    CPlane& aircraft = *in.aircraft;
    const double* m = aircraft.getWorldTransform();
    for (int k = 0; k < 3; ++k)
        in.F[k] = static_cast<float>(m[k]), in.U[k] = static_cast<float>(m[4 + k]),
        in.W[k] = static_cast<float>(m[8 + k]);
    dive::unit(in.F, in.F);
    dive::unit(in.U, in.U);
    dive::unit(in.W, in.W);
    aircraft.getVelocity_wcs(in.velocity);
    float tas[3];
    aircraft.getTrueAirSpeed_wcs(tas);
    in.tasVy = tas[1];
    // Targeting is switched on before its result is read. After that predictionValid, not the
    // values, tells whether impact and fallTime mean anything.
    aircraft.setBombTargetingEnabled(1);
    double impact[3] = {0, 0, 0};
    double time = 0;
    in.predictionValid = aircraft.getBombTargetingResult(impact, time, false);
    for (int k = 0; k < 3; ++k)
        in.impact[k] = static_cast<float>(impact[k]);
    in.fallTime = in.predictionValid ? static_cast<float>(time) : 0.0f;
    in.wind = aircraft.getWind();
    in.target = resolveDiveTarget(aircraft, targetId, point);
    in.skillLevel = ai->getSkillLevel();
    in.maxClimbCAS = aircraft.getMaxClimbCAS();
    in.bombs = aircraft.getBombsCount();
    in.hasBombDoors = bombDoorsCount(aircraft) != 0;
    in.bombDoorsOpen = aircraft.isAnyBombBayOpen();
    return true;
}

void queueBombRelease(CPlaneAI& ai, int32_t bombs, int32_t targetId, bool salvoAll, bool salvo2, bool salvo4)
{
    for (float seconds : dive::bombReleasePresses(bombs, targetId == -1, salvoAll, salvo2, salvo4))
        ai.addFireRequest(FIRE_DROP_BOMBS, seconds);
}

void tellFlight(CPlaneAI& ai, uint32_t kind, int32_t first, int32_t second)
{
    CPlane* own = ai.getAircraft();
    CPhysicsBody* pilot = own ? CAirfieldDialogue::pilotOf(own) : nullptr;
    if (!pilot)
        return;
    SObjectMessage task;
    task.m_uKind = kind;
    task.m_iParam1 = first;
    task.m_iParam2 = second;
    for (int32_t slot = 0; slot < ai.getGroupSize(); ++slot)
        if (CPlane* member = ai.getGroupPlane(slot); member && member != own)
            if (CPhysicsBody* memberPilot = CAirfieldDialogue::pilotOf(member))
                pilot->sendMessage(memberPilot, task);
}

void notifyFlightOfRelease(CPlaneAI& ai, int32_t targetId)
{
    if (targetId != -1 || ai.pickLeaderOrTarget())
        return;
    tellFlight(ai, FLIGHT_TASK_RELEASE_ALL_STORES, 0, 0);
    if (ai.getGroupSize() > 0 && ai.getAircraft())
        if (CPhysicsBody* pilot = CAirfieldDialogue::pilotOf(ai.getAircraft()))
        {
            // tellFlight leaves out the sender, so the own pilot gets the message here, marked by
            // a first parameter of -1 where the others got 0.
            SObjectMessage self;
            self.m_uKind = FLIGHT_TASK_RELEASE_ALL_STORES;
            self.m_iParam1 = -1;
            pilot->sendMessage(pilot, self);
        }
}

float formationSpeedError(CPlaneAI& ai, float cas)
{
    const SPlaneAIProfile* p = ai.getProfile();
    if (!p)
        return 0;
    const CPlane* own = ai.getAircraft();
    float farthest = 0;
    for (int32_t slot = 0; slot < ai.getGroupSize(); ++slot)
    {
        CPlane* member = ai.getGroupPlane(slot);
        CPlaneAI* memberAI = member && member != own ? findPlaneAI(member) : nullptr;
        if (!memberAI)
            continue;
        double place[3];
        memberAI->getFormationPoint(place);
        const double* at = member->getPosition();
        farthest = std::max(farthest, static_cast<float>(std::hypot(std::hypot(at[0] - place[0], at[1] - place[1]),
                                                                   at[2] - place[2])));
    }
    // The farthest member sets the pace: 25 m out gives k = 0.5, so a top speed of 500 and an
    // approach speed of 300 make the goal 400. With no other AI member k is 0 and the goal is the
    // top speed.
    const float k = dive::clamp01(0.02f * farthest);
    return (1 - k) * p->maxSpeed + k * p->approachCAS - cas;
}

void stopGunBurst(CPlaneAI& ai)
{
    // Only the time is cleared; the entry itself stays in the list.
    auto& list = ai.getFireRequests();
    if (!list.empty() && list.front().kind == FIRE_GUN_TRIGGERS && list.front().timeLeft > 0)
        list.front().timeLeft = 0;
}

bool fireListFree(CPlaneAI& ai)
{
    const auto& list = ai.getFireRequests();
    return list.empty() || list.front().kind == FIRE_PAUSE;
}
} // namespace AI
