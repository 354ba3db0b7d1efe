#pragma once
// A crew position of a turret ("TurretsPos" block): where a gunner, loader
// or radio operator works, with its chain of joints, its seat, the anchor
// points of the gunner's body, the camera locks and the animation argument
// ids of the gunner's figure.
#include "turrets/TurretJoint.h"
#include "turrets/TurretsGun.h"

#include <cstdint>
#include <string>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
class CTurret;

struct STurretPosition
{
    explicit STurretPosition(CTurret* owner) : m_pOwner(owner) {}

    float m_CamDisplacement[3] = {0, 0, 0};
    int32_t m_iFireLightArg = 0;
    uint8_t m_bHmdSingleEye = 0;
    float m_fReloadDelay = 0.3f;
    int32_t m_iBotSwitchArg = 21000;
    int32_t m_iBotRotationArg = 22001;
    int32_t m_iBotDisplArgX = 22006;
    int32_t m_iBotDisplArgY = 22007;
    int32_t m_iBotDisplArgZ = 22005;
    int32_t m_iBotFirstAnimArg = 22002;
    int32_t m_iBotSecondAnimArg = 22003;
    int32_t m_iBotRotationArgZ = 22012;
    float m_fBotRotationValueZ = 0.5f; // degrees / 360 + 0.5
    int32_t m_iBotHeadVertArg = 22011;
    int32_t m_iBotHeadHorizArg = 22010;
    float m_fBotMaxFirstAngle = 0.7853982f; // radians
    float m_fBotMinFirstAngle = -0.7853982f;
    float m_fBotMaxSecondAngle = 0.43633232f;
    float m_fBotMinSecondAngle = -0.43633232f;
    float m_fFirstToSecondInterp = 1;
    float m_fLastSeatedProgress = 0;
    int32_t m_iSeatArg = -1;
    float m_fSeatValue = 1;
    float m_fSeatRate = 0;
    float m_fSeatUpTime = 1;
    float m_fSeatDownTime = 2;
    uint8_t m_bLockTurretCamera = 0;
    uint8_t m_bLockVisorCamera = 0;
    CTurret* m_pOwner; // not owned
    float m_AimSector[4] = {0, 0, 0, 0}; // yaw min, yaw max, pitch min, pitch max (radians)
    double m_AimFrame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_BaseFrame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The base frame the aim frame and the joints' world frames were last
    // made of, beside it; each joint keeps the count of its frames' writes
    // they were made with. While all hold (and the joints are those the
    // chain was made for) the frames stand as they are.
    double m_ChainBase[16] = {};
    size_t m_uChainJoints = 0;
    uint8_t m_bChainMade = 0;
    std::vector<STurretJoint> m_Joints;
    std::vector<double> m_RateCommands; // one per joint, -1..1, for one step
    std::vector<SGunAnimation> m_GunAnimations;
    int32_t m_iPosMoveArg = -1;
    float m_fPosMoveValue = 0;
    int32_t m_iBotAttachJoint = -1;
    int32_t m_iBotFirstAnimJoint = -1;
    int32_t m_iBotSecondAnimJoint = -1;
    double m_Position[3] = {0, 0, 0};
    float m_fTransitionStandPower = 1;
    float m_fTransitionDeadPower = 1;
    double m_BotStand[3] = {0, 0, 0};
    double m_BotSit[3] = {0, 0, 0};
    double m_BotDead[3] = {0, 0, 0};
    double m_DefaultDirection[3] = {-1, 0, 0};
    double m_SightPosition[3] = {0, 0, 0};
    uint8_t m_bDefaultPos = 0;
    uint8_t m_bIdlePos = 0;
    uint8_t m_bKeepUserDirection = 0;
    uint8_t m_bUserDirectionActive = 0;
    double m_UserDirection[3] = {0, 0, 0};
    uint8_t m_bRememberUserDirection = 0;
    int32_t m_iBotAnimatorIndex = 0;

    void read(const CFGREADER* block);
    // One seat step of dt seconds; nothing without "SeatArg".
    void updateSeat(float dt);
    // The gunner's anchor point and direction in the world from the attach
    // joint; false without joints or attach joint.
    bool getBotAnchor(double point[3], double direction[3]) const;
    void collectArgs(TTurretArgMap& map) const;
    void getAimFrame(double out[16]) const;
    void getBaseFrame(double out[16]) const;
    STurretJoint* getJoint(int32_t i);
    const STurretJoint* getJoint(int32_t i) const;
    const double* getSightPosition() const { return m_SightPosition; }
    // The kept user direction when active (explicit), else the default one.
    const double* getSightDirection(bool* isExplicit) const;
    bool isNearDefault(double tolerance) const;
    bool isInAimSector(const double worldPoint[3]) const;
    // Joint drive and chain of one step, the seat, the user direction.
    void updateJoints(float dt);
    // The aim frame and the joints' world frames from the base frame and
    // the joints; left alone while what they are made of holds.
    void updateChain();
    int32_t getIndex() const;
};
} // namespace SimulationSystem
