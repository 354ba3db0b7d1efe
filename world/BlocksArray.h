#pragma once
// The damageable statics of one kind (blocks, bridges, airfield buildings,
// ground objects) that have no game object of their own, served by one
// body: it places their collision geometry near each query (statics with
// one resource share a block type; at most 48 of a type are placed at a
// time, by recency), answers contacts, segment, sphere and hit-target
// queries naming the static and its part, and keeps, applies and
// replicates their part damage as a static block does for its one static.
// (BlocksArray.cpp: types, slots, collection and queries;
// BlocksArrayDamage.cpp: damage and replicated state.)
#include "world/BlockTreeBuilder.h"
#include "world/BlockType.h"
#include "world/StaticBlockConfig.h"
#include "world/StaticBody.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace Collision
{
class CConvex;
}

namespace MissionManagerSpace
{
class CDBStatics;
class MDamageableStatic;
class MissionObject;
} // namespace MissionManagerSpace

namespace SimulationSystem
{
// The kinds of statics an array serves (the mission static type codes).
constexpr int32_t BLOCKS_KIND_BLOCKS = 1;
constexpr int32_t BLOCKS_KIND_BRIDGES = 5;
constexpr int32_t BLOCKS_KIND_GROUND = 7;
constexpr int32_t BLOCKS_KIND_AIRFIELDS = 9;
// Collision mask of the arrays.
constexpr uint32_t BLOCKS_COLLISION_MASK = 4;
// Part marks in an instance's user value: the part in the low 16 bits
// (0xFFFF none), 1 in bits 16..23 for a destructible part.
constexpr uint64_t kArrayPartMask = 0xFFFF;
constexpr uint64_t kArrayDestructibleBit = 1ull << 16;

class CBlocksArray : public CStaticBody
{
public:
    struct SPendingDamage
    {
        int32_t due = 0;
        float accumulated = 0;
        int32_t attacker = -1;
    };

    CBlocksArray(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CBlocksArray() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // Stops the tree builder, then drops every placed set and block type.
    bool uninit() override;
    void update(float dt) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    float getRadius(bool hitImage) const override;
    const std::vector<Collision::CConvexInstance*>* getVisualParts() const override { return nullptr; }
    const std::vector<Collision::CConvexInstance*>* getHitParts() const override { return getVisualParts(); }
    uint16_t collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max) override;
    bool onContact(SContactPoint& contact) override;
    uint16_t intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max, float length,
                              int8_t flag) override;
    uint16_t intersectSphere(const double centre[3], float radius, SContactPoint* hits, int32_t max) override;
    void getContactCoefficients(const void* part, const void* contact, float* out) const override;
    // The excluded statics, then the damage bytes of every damaged static.
    void writeStaticState(CNetPacket* packet) override;
    void readStaticState(CNetPacket* packet) override;
    int32_t getHitTarget(const SHitRecord& hit, const float direction[3], int32_t& part) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBlocksArray"; }

    // The damage part: handlers that find the part near the point.
    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
               const double* position, const float* normal, const float* velocity, int32_t hitId) override;
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;
    // A weak part's hit answers the "#" entry when there is one.
    const SEnergyLoss* getEnergyLoss(const SHitPart* part) const override;

    // A static the mission made a block of its own: the array leaves it be.
    void excludeStatic(int32_t staticId);
    // Collects the placed slots of the statics near a sphere.
    void collectNear(const double centre[3], float radius);
    // The placed slot of a static (its type made when absent), or null.
    SBlockSlot* placeSlot(int32_t resourceId, int32_t staticId);
    // The parts of a slot near a sphere: every part until the type's tree
    // is ready, else the tree's answer.
    const std::vector<Collision::CConvexInstance*>& queryParts(SBlockSlot& slot, const double centre[3],
                                                               float radius);
    // The static's slot is placed anew at the next query.
    void invalidateSlot(int32_t staticId);

    void damagePart(int32_t staticId, int32_t part, float damage, bool deferred, int32_t attackerId,
                    const double* point, float radius);
    const SStaticBlockConfig& getBlockConfig(int32_t staticId);
    int32_t getCrashDelay(int32_t staticId);
    float getPartLevel(int32_t staticId, int32_t part) const;
    void applyPendingDamage();

    // The part number and destructible mark of an array instance.
    static int32_t partOf(const Collision::CConvexInstance& instance);
    static bool isDestructible(const Collision::CConvexInstance& instance);
    // The static id an instance leads to through its set.
    static int32_t staticOf(const Collision::CConvexInstance& instance);

    int32_t getKind() const { return m_iKind; }
    int32_t getContactMask() const { return m_iContactMask; }
    const std::set<int32_t>& getExcludedStatics() const { return m_Excluded; }
    const std::map<int32_t, std::map<int16_t, uint8_t>>& getPartDamage() const { return m_PartDamage; }
    const std::map<int32_t, std::map<int32_t, SPendingDamage>>& getPendingDamage() const { return m_Pending; }
    const std::vector<SBlockSlot*>& getCollectedSlots() const { return m_vCollected; }
    SBlockType* findBlockType(int32_t resourceId);
    int32_t getEmitterCount() const { return m_iEmitterCount; }
    int32_t getCrashDelayTicks() const { return m_iCrashDelay; }
    float getShield() const { return m_fShield; }
    float getDebrisSpawnDamage() const { return m_fDebrisSpawnDamage; }
    const std::vector<SStaticEmitterRef>& getEmitters() const { return m_vEmitters; }
    CTreeBuilder& getTreeBuilder() { return *m_pBuilder; }

private:
    MissionManagerSpace::MissionManager* manager() const;
    MissionManagerSpace::MissionObject* missionObject(int32_t staticId) const;
    MissionManagerSpace::MDamageableStatic* damageable(int32_t staticId) const;
    SBlockType& blockType(int32_t resourceId);
    SBlockType& createBlockType(int32_t resourceId);
    const Collision::CConvex* prototypeConvex() const;
    void takeStatics();
    // Whether a query at the point may meet the statics: below 200 above the ground.
    bool nearGround(const double point[3]) const;
    int32_t collideBody(CPhysicsBody* body, SContactPoint* records, int32_t max);
    // Hands visit every part with faces of the collected slots that
    // slotNear passes, as queryParts finds them near the sphere; stops once
    // visit answers false (its records are full).
    template <class TSlotNear, class TVisit>
    void visitCollectedParts(const double centre[3], float radius, TSlotNear slotNear, TVisit visit);
    // The first part the segment crosses among the collected slots, or null.
    Collision::CConvexInstance* firstPartOn(const double from[3], const double to[3]);
    void destroyDependants(int32_t staticId, int32_t part, float damage, int32_t attackerId, const double* point,
                           float radius);
    void spawnDebris(int32_t staticId, int32_t part);
    void spawnPartEmitter(const double* point, float radius, int32_t staticId, int32_t part);
    bool hasDestroyedPart(int32_t staticId) const;

    MissionManagerSpace::CDBStatics* m_pStatics = nullptr;
    std::unique_ptr<CTreeBuilder> m_pBuilder;
    std::unordered_map<int32_t, std::unique_ptr<SBlockType>> m_BlockTypes;
    std::vector<Collision::CConvexInstance*> m_vParts;
    std::vector<int16_t> m_vPartIndices; // the parts of a tree query, sorted into the set's order
    double m_QueryCentre[3] = {0, 0, 0};
    float m_fQueryRadius = 0;
    std::vector<SBlockSlot*> m_vCollected;
    std::map<int32_t, std::map<int32_t, SPendingDamage>> m_Pending;
    std::vector<SStaticEmitterRef> m_vEmitters;
    std::map<int32_t, std::map<int16_t, uint8_t>> m_PartDamage;
    int16_t m_iEmitterCount = 0;
    std::unordered_map<int32_t, SStaticBlockConfig> m_Configs;
    std::unordered_map<int32_t, int32_t> m_CrashDelays;
    int32_t m_iContactMask = 0;
    std::set<int32_t> m_Excluded;
    int32_t m_iKind = BLOCKS_KIND_BLOCKS;
    int32_t m_iCrashDelay = 50;
    float m_fShield = 10;
    float m_fBallisticsMaxDurability = 1000;
    float m_fBallisticsDurabilityK = 1;
    float m_fDebrisSpawnDamage = 0.5f;
};
} // namespace SimulationSystem
