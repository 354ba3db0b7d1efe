#pragma once
// A damageable building (or bridge, or other structure) of a mission that
// the mission logic refers to: a static body bound to one damageable
// mission static, showing that static's damage part by part. Its parts
// are the convex instances of its model, numbered by the digits after the
// first '_' of their shape names. The levels live in the mission static;
// the block keeps a byte per damaged part (trunc(level x 255)) for display
// and replication, the damage not yet applied, and a health for the game.
// (StaticBlock.cpp: binding, health, state; StaticBlockDamage.cpp: damage.)
#include "world/StaticBlockConfig.h"
#include "world/StaticBody.h"
#include "world/StaticPartDamage.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
class DBLandscape;
class MDamageableStatic;
} // namespace MissionManagerSpace

namespace SimulationSystem
{
// Collision mask of blocks made with their own object type (airfields).
constexpr uint32_t TYPED_BLOCK_COLLISION_MASK = 4;
// The information flag a block keeps while its health is above 0.1.
constexpr uint32_t BLOCK_INFO_ALIVE = 8;

class CStaticBlock : public CStaticBody
{
public:
    struct SPendingPartDamage
    {
        int32_t due = 0;        // applied by the first update whose tick count is above it
        float accumulated = 0;
        int32_t attacker = -1;
        int32_t part = 0;
    };

    // A block of type 11 (also influence areas and points of interest).
    CStaticBlock(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    // A block with its own object type (airfields): collision mask 4.
    CStaticBlock(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void update(float dt) override;
    // The static body's own, and the copy of its state-changed flag that
    // the test to step apart reads moved with it.
    void setEnabled(bool enabled) override;
    void markStateChanged() override;
    // The workers' group (3) for a block that, with all it carries, keeps
    // to itself this tick (canStepApart); the serial group otherwise.
    int32_t getUpdateGroup() const override;
    // A whole block in a single player's mission, set up, no damage due,
    // no state to send, nothing resting on it or it on anything, no
    // outlines drawn, and carrying something (a gun's mount), all of which
    // says its tick touches only itself and what hangs on it.
    bool canStepApart() const;
    // Contact damage; never a hard contact.
    bool onContact(SContactPoint& contact) override;
    // "MSPM_CMD_SETDAMAGE" damages random parts; other commands go to the body.
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    // (rebound, friction): 0.1, 0.9; a destructible part of strength s < 0.999 rebounds s - 1.
    void getContactCoefficients(const void* part, const void* contact, float* out) const override;
    // The static body's state, then the static id and the part bytes.
    void writeStaticState(CNetPacket* packet) override;
    void readStaticState(CNetPacket* packet) override;
    std::string getPartName(int32_t partObjectId, int16_t partIndex) const override;
    int32_t getHitTarget(const SHitRecord& hit, const float direction[3], int32_t& part) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CStaticBlock"; }

    // The damage part: buildings report per part, never as a whole.
    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    float getLocalHealth() override;
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
               const double* position, const float* normal, const float* velocity, int32_t hitId) override;
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;
    bool crossesReportStep(float) override { return false; }
    bool exceedsLogThreshold() override { return false; }
    bool isDeathTransition(float) override { return false; }
    bool isZeroTransition(float) override { return false; }

    // Binds the block to its mission static.
    void setStaticTarget(int32_t staticId);
    // The one way a part's damage changes: deferred damage waits a tick (a
    // crash delay once the part falls), immediate damage writes the level.
    void damagePart(int32_t part, float damage, int32_t attackerId, bool deferred,
                    Collision::CConvexInstance* instance);
    // Destroys (code > 0) or repairs (code < 0) random parts; |code| - 1
    // gives how many (one, a third, two thirds or all).
    void damageRandomParts(int32_t code);
    // The mission static's level of the instance's part; 0 without static
    // or for a part above 127.
    float getPartLevel(const Collision::CConvexInstance& instance) const;
    // The part number of an instance (-1 for none).
    static int32_t partOf(const Collision::CConvexInstance& instance);

    int32_t getStaticId() const { return m_iStaticId; }
    int32_t getStaticType() const { return m_iStaticType; }
    const std::map<int32_t, uint8_t>& getPartDamage() const { return m_PartDamage; }
    const std::map<int32_t, SPendingPartDamage>& getPendingDamage() const { return m_PendingDamage; }
    const std::set<int16_t>& getKnownParts() const { return m_KnownParts; }
    float getTotalDurability() const { return m_fTotalDurability; }
    int32_t getCrashDelay() const { return m_iCrashDelay; }
    float getShield() const { return m_fShield; }
    float getDebrisSpawnDamage() const { return m_fDebrisSpawnDamage; }
    float getBallisticsMaxDurability() const { return m_fBallisticsMaxDurability; }
    float getBallisticsDurabilityK() const { return m_fBallisticsDurabilityK; }
    const SStaticBlockConfig& getBlockConfig() const { return m_Config; }

protected:
    // The bound damageable static, or null.
    MissionManagerSpace::MDamageableStatic* target() const;
    // The health the last recomputation gave (getLocalHealth).
    float getStoredHealth() const { return m_fHealth; }
    void showDestroyedParts();
    void destroyDependants(int32_t part, float damage, int32_t attackerId, Collision::CConvexInstance* instance);
    void spawnDebris(int32_t part);
    void spawnPartEmitter(Collision::CConvexInstance* instance, int32_t staticId, int32_t part);

private:
    void assignPartNumbers();
    // The hit parts, else the visual parts.
    const std::vector<Collision::CConvexInstance*>* damageParts() const;
    Collision::CConvexInstance* damagePartAt(int32_t index) const;
    bool hasDestroyedPart() const;

    // What the carrier's test to step apart and the health query read every
    // tick share one line: the type, the health and its countdown, the
    // pending damage (its count lies at the map's end), and a copy of the
    // static body's state-changed flag, whose own line the test would read
    // for it alone. Every writer of the flag reaches the copy: the body's
    // update (which sends and clears), setEnabled and markStateChanged.
    alignas(64) int32_t m_iStaticType = STATIC_TYPE_BLOCK;
    int16_t m_iHealthCountdown = 0;
    bool m_bHealthDirty = true;
    bool m_bStateChangedCopy = true;
    float m_fHealth = 1;
    std::map<int32_t, SPendingPartDamage> m_PendingDamage;
    int32_t m_iStaticId = -1;
    std::map<int32_t, uint8_t> m_PartDamage;
    std::set<int16_t> m_KnownParts;
    float m_fTotalDurability = 0;
    int16_t m_iKnownPartCount = 0;
    int32_t m_iCrashDelay = 50;
    float m_fShield = 10;
    float m_fBallisticsMaxDurability = 1000;
    float m_fBallisticsDurabilityK = 1;
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;
    float m_fDebrisSpawnDamage = 0.5f;
    SStaticBlockConfig m_Config;
    std::string m_sObjectName; // the configuration's "object_name"
};
} // namespace SimulationSystem
