#pragma once
// The crew places of a platform vehicle: small controlled bodies on an
// attach site of the vehicle, each with one crew member.
//
// CCommanderPlace ("CCommanderPlace") is the commander's seat: a controlled
// body and nothing more. CEjectionPlace ("CEjectionPlace") is a seat its crew
// can leave in an emergency: it breathes the vehicle's air (its own gun-gas
// rates), opens its canopy once the eject control is set, kills its crew on
// the vehicle's order (object message 5001, sent by a destroyed tank), tilts
// its seated figure with the vehicle's accelerations, and drops its crew
// when it tips over.
#include "collision/bodies/CrewEjector.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CHeadShake;

// The object message a destroyed vehicle sends its crew places.
constexpr uint32_t MSG_KILL_CREW = 5001;
// The eject control of a crew member ("BC_EJECT").
constexpr int32_t CONTROL_EJECT = 285;
// The eject control's state bits that mean set (the presses).
constexpr uint8_t EJECT_CONTROL_SET_BITS = 0x38;

class CCommanderPlace : public CControlled
{
public:
    CCommanderPlace(int32_t gid, uint32_t configHash, ISimulationHost* owner)
        : CControlled(gid, configHash, owner, GOT_COMMANDER_PLACE)
    {
    }
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CCommanderPlace"; }
};

class CEjectionPlace : public CControlled, public CCrewEjector
{
public:
    static constexpr int32_t kAlongArg = 662;
    static constexpr int32_t kSideArg = 663;

    CEjectionPlace(int32_t gid, uint32_t configHash, ISimulationHost* owner, int32_t typeCode = GOT_EJECTION_PLACE);
    ~CEjectionPlace() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CEjectionPlace"; }

    // The controlled body's init, then the gas rates, the seated figure's
    // tilt and the crew ejector's keys; true.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // With a parent the place and its crew member take the parent's
    // collision family.
    void setParent(CPhysicsBody* parent) override;
    void update(float dt) override;
    void networkUpdate(float dt, float delay) override;
    void updateReplicaImage(float dt) override;
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;
    // Message 5001 kills the crew of the place's children (not on a replica).
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;

    // The crew's air is the root vehicle's, with the place's own rates.
    float getSupply() override;
    float getGasConcentration() override;
    float getPoisoningRate() override { return m_fGasRate; }
    float getRecoveryRate() override { return getVentilation() * m_fGasFactor; }
    float getVentilation() override;
    int32_t addGasEmission(const void* source, float amount) override;

    // The seated figure's tilt from the place's own accelerations.
    void updateBotTilt(float dt);

    bool isEjecting() const { return m_bEjecting != 0; }
    float getAlongTilt() const { return m_fAlongTilt; }
    float getSideTilt() const { return m_fSideTilt; }
    int32_t getAlongBotArg() const { return m_iAlongBotArg; }
    int32_t getSideBotArg() const { return m_iSideBotArg; }

private:
    // The root vehicle when it is a controlled body other than the place.
    CControlled* rootVehicle();
    // Commands 2000 and 20012 as the parent has them.
    void copyParentCommands(bool withMirror);

    uint8_t m_bEjecting = 0;
    float m_fGasRate = 0.05f;
    float m_fGasFactor = 0.05f;
    float m_fAlongTilt = 0, m_fSideTilt = 0;
    int32_t m_iAlongBotArg = -1, m_iSideBotArg = -1;
    std::unique_ptr<CHeadShake> m_pBotHeadShake;
    float m_fAccelBotDirK = 0.3f, m_fAccelBotDirSmooth = 0.15f;
    float m_fAccelBotSideK = 0.3f, m_fAccelBotSideSmooth = 0.15f;
    float m_fPriorityBotSpeed = 0;
    float m_LastVelocity[3] = {};
};
} // namespace SimulationSystem
