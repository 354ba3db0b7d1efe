// The fight as the close-combat states read it, and the tests they share.
#include "ai/plane/combat/CloseCombatSituation.h"

#include "ai/plane/combat/FigureFrame.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"

#include "platform/math/Transform.h"
#include "platform/physics/Instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AI
{
using namespace SimulationSystem;

namespace
{

using Math::dot;
using Math::length3;

// From a to b, in floats.
void difference(const double a[3], const double b[3], float out[3])
{
    // The subtraction runs in doubles and only the result is narrowed. Narrowing the positions
    // first would lose the small distances between two aircraft far from the world origin.
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(b[k] - a[k]);
}
} // namespace

CPlane* findTargetPlane(CPlaneAI* ai, int32_t targetId)
{
    // The sign has to be tested before the cast below: an id of -1 would otherwise become
    // 4294967295 and be looked up as an object.
    if (!ai || targetId < 0)
        return nullptr;
    return CObjectRef(ai->getOwner(), static_cast<uint32_t>(targetId)).getPlane();
}

int32_t combatSkill(const CPlaneAI& ai)
{
    const int32_t skill = ai.getSkillLevel();
    return skill == 0 || skill > 4 ? 4 : skill;
}

// watchSight compares with "more than", so a novice with limit 2 loses the target at the third
// failed look in a row.
int32_t lostLookLimit(int32_t skill) { return skill == 1 ? 2 : (skill == 2 ? 4 : 5); }

float angleBetweenDeg(const float a[3], const float b[3])
{
    const float la = length3(a), lb = length3(b);
    // Written as !(x > 0) so that a NaN length gives 0 as well, not only a zero one.
    if (!(la > 0) || !(lb > 0))
        return 0;
    // Rounding can push the cosine of two parallel vectors just past 1, where acos would return
    // NaN.
    const float c = std::clamp(dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

float bearingDeg(const float heading[3], const float direction[3])
{
    const float angle = figure::signedAngle(heading, direction, figure::kUp);
    // Straight behind the cross product vanishes; the angle is still 180.
    if (angle == 0 && dot(heading, direction) < 0)
        return 180;
    return angle;
}

float trueAirspeedKmh(const CPlane& plane)
{
    // A replica, or an aircraft without instruments, falls back to its own TAS in m/s, which is
    // converted here; the instruments' value is used as it stands.
    const Kestrin::SInstruments* instruments = plane.isNetReplica() ? nullptr : plane.getInstruments();
    return instruments ? instruments->m_fTAS : plane.getTAS() * kMsToKmhF;
}

float targetAimAngleDeg(const CPlane& own, const CPlane& target)
{
    // The direction runs from the target to the own aircraft, so 0 means the target points
    // straight at it and 180 that it points straight away.
    float nose[3], toOwn[3];
    target.getHeadingVector(nose);
    difference(target.getPosition(), own.getPosition(), toOwn);
    return angleBetweenDeg(nose, toOwn);
}

bool isTargetVisible(const CPlane& own, const CPlane& target)
{
    double direction[3];
    const double* a = own.getPosition();
    const double* b = target.getPosition();
    double l = 0;
    for (int k = 0; k < 3; ++k)
    {
        direction[k] = b[k] - a[k];
        l += direction[k] * direction[k];
    }
    l = std::sqrt(l);
    // At zero distance the direction stays a zero vector instead of being divided by zero.
    if (l > 0)
        for (double& d : direction)
            d /= l;
    return own.getHorizontalAxesPosition(direction);
}

bool readSituation(CPlaneAI* ai, int32_t targetId, SCombatSituation& s, bool needProfile)
{
    // The reset clears what an earlier call left, so a caller that reuses the struct never mixes
    // two ticks.
    s = SCombatSituation{};
    if (!ai)
        return false;
    s.own = ai->getAircraft();
    s.target = findTargetPlane(ai, targetId);
    s.profile = ai->getProfile();
    // With needProfile false the call can succeed while profile is null. Idle reads the fight that
    // way and so must not touch s.profile.
    if (!s.own || !s.target || (needProfile && !s.profile))
        return false;
    const double* a = s.own->getPosition();
    const double* b = s.target->getPosition();
    float d[3];
    difference(a, b, d);
    s.D = length3(d);
    s.dH = d[1];
    figure::horizontalDirection(a, b, s.toTarget);
    s.own->getHeadingVectorHorizontal(s.heading);
    // The bearing is taken in the horizontal plane, while A below is measured in space from the
    // real nose. A target on the own compass heading but 45 degrees above a level nose has B 0 and
    // A 45.
    s.B = bearingDeg(s.heading, s.toTarget);
    s.beta = std::fabs(s.B);
    float nose[3];
    s.own->getHeadingVector(nose);
    s.A = angleBetweenDeg(nose, d);
    s.h = static_cast<float>(s.own->getTrueAltitude());
    s.cas = ai->getCAS();
    s.skill = combatSkill(*ai);
    s.fighter = s.own->isFighter();
    return true;
}

bool isThreatenedBy(CPlaneAI* ai, const CPlane* target)
{
    CPlane* own = ai ? ai->getAircraft() : nullptr;
    const SPlaneAIProfile* p = ai ? ai->getProfile() : nullptr;
    if (!own || !target || !p)
        return false;
    const double* a = own->getPosition();
    const double* b = target->getPosition();
    float d[3];
    difference(a, b, d);
    const float D = length3(d);
    const float nearEdge = p->attackDistance / 3, farEdge = p->engageDistance / 3;
    // k is 0 up to the near edge and 1 from the far edge on. With attackDistance 900 and
    // engageDistance 1500 the edges are 300 and 500; at D 400 k is 0.5 and the cosine must exceed
    // 0.707 * 0.5 + 0.5 = 0.85, a cone of about 31 degrees. If the edges coincide or are reversed,
    // k steps from 0 to 1 at the near edge, which also avoids a division by zero.
    const float k = farEdge > nearEdge ? std::clamp((D - nearEdge) / (farEdge - nearEdge), 0.0f, 1.0f)
                                       : (D > nearEdge ? 1.0f : 0.0f);
    float nose[3];
    target->getHeadingVector(nose);
    const float toOwn[3] = {-d[0], -d[1], -d[2]};
    const float l = length3(toOwn);
    // aim is a cosine, so larger means better pointed. At zero distance it is 0, which is below
    // the lowest threshold of 0.707, and no threat is reported.
    const float aim = l > 0 ? dot(nose, toOwn) / (length3(nose) * l) : 0;
    float toTarget[3], heading[3];
    figure::horizontalDirection(a, b, toTarget);
    own->getHeadingVectorHorizontal(heading);
    const float ahead = dot(toTarget, heading);
    return aim > 0.707f * (1 - k) + k && ahead < 0 && ai->getCAS() < p->maxSpeed && D < p->attackDistance &&
           own->getHealth() > p->minStructureHealth;
}

int32_t SEvasionWeights::total() const
{
    int32_t sum = 0;
    for (int32_t w : weight)
        sum += w;
    return sum;
}

SEvasionWeights evasionWeights(const SCombatSituation& s)
{
    // The tests below are independent, so several figures can carry weight at once, and only the
    // ratio of the weights matters. For a slow enough aircraft at D 150, beta 160 and h 1500, with
    // no slip, the spiral down has 5, scissors and swing 10 each and the stall barrel 5: a total
    // of 30, so scissors come up about one time in three.
    SEvasionWeights w;
    if (!s.own || !s.target)
        return w;
    const float optimal = s.own->getTurnOptimalCAS(s.h);
    const float tOwn = trueAirspeedKmh(*s.own), tTarget = trueAirspeedKmh(*s.target);
    const float S = targetAimAngleDeg(*s.own, *s.target);
    const float D = s.D, h = s.h, beta = s.beta;
    if (h >= 2000 && D <= 500 && s.cas <= 1.25f * optimal)
        w.weight[EVASION_SPLIT] = 15;
    if (h >= 250 && D <= 300 && s.cas <= 1.25f * optimal)
        w.weight[EVASION_SPIRAL_DOWN] = 5;
    if (D <= 200 && S < 30 && tTarget > 1.2f * tOwn)
    {
        const CBot* pilot = CAirfieldDialogue::pilotOf(s.target);
        // A target flown by a player, or with no pilot found, makes the slip five times as heavy
        // as one flown by a bot.
        w.weight[EVASION_SLIP] = !pilot || pilot->isPlayerControlled() ? 5 : 1;
    }
    if (beta >= 100 && D <= 170)
        w.weight[EVASION_SCISSORS] = 10, w.weight[EVASION_SWING] = 10;
    if (beta >= 150 && h >= 1000 && D <= 200)
        w.weight[EVASION_STALL_BARREL] = 5;
    if (beta >= 90 && D >= 300 && D <= 1200 && !s.fighter)
        w.weight[EVASION_DEF_TURN] = 5;
    if (D >= 200 && beta >= 90 && h >= 3000 && tOwn > 0.9f * tTarget)
        w.weight[EVASION_DIVE] = 5;
    return w;
}

int32_t pickEvasion(const SEvasionWeights& w, int32_t randValue)
{
    // With weights 15 and 5 the total is 20: a draw of 16384 gives x of about 10 and picks index
    // 0, one of 28000 gives about 17.1 and picks index 1. A draw of 0 with a zero first weight
    // stops at the first step and returns -1 even if later weights are positive, so callers must
    // handle -1.
    const float x = static_cast<float>(randValue) * static_cast<float>(w.total()) / 32767.0f;
    int32_t running = 0;
    for (int32_t i = 0; i < EVASION_OPTIONS; ++i)
    {
        running += w.weight[i];
        // The first sum that reaches x decides; an empty one picks nothing.
        if (static_cast<float>(running) >= x)
            return running != 0 ? i : -1;
    }
    return -1;
}

// The mask has to match the 32767 that pickEvasion divides by; a larger value could put x above
// the total.
int32_t cRandom15() { return std::rand() & 0x7fff; }
} // namespace AI
