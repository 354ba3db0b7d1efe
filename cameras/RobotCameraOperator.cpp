/*
 * Keeps a camera behind and above the local player's person and moves it forward when something
 * blocks the way back. In a tick, update() checks or looks for the target, eases distance and
 * field of view towards their wanted values, builds the wanted frame from the look direction, lets
 * m_Rig follow it and measures the obstruction. The camera then goes ahead of the pivot by the
 * resulting pull-in. The axis setters change just the wanted values, so input takes effect over
 * the following ticks. The target is kept as an id and looked up again, never as a pointer.
 */
#include "cameras/RobotCameraOperator.h"

#include "cameras/RigMath.h"

#include "characters/BotBody.h"
#include "characters/BotHead.h"

#include "objects/AnimationVal.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Distance and field of view close this share of their gap a tick.
constexpr float kEasing = 0.1f;
// The look-at point lies this far ahead of the pivot (m).
constexpr double kLookAhead = 10;
// A pivot behind a surface searches this far ahead (m).
constexpr double kBehindSearch = 5;
// Segment queries see bodies of these kinds.
constexpr uint32_t kSegmentMask = 12;
// The person must have run this many ticks before the rig takes it.
constexpr int32_t kSettleTicks = 2;
// Once the held pull-in is this close to the measured one (m), easing stops and the measured one
// is used, which ends the long tail of the approach.
constexpr float kHeldPullInSlack = 0.01f;
} // namespace

CRobotCameraOperator::CRobotCameraOperator(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_ROBOTCAMERAOPERATOR)
{
}

bool CRobotCameraOperator::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    if (reader)
    {
        m_fCorrectionSmooth = reader->GetVarFloat("correctionsmooth", 0.005f);
        m_fShiftbackMax = reader->GetVarFloat("shiftbackmax", 15);
        m_fShiftbackMin = reader->GetVarFloat("shiftbackmin", 1);
        m_fFovMax = reader->GetVarFloat("camerafovmax", 160);
        m_fFovMin = reader->GetVarFloat("camerafovmin", 10);
        m_fShiftTop = reader->GetVarFloat("shifttop", 2.5f);
        m_fCameraWidth = reader->GetVarFloat("camerawidth", 0.5f);
        for (int i = 0; i < reader->GetAllBlocks(); ++i)
        {
            const CFGREADER* block = reader->GetBlock(i);
            if (!block || std::string(block->GetName()) != "costate")
                continue;
            SCameraState state;
            state.shiftback = block->GetVarFloat("shiftback", 11);
            state.fov = block->GetVarFloat("camerafov", 45);
            state.zoom = block->GetVarInt("zoom", 0) != 0;
            state.far = block->GetVarInt("far", 0) != 0;
            state.isDefault = block->GetVarInt("default", 0) != 0;
            // With no flagged block the index stays 0, the first state; with several, the last
            // flagged one wins.
            if (state.isDefault)
                m_iDefaultState = static_cast<int32_t>(m_States.size());
            m_States.push_back(state);
        }
    }
    // The limits are in degrees up to here, whether read or left at their defaults, so the
    // conversion stands outside the reader test. 160 becomes about 2.79.
    m_fFovMax *= Math::kRadiansPerDegreeF;
    m_fFovMin *= Math::kRadiansPerDegreeF;
    // Current and wanted values start equal, so nothing eases after loading. Without states the
    // rig starts at the near and narrow ends of its ranges.
    if (m_States.empty())
    {
        m_fFov = m_fTargetFov = m_fFovMin;
        m_fShiftback = m_fTargetShiftback = m_fShiftbackMin;
    }
    else
    {
        const SCameraState& state = m_States[static_cast<size_t>(m_iDefaultState)];
        m_fShiftback = m_fTargetShiftback = state.shiftback;
        m_fFov = m_fTargetFov = state.fov * Math::kRadiansPerDegreeF;
    }
    return true;
}

// Reports the wanted value, not the eased one, so input that reads the axis back does not see the
// easing lag.
float CRobotCameraOperator::getFovAxisValue() const
{
    return axisOfRange(m_fTargetFov, m_fFovMin, m_fFovMax);
}

float CRobotCameraOperator::getShiftbackAxisValue() const
{
    return axisOfRange(m_fTargetShiftback, m_fShiftbackMin, m_fShiftbackMax);
}

void CRobotCameraOperator::setFovFromAxis(float value)
{
    m_fTargetFov = rangeOfAxis(value, m_fFovMin, m_fFovMax);
}

// The near end of this range is replaced in acquireTarget(), so one axis value can mean another
// distance once a person has been taken.
void CRobotCameraOperator::setShiftbackFromAxis(float value)
{
    m_fTargetShiftback = rangeOfAxis(value, m_fShiftbackMin, m_fShiftbackMax);
}

// Looks the id up anew, so a body that is gone, has no aiming head or is no longer under the
// player's input gives null.
CBotBody* CRobotCameraOperator::validTarget() const
{
    ISimulationHost* host = getOwner();
    auto* bot = host && m_iTargetId != -1 ? dynamic_cast<CBotBody*>(host->getObjectByGID(m_iTargetId)) : nullptr;
    if (!bot || !dynamic_cast<const CBotAimingHead*>(bot->getHead()) || !(bot->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT))
        return nullptr;
    return bot;
}

// Goes from the player's head to the body that carries it. If a condition fails the id stays -1,
// and update() tries again next tick.
void CRobotCameraOperator::acquireTarget()
{
    ISimulationHost* host = getOwner();
    auto* head = host ? dynamic_cast<CBotAimingHead*>(host->findPlayerPerson()) : nullptr;
    auto* bot = head ? dynamic_cast<CBotBody*>(head->getParent()) : nullptr;
    if (!bot || !(bot->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) || bot->getTickCount() < kSettleTicks)
        return;
    m_iTargetId = bot->getGID();
    m_iState = kTracking;
    // The nearest distance clears whatever carries the person: a radius of 4 gives a minimum of 5.
    m_fShiftbackMin = topCarrier(*bot).getRadius(false) + 1;
    const float* look = bot->getLookDirection();
    for (int i = 0; i < 3; ++i)
        m_Look[i] = m_PrevLook[i] = look[i];
    // The frame is rebuilt before the snap, so the rig does not snap with an earlier person's
    // frame still in place.
    buildTargetFrame(*bot);
    m_Rig.snap();
}

// Up is the vertical with its part along the look removed, so the frame has no roll. A look of
// (0.6, 0.8, 0) gives up (-0.8, 0.6, 0) and side (0, 0, 1).
void CRobotCameraOperator::buildTargetFrame(const CBotBody& bot)
{
    const double dx = m_Look[0], dy = m_Look[1], dz = m_Look[2];
    double up[3] = {-dy * dx, dx * dx + dz * dz, -dy * dz};
    normaliseIfLong(up);
    const double flat = std::sqrt(dx * dx + dz * dz);
    double side[3] = {-dz, 0, dx};
    // A look straight up or down has no flat part; the test avoids dividing by zero.
    if (flat > 0)
        for (double& v : side)
            v /= flat;
    setFrameRows(m_Rig.target, m_Look, up, side);
    const double* p = bot.getBotPosition();
    // With a level look along x, a shift back of 11 and a top shift of 2.5, the reference lies at
    // (-11, 2.5, 0) from the person.
    for (int i = 0; i < 3; ++i)
        m_Rig.pivotReference[i] = p[i] + m_fShiftTop * up[i] - m_fShiftback * m_Look[i];
}

// Measures how far ahead of the pivot the camera must move to get past an obstruction. It needs
// the frame and pivot that follow() has just set, and leaves m_fPullIn at 0 when nothing is hit.
void CRobotCameraOperator::pullInTest(const CBotBody& bot)
{
    m_fPullIn = 0;
    const double* forward = m_Rig.frame;
    const double* up = m_Rig.frame + 3;
    const double* side = m_Rig.frame + 6;
    for (int i = 0; i < 3; ++i)
        m_LookAt[i] = m_Rig.pivot[i] + kLookAhead * forward[i];
    const double* m = bot.getWorldTransform();
    const double botUp[3] = {m[4], m[5], m[6]};
    double n[3], v[3];
    Math::cross(forward, botUp, n);
    normaliseIfLong(n);
    // v is square to the body's up axis and lies in the plane of view and up, so the plane below
    // stands upright through the person, facing along the view.
    Math::cross(n, botUp, v);
    normaliseIfLong(v);
    double crossing[3];
    if (!lineCrossPlane(v, bot.getBotPosition(), m_Rig.pivot, m_LookAt, crossing))
        std::copy(m_Rig.pivot, m_Rig.pivot + 3, crossing);
    // The probes end beside and below the pivot, so the camera's width counts and not just its
    // centre line.
    const double w = m_fCameraWidth;
    const double offsets[3][3] = {{w * side[0], w * side[1], w * side[2]},
                                  {-w * side[0], -w * side[1], -w * side[2]},
                                  {-w * up[0], -w * up[1], -w * up[2]}};
    ISimulationHost* host = getOwner();
    if (!host)
        return;
    const int32_t ignored = bot.getParent() ? bot.getParent()->getGID() : -1;
    // The hit nearest the look-at point among the probes.
    struct SHit
    {
        bool found = false;
        double point[3] = {0, 0, 0};
        float normal[3] = {0, 1, 0};
        int offset = 0;
        double distance = 0;
    };
    auto nearest = [&](bool ahead) {
        SHit best;
        for (int k = 0; k < 3; ++k)
        {
            double to[3];
            for (int i = 0; i < 3; ++i)
                to[i] = ahead ? crossing[i] + kBehindSearch * forward[i] : m_Rig.pivot[i] + offsets[k][i];
            SHit hit;
            if (!host->findObjectOnSegment(crossing, to, hit.point, hit.normal, kSegmentMask, ignored))
                continue;
            hit.distance = distanceOf(hit.point, m_LookAt);
            // The strict comparison keeps the earlier probe on a tie.
            if (!best.found || hit.distance < best.distance)
            {
                best = hit;
                best.found = true;
                best.offset = k;
            }
        }
        return best;
    };
    SHit hit = nearest(false);
    if (!hit.found)
        return;
    const double* o = offsets[hit.offset];
    // Positive when the surface faces the crossing point, so that the probe met its front. Zero or
    // less means it faces away, and the search turns ahead along the view.
    double a = 0;
    for (int i = 0; i < 3; ++i)
        a += hit.normal[i] * (crossing[i] - (m_Rig.pivot[i] + o[i]));
    if (a <= 0)
    {
        hit = nearest(true);
        if (!hit.found)
            return;
        o = offsets[hit.offset];
    }
    double gap[3];
    for (int i = 0; i < 3; ++i)
        gap[i] = crossing[i] + o[i] - hit.point[i];
    const double s = std::sqrt(gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2]);
    // A positive a steps back from the crossing towards the pivot, a negative one steps ahead, and
    // zero stays at the crossing. With the crossing at x 0, the pivot at -11 and a side probe
    // hitting a wall at -4, s is about 4.01 and the pull-in about 6.99.
    const double sign = -a > 0 ? 1.0 : (-a < 0 ? -1.0 : 0.0);
    double target[3];
    for (int i = 0; i < 3; ++i)
        target[i] = crossing[i] + sign * s * forward[i];
    m_fPullIn = static_cast<float>(distanceOf(m_Rig.pivot, target));
    // The held value rises at once with a larger pull-in; lowering it is left to update().
    m_fHeldPullIn = std::max(m_fHeldPullIn, m_fPullIn);
}

void CRobotCameraOperator::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    // Saved before the target can change, so isTargetChanged() holds just for the tick that took a
    // new person.
    m_iLastTargetId = m_iTargetId;
    if (m_iTargetId != -1 && !validTarget())
    {
        m_iTargetId = -1;
        m_iState = kNoTarget;
    }
    if (m_iTargetId == -1)
        acquireTarget();
    // Runs without a target too. From 11 towards 15 the distance goes to 11.4, then 11.76.
    m_fShiftback += (m_fTargetShiftback - m_fShiftback) * kEasing;
    m_fFov += (m_fTargetFov - m_fFov) * kEasing;
    const CBotBody* bot = validTarget();
    // Without a target the rig keeps its last camera position.
    if (!bot)
        return;
    std::copy(m_Look, m_Look + 3, m_PrevLook);
    const float* look = bot->getLookDirection();
    for (int i = 0; i < 3; ++i)
        m_Look[i] = look[i];
    buildTargetFrame(*bot);
    m_Rig.follow();
    pullInTest(*bot);
    // An obstacle pulls the camera in at once; it eases back out.
    float distance = m_fPullIn;
    // With nothing in the way and 7 m held, a factor of 0.005 gives 6.965 on this tick.
    if (m_fHeldPullIn - m_fPullIn > kHeldPullInSlack)
    {
        m_fHeldPullIn += (m_fPullIn - m_fHeldPullIn) * m_fCorrectionSmooth;
        distance = m_fHeldPullIn;
    }
    for (int i = 0; i < 3; ++i)
        m_Rig.cameraPosition[i] = m_Rig.pivot[i] + distance * m_Rig.frame[i];
}

void CRobotCameraOperator::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    addAnimationVal(list, 10, 0, 0);
    addAnimationVal(list, 11, 0, 0);
}

void CRobotCameraOperator::fillRootRenderState(SBodyRenderRecord& record)
{
    m_Rig.fillState(record);
}
} // namespace SimulationSystem
