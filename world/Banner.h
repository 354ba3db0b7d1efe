#pragma once
// A banner: a cloth hung at an attach site of a parent body. It turns to
// hang in the pull of gravity and of the air that streams past it (wind
// minus its own motion), flutters faster the stronger that stream is and
// shows one colour value. Its only replicated state of its own is where it
// hangs and its colour (packet slot 3); its animation is computed on every
// peer. It has no damage part.
#include "objects/PhysicsBody.h"
#include "world/OwnArgs.h"

#include <array>
#include <cstdint>

class CNetPacket;

namespace SimulationSystem
{
constexpr int BANNER_SLOT_ATTACH = 3;
constexpr uint8_t BANNER_ATTACH_PACKET_TYPE = 3;
constexpr size_t kBannerAttachSize = 4 + 1 + 4; // parent id, site id, colour

class CBanner : public TOwnArgsBody<CPhysicsBody, CBanner>
{
public:
    CBanner(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBanner"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    void registerPackets() override;
    void setParent(CPhysicsBody* parent) override;
    void clearParent() override;
    void update(float timeStep) override;
    void networkUpdate(float timeStep, float delay) override;

    // Parent id (i32, -1 none), site id (u8), colour (float). A record
    // naming another parent queues the re-parenting with the thread.
    bool receiveAttachState(CNetPacket* packet);
    // One tick of the cloth: hanging direction, flutter, the mount check.
    void stepCloth(float dt);

    const float* getHanging() const { return m_Hanging; }
    float getFlutterPhase() const { return m_fFlutterPhase; }
    float getFlutterValue() const { return m_fFlutterValue; }
    float getColor() const { return m_fColor; }
    bool needsSend() const { return m_bSend != 0; }
    // The part that holds it is gone: it drops out with the part.
    bool isInactive() const { return m_bInactive != 0; }
    // The five argument values in the order AxisX, AxisZ, AxisY, Phase, Color.
    std::array<SAnimationVal, 5> ownArgs() const;

private:
    int32_t m_iAxisXArg = 0;
    int32_t m_iAxisYArg = 0;
    int32_t m_iAxisZArg = 0;
    int32_t m_iPhaseArg = 0;
    int32_t m_iColorArg = 0;
    float m_Hanging[3] = {0, 0, 0}; // body frame, smoothed
    float m_fFlutterPhase = 0;      // 0..1
    float m_fFlutterValue = 0;      // 0..1
    float m_fColor = 0;
    uint8_t m_bSend = 1;
    uint8_t m_bInactive = 0;
};
} // namespace SimulationSystem
