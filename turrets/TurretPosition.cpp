/*
 * Runs one crew position: it reads the position's settings, moves its joints and derives the aim
 * frame, the seat value and the crew member's anchor from them. Rate commands gathered during a
 * step are consumed by updateJoints, which moves the joints, remakes the chain of frames, and then
 * updates the seat and the remembered user direction. The chain starts at the base frame and ends
 * in the aim frame, so the base frame must be current before that call. Anchor and aim queries
 * read the frames that the last pass left behind.
 */
#include "turrets/TurretPosition.h"

#include "turrets/Turret.h"
#include "turrets/TurretController.h"
#include "turrets/TurretMath.h"

#include "characters/BotBody.h"

#include "objects/MathHelpers.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// An active seat waits while a joint is this far (rad) from its default.
constexpr double kSeatJointTolerance = 0.034906586011250816;

} // namespace

// Appends to the joint and animation lists without clearing them, so it is meant to run once for a
// position. m_pOwner must be set before, since the joints copy it and the first one depends on it.
void STurretPosition::read(const CFGREADER* block)
{
    for (int i = 0; i < block->GetAllBlocks(); ++i)
    {
        const CFGREADER* sub = block->GetBlock(i);
        if (strcasecmp(sub->GetName(), "Joint") != 0)
            continue;
        m_Joints.emplace_back();
        STurretJoint& joint = m_Joints.back();
        joint.m_pOwner = m_pOwner;
        // The first sub-block's joint carries the turret's own local
        // rotation when the turret takes it from its carrier.
        joint.read(sub, !(m_pOwner && m_pOwner->isLocalPosRot() && i == 0));
        // One rate command for each joint: updateJoints indexes both lists with the same number.
        m_RateCommands.push_back(0);
    }
    m_bHmdSingleEye = block->GetVarBoolean("HMDSingleEye", false);
    m_iFireLightArg = block->GetVarInt("FireLightArg", 0);
    m_iSeatArg = block->GetVarInt("SeatArg", -1);
    m_fSeatUpTime = block->GetVarFloat("SeatUpTime", 1.0f);
    m_fSeatDownTime = block->GetVarFloat("SeatDownTime", 2.0f);
    m_iPosMoveArg = block->GetVarInt("PosMoveArg", -1);
    m_fPosMoveValue = 0;
    m_bLockTurretCamera = block->GetVarBoolean("LockTurretCamera", false);
    m_bLockVisorCamera = block->GetVarBoolean("LockVisorCamera", false);
    // The reads of several values leave the member as it was when the key is missing or too short.
    readFloatValues(block, "CamDisplacement", m_CamDisplacement, 3);
    readDoubleValues(block, "position", m_Position, 3);
    readDoubleValues(block, "defaultDirection", m_DefaultDirection, 3);
    normalize3d(m_DefaultDirection);
    for (int i = 0; i < block->GetAllBlocks(); ++i)
    {
        const CFGREADER* sub = block->GetBlock(i);
        if (strcasecmp(sub->GetName(), "GunAnimation") != 0)
            continue;
        SGunAnimation animation;
        // -1 stands for an argument that the block does not give.
        animation.m_iFireArg = static_cast<int16_t>(sub->GetVarInt("FireArg", -1));
        animation.m_iCockingArg = static_cast<int16_t>(sub->GetVarInt("CockingArg", -1));
        m_GunAnimations.push_back(animation);
    }
    // Both powers become exponents in getBotAnchor, and the clamp bounds how steep the blend can
    // get.
    m_fTransitionStandPower = std::clamp(block->GetVarFloat("TransitionStandPower", 1.0f), -30.0f, 30.0f);
    m_fTransitionDeadPower = std::clamp(block->GetVarFloat("TransitionDeadPower", 1.0f), -30.0f, 30.0f);
    readDoubleValues(block, "relativeBotStand", m_BotStand, 3);
    readDoubleValues(block, "relativeBotSit", m_BotSit, 3);
    readDoubleValues(block, "relativeBotDead", m_BotDead, 3);
    // The file gives degrees. They are converted only after a successful read, so values already
    // in the member are not scaled.
    if (readFloatValues(block, "AimSector", m_AimSector, 4))
        for (float& angle : m_AimSector)
            angle *= Math::kRadiansPerDegreeF;
    readDoubleValues(block, "SightPosition", m_SightPosition, 3);
    m_iBotAttachJoint = block->GetVarInt("BotAttachJointId", -1);
    m_iBotFirstAnimJoint = block->GetVarInt("BotFirstAnimJointId", -1);
    m_iBotSecondAnimJoint = block->GetVarInt("BotSecondAnimJointId", -1);
    m_bDefaultPos = block->GetVarBoolean("defaultturretpos", false);
    m_bIdlePos = block->GetVarBoolean("idlepos", false);
    m_fReloadDelay = block->GetVarFloat("ReloadDelay", 0.3f);
    m_iBotSwitchArg = block->GetVarInt("BotSwitchArg", 21000);
    m_iBotRotationArg = block->GetVarInt("BotRotationArg", 22001);
    m_iBotDisplArgX = block->GetVarInt("BotDisplAnimArgX", 22006);
    m_iBotDisplArgY = block->GetVarInt("BotDisplAnimArgY", 22007);
    m_iBotDisplArgZ = block->GetVarInt("BotDisplAnimArgZ", 22005);
    m_iBotFirstAnimArg = block->GetVarInt("BotFirstAnimArg", 22002);
    m_iBotSecondAnimArg = block->GetVarInt("BotSecondAnimArg", 22003);
    m_iBotHeadVertArg = block->GetVarInt("BotHeadVertAnimArg", 22011);
    m_iBotHeadHorizArg = block->GetVarInt("BotHeadHorizAnimArg", 22010);
    m_fBotMaxFirstAngle = block->GetVarFloat("BotMaxFirstAngle", 45) * Math::kRadiansPerDegreeF;
    m_fBotMinFirstAngle = block->GetVarFloat("BotMinFirstAngle", -45) * Math::kRadiansPerDegreeF;
    m_fBotMaxSecondAngle = block->GetVarFloat("BotMaxSecondAngle", 25) * Math::kRadiansPerDegreeF;
    m_fBotMinSecondAngle = block->GetVarFloat("BotMinSecondAngle", -25) * Math::kRadiansPerDegreeF;
    m_iBotRotationArgZ = block->GetVarInt("BotRotationArgZ", 22012);
    // The factor is 1/360, so -180 to 180 maps to 0 to 1: 0 gives 0.5 and 90 gives 0.75.
    m_fBotRotationValueZ = block->GetVarFloat("BotRotaionValueZ", 0) * 0.0027777778f + 0.5f;
    m_fFirstToSecondInterp = block->GetVarFloat("FirstToSecondInterp", 1.0f);
    m_bKeepUserDirection = block->GetVarBoolean("KeepUserDirection", false);
    m_iBotAnimatorIndex = block->GetVarInt("BotAnimatorIndex", 0);
}

// Finds the position by its address in the owner's list; -1 without an owner or when it is not
// listed.
int32_t STurretPosition::getIndex() const
{
    for (int32_t i = 0; m_pOwner && i < m_pOwner->getPositionCount(); ++i)
        if (m_pOwner->getPosition(i) == this)
            return i;
    return -1;
}

// Null for an index out of range, which includes the -1 that read stores for a joint id not given.
STurretJoint* STurretPosition::getJoint(int32_t i)
{
    return i >= 0 && i < static_cast<int32_t>(m_Joints.size()) ? &m_Joints[static_cast<size_t>(i)] : nullptr;
}

const STurretJoint* STurretPosition::getJoint(int32_t i) const
{
    return i >= 0 && i < static_cast<int32_t>(m_Joints.size()) ? &m_Joints[static_cast<size_t>(i)] : nullptr;
}

void STurretPosition::getAimFrame(double out[16]) const
{
    std::copy(m_AimFrame, m_AimFrame + 16, out);
}

void STurretPosition::getBaseFrame(double out[16]) const
{
    std::copy(m_BaseFrame, m_BaseFrame + 16, out);
}

// The user direction counts only while both flags are set; updateJoints raises and drops the
// active one. The pointer leads into this object, so its contents can change with the next step.
const double* STurretPosition::getSightDirection(bool* isExplicit) const
{
    const bool user = m_bKeepUserDirection && m_bUserDirectionActive;
    if (isExplicit)
        *isExplicit = user;
    return user ? m_UserDirection : m_DefaultDirection;
}

bool STurretPosition::isNearDefault(double tolerance) const
{
    // Positions are fractions of the sector, so the difference is scaled by the span to get
    // radians: a span of 2 with 0.6 against a default of 0.5 is 0.2 rad off. A position without
    // joints is near its default.
    for (const STurretJoint& joint : m_Joints)
        if (std::fabs(joint.getSpan() * (joint.m_dDefaultPosition - joint.m_dPosition)) > tolerance)
            return false;
    return true;
}

// Picks a direction of travel for the seat from the crew change and the seated progress, then
// moves the seat value one step. A positive rate folds the seat down and a negative one raises it.
// The rate is kept between calls, so a travel once begun goes on until the clamp stops it.
void STurretPosition::updateSeat(float dt)
{
    if (m_iSeatArg == -1 || !m_pOwner)
        return;
    CTurret& turret = *m_pOwner;
    const float c = turret.getSeatedProgress();
    const int32_t self = getIndex();
    const int32_t current = turret.getCurrentPositionIndex();
    const bool change = turret.isChangePending();
    const STurretPosition* target = change ? turret.getChangeTarget() : nullptr;
    bool leaving = change && self == current;
    bool arriving = change && target == this;
    // Both positions use the same seat, so leaving one for the other must not fold it: the change
    // is treated as an arrival.
    if (leaving && target && target->m_iSeatArg == m_iSeatArg)
    {
        leaving = false;
        arriving = true;
    }
    bool active = false;
    // On a return to idle or default, only a position marked for it in the configuration stays
    // active. Otherwise the current one is active while no other position is pending.
    if (self == current)
    {
        if (turret.isReturningToIdle())
            active = m_bIdlePos;
        else if (turret.isReturningToDefault())
            active = m_bDefaultPos;
        else
            active = turret.getPendingPosition() == -1;
    }
    const STurretPosition* currentPosition = turret.getCurrentPosition();
    // The counterpart of the shared seat case above: the old and the new position both count as
    // active and follow the same rules for the one argument they share.
    if (arriving && currentPosition && currentPosition->m_iSeatArg == m_iSeatArg)
        active = true;

    bool sitRequested = false;
    if (const CBot* bot = turret.getCrewMember())
        if (const auto* controller = turretControllerOf(bot->getActiveController()))
            sitRequested = controller->isSitRequested() && !controller->isEjectRequested();

    // A change sets the rate here only when the seated progress is practically 0.
    if (leaving && c < 0.0001f)
        m_fSeatRate = 1 / m_fSeatDownTime;
    else if (arriving && c < 0.0001f)
        m_fSeatRate = -1 / m_fSeatUpTime;
    else if (active)
    {
        // While the progress moves, the seat follows it: falling progress raises the seat and
        // rising progress folds it down. When it rests, a sit request folds the seat, and without
        // one the last rate stays.
        if (std::fabs(c - m_fLastSeatedProgress) > 0.0001f)
            m_fSeatRate = c < m_fLastSeatedProgress ? -1 / m_fSeatUpTime : 1 / m_fSeatDownTime;
        else if (sitRequested)
            m_fSeatRate = 1 / m_fSeatDownTime;
        m_fLastSeatedProgress = c;
    }
    else
        m_fSeatRate = 1 / m_fSeatDownTime;

    // The seat folds down only once the guns are back at their rest.
    if (active && m_fSeatRate > 0)
        for (const STurretJoint& joint : m_Joints)
            if (std::fabs(joint.getSpan() * joint.m_dPosition - joint.getSpan() * joint.m_dDefaultPosition) >
                kSeatJointTolerance)
                return;
    // With a down time of 2 s the rate is 0.5, so a step of 0.02 s adds 0.01. The early return
    // above leaves the value where it is while a joint is still off its default.
    m_fSeatValue = std::clamp(m_fSeatValue + m_fSeatRate * dt, 0.0f, 1.0f);
}

// Blends the sitting, standing and dead points in the attach joint's own frame, then carries the
// result into the world. It needs the joint's world frame from updateChain, and on false neither
// output is written.
bool STurretPosition::getBotAnchor(double point[3], double direction[3]) const
{
    const STurretJoint* joint = getJoint(m_iBotAttachJoint);
    if (m_Joints.empty() || !joint || !m_pOwner)
        return false;
    // Seated progress 1 gives the sitting point and 0 the standing one. At 0.25 the weight is 0.75
    // with power 1, and 0.5625 with power 2.
    const double f = std::pow(1.0 - m_pOwner->getSeatedProgress(), static_cast<double>(m_fTransitionStandPower));
    const double g = std::pow(static_cast<double>(m_pOwner->getDeathProgress()), static_cast<double>(m_fTransitionDeadPower));
    double p[3];
    for (int i = 0; i < 3; ++i)
    {
        p[i] = m_BotSit[i] + (m_BotStand[i] - m_BotSit[i]) * f;
        // Applied to the blended point, so death pulls the body from whatever pose it was in, and
        // full death progress gives exactly the dead point.
        p[i] += (m_BotDead[i] - p[i]) * g;
    }
    transform3d(point, p, joint->m_World, 1.0);
    // The first row of the frame is its x axis.
    for (int i = 0; i < 3; ++i)
        direction[i] = joint->m_World[i];
    return true;
}

void STurretPosition::collectArgs(TTurretArgMap& map) const
{
    for (const STurretJoint& joint : m_Joints)
        joint.collectArgs(map);
    // Written after the joints, so an entry under the same argument number replaces theirs. An
    // argument of -1 publishes nothing.
    if (m_iPosMoveArg != -1)
        map[m_iPosMoveArg] = SAnimationVal{m_iPosMoveArg, m_fPosMoveValue, 0, 0x82, 0, 0};
    if (m_iSeatArg != -1)
        map[m_iSeatArg] = SAnimationVal{m_iSeatArg, m_fSeatValue, 0, 0, 0, 0};
}

// Multiplies the joints' frames along the chain, and skips the work when no input has changed.
// Code that alters a local frame or kept rotation without raising m_uFrameWrites would leave the
// old chain in place.
void STurretPosition::updateChain()
{
    // The inputs: the base frame bit for bit, and the joints' frames by the
    // count of their writes (a joint's rotation and local frame change only
    // through setPosition).
    constexpr size_t kFrame = 16;
    // The joint count is compared too, so that a joint added or removed forces a new chain. The
    // bitwise test may remake the chain needlessly, for example for 0 against -0, but it never
    // overlooks a changed base.
    bool held = m_bChainMade && m_uChainJoints == m_Joints.size() &&
                std::memcmp(m_ChainBase, m_BaseFrame, kFrame * sizeof(double)) == 0;
    for (size_t j = 0; held && j < m_Joints.size(); ++j)
        held = m_Joints[j].m_uChainWrites == m_Joints[j].m_uFrameWrites;
    if (held)
        return;
    std::copy(m_BaseFrame, m_BaseFrame + kFrame, m_ChainBase);
    m_uChainJoints = m_Joints.size();
    m_bChainMade = 1;
    for (STurretJoint& joint : m_Joints)
        joint.m_uChainWrites = joint.m_uFrameWrites;

    double start[16];
    identity4d(start);
    if (!m_Joints.empty())
    {
        // Rows and columns are swapped: the transpose of a pure rotation is its inverse, so the
        // chain begins by undoing the rotation that the first joint keeps apart.
        const double* r = m_Joints.front().m_RotationStore;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                start[row * 4 + col] = r[col * 4 + row];
    }
    multiply4d(m_AimFrame, start, m_BaseFrame);
    for (STurretJoint& joint : m_Joints)
    {
        // Points are row vectors, so the joint's own transform applies first and the chain before
        // it second. The aim frame carries the product on to the next joint and ends as the last
        // joint's world frame; without joints it equals the base frame.
        multiply4d(joint.m_World, joint.m_Local, m_AimFrame);
        std::copy(joint.m_World, joint.m_World + 16, m_AimFrame);
    }
}

void STurretPosition::updateJoints(float dt)
{
    for (size_t j = 0; j < m_Joints.size(); ++j)
    {
        STurretJoint& joint = m_Joints[j];
        // A command is a share of the drive speed, at most full speed either way.
        const double c = std::clamp(m_RateCommands[j], -1.0, 1.0);
        joint.m_dAngularVelocity = 0;
        const double b = dt * c;
        // An idle joint skips setPosition, so its write count stays and updateChain can keep the
        // old frames. Its velocity has already been reset to 0.
        if (b == 0)
            continue;
        const double s = m_pOwner ? m_pOwner->getJointDriveSpeed(joint) : 0.0;
        const double span = joint.getSpan();
        // The angle moved is divided by the span to get a fraction: 0.5 rad/s for 0.02 s at full
        // command over a span of 2 rad adds 0.005. An empty sector does not move, which also
        // avoids a division by zero.
        double next = joint.m_dPosition + (joint.m_dSectorMax > joint.m_dSectorMin ? s * b / span : 0.0);
        // A cycled joint passes from one end of the sector to the other, so 1.01 becomes 0.01;
        // other joints stop at the ends through the clamp below.
        if (joint.m_bCycled)
        {
            if (next > 1)
                next -= 1;
            else if (next < 0)
                next += 1;
        }
        joint.m_dAngularVelocity = b * 50 * s;
        joint.m_dPosition = std::clamp(next, 0.0, 1.0);
        joint.setPosition(joint.m_dPosition);
    }

    // Called even if no joint moved, because the base frame may have.
    updateChain();
    // Commands last one step: a joint keeps turning only if its command is given again before the
    // next call.
    std::fill(m_RateCommands.begin(), m_RateCommands.end(), 0.0);
    updateSeat(dt);

    if (!m_bKeepUserDirection || !m_pOwner)
        return;
    const auto* body = botBodyOf(m_pOwner->getCrewMember());
    if (!body)
        return;
    // While a player has control the default direction is in force, and the flag notes that his
    // last aim is to be taken once he leaves.
    if (body->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT)
    {
        m_bUserDirectionActive = 0;
        m_bRememberUserDirection = 1;
        return;
    }
    if (!m_bRememberUserDirection)
        return;
    if (body->isAiming())
    {
        // The last aim of the player who left, in the carrier's frame.
        double inverse[16];
        const CPhysicsBody* parent = m_pOwner->getParent();
        if (parent)
            inverse4d(inverse, parent->getWorldTransform());
        else
            identity4d(inverse);
        // The aim frame's first three numbers are its x axis, taken as a direction by w = 0. Kept
        // in the carrier's frame, it turns along with the carrier.
        transform3d(m_UserDirection, m_AimFrame, inverse, 0.0);
        normalize3d(m_UserDirection);
        m_bUserDirectionActive = 1;
    }
    else
        m_bUserDirectionActive = 0;
    // Cleared in both cases, so the aim is taken once for each time a player leaves.
    m_bRememberUserDirection = 0;
}

// Tests the direction from the base frame to a world point against a yaw range (entries 0 and 1)
// and a pitch range (entries 2 and 3), in radians. Four angles near 0 mean no limit.
bool STurretPosition::isInAimSector(const double worldPoint[3]) const
{
    const double length = std::sqrt(m_AimSector[0] * m_AimSector[0] + m_AimSector[1] * m_AimSector[1] +
                                    m_AimSector[2] * m_AimSector[2] + m_AimSector[3] * m_AimSector[3]);
    if (length < 0.001)
        return true;
    double inverse[16];
    inverse4d(inverse, m_BaseFrame);
    double p[3];
    transform3d(p, worldPoint, inverse, 1.0);
    const double x[3] = {1, 0, 0};
    double h[3] = {p[0], 0, p[2]};
    // The length must be taken before h is normalized, since the pitch below needs the true
    // horizontal distance.
    const double horizontal = length3d(h);
    normalize3d(h);
    const double down[3] = {0, -1, 0};
    // Measuring from the sector's start and wrapping lets a range cross 0. For -30 to 30 degrees
    // the width is 60: an angle of -10 becomes 20 and is inside, while -40 becomes 350 and is
    // outside.
    const double yaw = wrapTurn(signedAngleAroundAxisd(x, h, down) - m_AimSector[0]);
    // Horizontal distance and height form a plane of their own, so pitch does not depend on yaw:
    // the point (3, 5, 4) gives (5, 5), 45 degrees from the horizontal.
    double v[3] = {horizontal, p[1], 0};
    normalize3d(v);
    const double z[3] = {0, 0, 1};
    const double pitch = wrapTurn(signedAngleAroundAxisd(x, v, z) - m_AimSector[2]);
    if (!(yaw < wrapTurn(static_cast<double>(m_AimSector[1]) - m_AimSector[0])))
        return false;
    return pitch < wrapTurn(static_cast<double>(m_AimSector[3]) - m_AimSector[2]);
}
} // namespace SimulationSystem
