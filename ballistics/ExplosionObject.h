#pragma once
// The explosion object: a large blast as a game object of its own (type
// 21), for blasts that need a blast wave in the atmosphere, a sound of their
// own or replication. It wraps one explosion of the physics engine, whose
// parameter record its creator places, and adds the configuration, the
// animation argument, the sound variables, the start packet to the peers
// and its own removal. Also here: the artillery explosion manager's three
// operations for artillery turrets.
#include "ballistics/BatchExplosion.h"

#include "objects/PhysicsBody.h"

#include "platform/physics/Explosion.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class CExplosion : public CPhysicsBody
{
public:
    static constexpr int kStartSlot = 8;
    // Start packet: position (3 × f32), direction (3 × f32), start delay (f32).
    static constexpr size_t kStartPacketSize = 28;
    static constexpr int32_t kSoundStart = 5397;
    static constexpr int32_t kSoundPower = 5398;
    static constexpr float kSoundStartValue = 0.75f;
    // A copy stays this much longer than its owner.
    static constexpr float kCopyGrace = 1.0f;

    CExplosion(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CExplosion() override;

    // The body, then the engine explosion with the configured blast.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    // The body's slots and the start packet (slot 8).
    void registerPackets() override;
    // Owner: the start packet once shown, the clock, one blast wave, the
    // removal after start delay + live time.
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    // The first one marks the explosion shown and the start packet due.
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void initSound() override;
    void simulateLocal(float timeStep) override;
    // A copy, once its start packet came: the owner's step and sounds.
    void updateReplicaImage(float timeStep) override;
    void interpolateNetState(SBodyRenderRecord& record) override;
    void collectAnimArgs(TArgTable& table) override;
    float getRadius(bool hitImage) const override;
    // Places the blast (the creator's call right after creation).
    void setPosition(const double position[3]) override;
    const double* getPosition() const override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CExplosion"; }

    // The engine explosion's record; null before init.
    Kestrin::ExplosionParameters* getExplosionParameters();
    // The start packet of a copy: ignored once started or without an
    // engine explosion, and when shorter than its 28 bytes.
    bool receiveStartPacket(CNetPacket* packet);
    // The animation argument's value now.
    float getAnimationValue() const;

    bool isStarted() const { return m_bStarted; }
    bool isStartPending() const { return m_bStartPending; }
    bool isBlastWaveStarted() const { return m_bBlastWaveStarted; }
    float getExplosionPower() const { return m_fExplosionPower; }
    int32_t getAnimationArg() const { return m_Keys.m_iAnimationArg; }
    int32_t getVariant() const { return m_iVariant; }
    const float* getOrientation() const { return m_Orientation; }

private:
    void fillState(SBodyRenderRecord& record) const;

    bool m_bStartPending = false;
    std::unique_ptr<Kestrin::CKestrinExplosion> m_pExplosion;
    bool m_bStarted = false;
    float m_fExplosionPower = 0;
    SBlastKeys m_Keys; // the animation argument and its ranges
    int32_t m_iVariant = 0;
    bool m_bBlastWaveStarted = false;
    float m_Orientation[16]; // rows; the rotation in the upper 3 × 3
};

// The artillery explosion manager of a turret: (count, a, b) over the
// engine's (count, 0.01, 0.003) with its two spreads set to a and b.
Kestrin::CKestrinArtilleryExplosionManager* makeArtilleryExplosionManager(int32_t count, float a, float b);
void getArtilleryExplosionPos(Kestrin::CKestrinArtilleryExplosionManager* manager, const float from[3],
                              const float target[3], const MissionManagerSpace::DBLandscape* landscape, double out[3]);
void releaseArtilleryExplosionManager(Kestrin::CKestrinArtilleryExplosionManager* manager);
} // namespace SimulationSystem
