#pragma once
// One joint of a crew position's chain ("Joint" block): a rotation about an
// axis through a point, over a sector, driven by rate commands at its drive
// speed, publishing its position as animation arguments.
#include "turrets/TurretsGun.h"

#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CTurret;

struct STurretJoint
{
    // The writes of the local frame and the kept rotation (setPosition, their
    // only writer), and the count the position's chain was last made with:
    // first, so that the chain's test of a joint reads the joint's first
    // line alone.
    uint64_t m_uFrameWrites = 0;
    uint64_t m_uChainWrites = ~uint64_t{0}; // none yet
    // The three frames of the joint: its local transform, the rotation it
    // keeps apart when it does not animate, and its world transform.
    double m_Local[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_RotationStore[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_World[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_dSectorMin = 0; // radians
    double m_dSectorMax = 0;
    double m_dSightSectorMin = 0; // in the file's units
    double m_dSightSectorMax = 0;
    double m_dPosition = 0.5; // 0..1 over the sector
    double m_dAngularSpeed = 0; // rad/s
    double m_dManualAngularSpeed = 0;
    double m_dMaxInclineAngle = 0; // 0: no limit
    double m_dPrecisionAngle = 0;
    int32_t m_iAnimationArg = 0;
    int32_t m_iAnimationComArg = 0;
    int32_t m_iControlArg = 0;
    int32_t m_iManualControlArg = 0;
    float m_fAnimationArgMin = 0;
    float m_fAnimationArgMax = 0;
    uint8_t m_bCycled = 0;
    uint8_t m_bAnimates = 1;
    uint8_t m_bHasAimingStep = 0;
    uint8_t m_bNetworkSend = 1;
    double m_dAimingStep = 0;
    double m_Point[4] = {0, 0, 0, 1};
    double m_Axis[3] = {0, 1, 0};
    int32_t m_iSoundNumber = 1;
    double m_dAngularVelocity = 0;
    double m_dDefaultPosition = 0.5;
    int32_t m_iNextLinkedId = -1;
    int32_t m_iPrevLinkedId = -1;
    uint8_t m_bAligned = 0;
    uint8_t m_bManualDrive = 0;
    uint8_t m_bDependFromPrevious = 0;
    uint8_t m_bHaveManualControl = 1;
    uint8_t m_bHaveElectroControl = 0;
    uint8_t m_bHaveHydraulicControl = 0;
    uint8_t m_bHaveSelfPowered = 0;
    uint8_t m_bGunMovement = 0;
    uint8_t m_bNoMoveFar = 0;
    CTurret* m_pOwner = nullptr; // not owned

    void read(const CFGREADER* block, bool animates);
    // The joint's frames for position v (0..1).
    void setPosition(double v);
    double getAngle() const { return m_dSectorMin + (m_dSectorMax - m_dSectorMin) * m_dPosition; }
    double getSpan() const { return m_dSectorMax - m_dSectorMin; }
    void collectArgs(TTurretArgMap& map) const;
    // The owner's up axis leans beyond half of "MaxInclineAngle".
    bool isTiltedTooFar() const;
    // Whether the crew works the joint by hand at present.
    bool isHandDriven() const;
};
} // namespace SimulationSystem
