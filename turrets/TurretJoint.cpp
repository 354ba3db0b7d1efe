/*
 * Turns a joint's place in its sector, a fraction from 0 to 1, into a local frame and animation
 * arguments. read() loads the configuration and must finish the sector limits before it calls
 * setPosition(), which interpolates between them. setPosition() does not store its argument, while
 * collectArgs() reads m_dPosition, so whoever moves the joint has to keep the two in step.
 * isHandDriven() decides which of the two control arguments shows the movement.
 */
#include "turrets/TurretJoint.h"

#include "turrets/Turret.h"
#include "turrets/TurretIds.h"
#include "turrets/TurretMath.h"

#include "objects/MathHelpers.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr double kJointDegToRad = 0.017453293005625408;
// 2 pi rounded through a float: what a wrapped sector minimum loses.
constexpr double kJointTurn = 6.2831854820251465;

// 0.5 means at rest, and full speed gives 1 one way and 0 the other: -0.1 at a speed of 0.4 gives
// 0.375. Speeds up to 0.01 count as rest, which also avoids a division by zero.
float rateArg(double angularVelocity, double speed)
{
    if (speed <= 0.01)
        return 0.5f;
    return std::clamp(static_cast<float>(0.5 + 0.5 * angularVelocity / speed), 0.0f, 1.0f);
}
} // namespace

void STurretJoint::read(const CFGREADER* block, bool animates)
{
    const float sectorMin = block->GetVarFloat("SectorAngleMin", 0);
    const float sectorMax = block->GetVarFloat("SectorAngleMax", 0);
    m_dSectorMin = sectorMin * kJointDegToRad;
    m_dSectorMax = sectorMax * kJointDegToRad;
    // Unlike the sector above, these limits are not converted to radians; without their own
    // entries they take the sector's configured values.
    m_dSightSectorMin = block->GetVarFloat("SightSectorAngleMin", sectorMin);
    m_dSightSectorMax = block->GetVarFloat("SightSectorAngleMax", sectorMax);
    m_dPosition = std::clamp(block->GetVarFloat("DefaultPos", 0.5f), 0.0f, 1.0f);
    const float speed = block->GetVarFloat("AngularSpeed", 0);
    m_dAngularSpeed = speed * kJointDegToRad;
    m_dManualAngularSpeed = block->GetVarFloat("ManualAngularSpeed", speed) * kJointDegToRad;
    m_dMaxInclineAngle = block->GetVarFloat("MaxInclineAngle", 0) * kJointDegToRad;
    m_dPrecisionAngle = block->GetVarFloat("PrecisionAngle", 0) * kJointDegToRad;
    m_iAnimationArg = block->GetVarInt("AnimationArgNum", 0);
    m_iAnimationComArg = block->GetVarInt("AnimationArgComNum", 0);
    m_iControlArg = block->GetVarInt("ControlAnimationArgNum", 0);
    m_iManualControlArg = block->GetVarInt("ManualControlAnimationArgNum", 0);
    m_fAnimationArgMin = block->GetVarFloat("AnimationArgMin", 0);
    m_fAnimationArgMax = block->GetVarFloat("AnimationArgMax", 0);
    m_bCycled = block->GetVarBoolean("IsCycled", false);
    m_bAnimates = animates;
    const CFGVARIABLE* step = block->GetVar("AimingStep", 0);
    m_bHasAimingStep = step != nullptr;
    m_bNetworkSend = block->GetVarBoolean("NetworkSend", true);
    if (step)
    {
        // A step that is present but not a number counts as 5; without the entry only the flag is
        // cleared.
        const bool number = step->AllVals > 0 && (step->apVal[0]->Type == CFGVAL_INT || step->apVal[0]->Type == CFGVAL_FLOAT);
        m_dAimingStep = number ? step->apVal[0]->F : 5.0;
    }
    readDoubleValues(block, "Point", m_Point, 3);
    m_Point[3] = 1;
    readDoubleValues(block, "Axis", m_Axis, 3);
    normalize3d(m_Axis);
    m_iSoundNumber = block->GetVarInt("SoundNumber", 1);
    m_iNextLinkedId = block->GetVarInt("NextLinkedId", -1);
    m_iPrevLinkedId = block->GetVarInt("PrevLinkedId", -1);
    m_bAligned = 0;
    m_bDependFromPrevious = block->GetVarBoolean("DependFromPrevious", false);
    m_bHaveManualControl = block->GetVarBoolean("HaveManualControl", true);
    m_bHaveElectroControl = block->GetVarBoolean("HaveElectroControl", false);
    m_bHaveHydraulicControl = block->GetVarBoolean("HaveHydraulicControl", false);
    m_bHaveSelfPowered = block->GetVarBoolean("HaveSelfPowered", false);
    m_bGunMovement = block->GetVarBoolean("GunMovement", false);
    m_bNoMoveFar = block->GetVarBoolean("NoMoveFar", false);
    // A sector across the half turn has its minimum above its maximum. From 170 to -170 degrees
    // the minimum becomes -190, leaving a sweep of 20 degrees in the right direction.
    if (m_dSectorMin > m_dSectorMax)
        m_dSectorMin -= kJointTurn;
    m_dDefaultPosition = m_dPosition;
    setPosition(m_dPosition);
}

void STurretJoint::setPosition(double v)
{
    ++m_uFrameWrites;
    double rotation[16];
    // Linear across the sector: from -30 to 90 degrees, a v of 0.25 gives 0 degrees.
    axisAngleToMatrix4d(rotation, m_Axis, m_dSectorMin + (m_dSectorMax - m_dSectorMin) * v);
    // Exactly one of the two matrices takes the rotation and the other becomes identity, so a
    // joint that does not animate keeps its turn out of the local frame.
    if (m_bAnimates)
    {
        std::copy(rotation, rotation + 16, m_Local);
        identity4d(m_RotationStore);
    }
    else
    {
        std::copy(rotation, rotation + 16, m_RotationStore);
        identity4d(m_Local);
    }
    double origin[3];
    // Worked out in a separate array because m_Local is an input here and has its last row changed
    // just below.
    transform3d(origin, m_Point, m_Local, 1.0);
    m_Local[12] = origin[0];
    m_Local[13] = origin[1];
    m_Local[14] = origin[2];
}

void STurretJoint::collectArgs(TTurretArgMap& map) const
{
    const float v = m_fAnimationArgMin + (m_fAnimationArgMax - m_fAnimationArgMin) * static_cast<float>(m_dPosition);
    const uint16_t c = m_bCycled ? ANIMVAL_CYCLIC : ANIMVAL_LINEAR;
    auto put = [&map](int32_t id, float value, uint16_t flags) { map[id] = SAnimationVal{id, value, 0, flags, 0, 0}; };
    if (m_iAnimationArg != 0)
        put(m_iAnimationArg, v, static_cast<uint16_t>((m_bNetworkSend ? 10 : 8) | c));
    if (m_iAnimationComArg != 0)
        put(m_iAnimationComArg, m_pOwner && m_pOwner->isDirectControlActive() ? 0.5f : v, c);
    // The argument of the drive not in use is written too, at its rest value, so it does not stay
    // deflected when the drive changes.
    if (isHandDriven())
    {
        if (m_iManualControlArg > 0)
            put(m_iManualControlArg, rateArg(m_dAngularVelocity, m_dManualAngularSpeed), 0);
        if (m_iControlArg > 0)
            put(m_iControlArg, 0.5f, 0);
    }
    else
    {
        if (m_iManualControlArg > 0)
            put(m_iManualControlArg, 0.5f, 0);
        if (m_iControlArg > 0)
            put(m_iControlArg, rateArg(m_dAngularVelocity, m_dAngularSpeed), 0);
    }
}

bool STurretJoint::isTiltedTooFar() const
{
    if (m_dMaxInclineAngle <= 0 || !m_pOwner)
        return false;
    // Element 5 is the vertical part of the owner's up axis, the cosine of its tilt. The clamp
    // keeps rounding from pushing acos out of its range. The limit is a full cone: an angle of 60
    // allows a tilt of 30 degrees.
    const double up = std::clamp(m_pOwner->getWorldTransform()[5], -1.0, 1.0);
    return std::acos(up) > m_dMaxInclineAngle * 0.5;
}

bool STurretJoint::isHandDriven() const
{
    if (!m_bHaveManualControl)
        return false;
    if (!m_bHaveHydraulicControl && !m_bHaveElectroControl && !m_bHaveSelfPowered)
        return true;
    const SDamageGroup* main = m_pOwner ? m_pOwner->getTurnMainGroup() : nullptr;
    const CPhysicsBody* parent = m_pOwner ? m_pOwner->getParent() : nullptr;
    const uint32_t power = parent ? static_cast<uint32_t>(parent->getCommandOrDefault(CMD_TURRET_POWER, 0)) : 0;
    const bool powerA = (power & 1) != 0;
    const bool powerB = (power & 2) != 0;
    // The first drive that fits decides. Self power needs only a living main group, and hydraulics
    // with a parent only power A. Electric drive needs both powers, so a power value of 3 passes
    // while 1 or 2 means turning by hand.
    if (m_bHaveSelfPowered)
    {
        if (!main || main->getLife() <= 0.001f)
            return true;
    }
    else if (m_bHaveHydraulicControl && parent)
    {
        if (!powerA)
            return true;
    }
    else
    {
        if (!m_bHaveElectroControl || !parent || !powerA || !powerB)
            return true;
        if (main && main->getLife() < 0.001f)
            return true;
    }
    // With the power drive working, the manual flag alone decides.
    return m_bManualDrive != 0;
}
} // namespace SimulationSystem
