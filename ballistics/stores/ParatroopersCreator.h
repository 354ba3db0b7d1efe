#pragma once
// The load of paratroopers a transport aircraft carries: a store that never
// leaves its carrier. Once the carrier asks for its release while flying
// fast and high enough, or once the aircraft's crew has left it, it creates
// paratroopers one after another at its exit point and hands each one,
// moving with the aircraft, to the aircraft's ejection place, from which
// they jump. Hard accelerations of the aircraft hurt the load, and the
// paratroopers still able to jump follow its health.
#include "ballistics/AttachedObject.h"
#include "ballistics/stores/DamagedStore.h"

#include "objects/DamageVariants.h"
#include "objects/TypeCodes.h"

#include <string>

namespace SimulationSystem
{
// The body command that carries the paratroopers left to jump.
constexpr int32_t CMD_PARATROOPERS_REMAINING = 20018;
constexpr const char* kDefaultParatrooper = "LuaScripts/WorldObjects/Ballistics/Paratroopers/BotPilot_Pellion.txt";
// Ticks between two checks whether the aircraft's crew has left it.
constexpr int32_t kCrewCheckTicks = 64;
// Ticks after creation during which accelerations do not hurt the load.
constexpr int32_t kSafeStartTicks = 100;

class CParatroopersCreator : public TDamagedStore<CAttachedObject, CDamageCommObj>
{
public:
    CParatroopersCreator(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CParatroopersCreator() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CParatroopersCreator"; }

    // The store's init (its result), the damage part, then the load's keys.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    using TDamagedStore::init;
    using CPhysicsBody::simulate;
    void update(float dt) override;
    // A replica reads the paratroopers left from command 20018.
    void updateReplicaImage(float timeStep) override;
    // What is drawn.
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;
    // Only the mass word: the paratroopers left times one's mass.
    void fillRootRenderState(SBodyRenderRecord& record) override;
    // The body's child state, then the mass word.
    void fillChildRenderState(SBodyRenderRecord& record) override;
    int32_t getItemCount() const override { return m_iRemaining; }
    // Never lets go of the carrier: a request from an aircraft fast and
    // high enough starts the jumping instead; false in every case.
    bool detachFromCarrier() override;
    bool isUnloading() const override;
    // Aimed as a container is: the descent time to the terrain at 5 m/s.
    bool aimAt(float outDirection[3], const double from[3], const double to[3], const Kestrin::CEarth_Terrain* terrain,
               float* outTime, float value) override;

    int32_t getTotal() const { return m_iTotal; }
    int32_t getJumped() const { return m_iJumped; }
    int32_t getRemaining() const { return m_iRemaining; }
    bool isJumping() const { return m_bJumping; }
    int32_t getJumpTimer() const { return m_iJumpTimer; }
    int32_t getJumpPeriod() const { return m_iJumpPeriod; }
    float getQuantityValue() const;
    const std::string& getParatrooperConfig() const { return m_sParatrooper; }

private:
    void injureByAcceleration(float dt);
    void jump();
    // The ejection place among the store's children, or null.
    CPhysicsBody* ejectionPlace();

    int32_t m_iTotal = 10;
    int32_t m_iJumped = 0;
    int32_t m_iRemaining = 10;
    float m_fParatrooperMass = 100.0f;
    bool m_bJumping = false;
    float m_fMinDropSpeed = 50.0f;
    float m_fMinDropAltitude = 100.0f;
    float m_ExitPoint[3] = {0, 0, 0};
    int32_t m_iJumpTimer = 100;
    int32_t m_iJumpPeriod = 100;
    std::string m_sParatrooper = kDefaultParatrooper;
    int32_t m_iQuantityArg = 100;
    float m_PreviousVelocity[3] = {0, 0, 0};
    float m_fSafeAcceleration = 385.0f;
    float m_fDeadlyAcceleration = 830.0f;
    int32_t m_iEjectionPlace = -1; // object id, once found
};
} // namespace SimulationSystem
