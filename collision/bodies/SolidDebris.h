#pragma once
// Solid debris: loose rigid pieces thrown off destroyed objects. A trash
// piece is a solid body with an image variant, a running animation, an
// optional random spin and a self-removal delay after it lands; it can be
// copied once to the other peers as a clone that every peer then steps by
// itself. A debris piece holds several model parts, each switched by an
// argument, and hands each part of a key to a piece of its own when split.
// A process-wide count keeps the live pieces near 50.
#include "collision/bodies/SolidBody.h"

#include "objects/AnimationVal.h"
#include "objects/QuickVector.h"

#include <array>
#include <map>

class CNetPacket;

namespace SimulationSystem
{
// Collision group and mask of a piece; "Collide" widens the group.
constexpr uint32_t TRASH_COLLISION_GROUP = 13;
constexpr uint32_t TRASH_COLLISION_MASK = 32;
constexpr int32_t TRASH_WIDE_COLLISION_GROUP = -65;
// Packet slot, type and flag of the clone state.
constexpr int TRASH_SLOT_CLONE_STATE = 26;
constexpr uint8_t TRASH_CLONE_PACKET_TYPE = 4;
// The live pieces the world keeps at most.
constexpr int32_t kMaxLiveTrash = 50;
// Ticks after a piece first nears the ground before it goes.
constexpr int32_t kTrashGroundTicks = 400;

class CSolidTrash : public CSolidBody
{
public:
    CSolidTrash(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CSolidTrash() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void update(float dt) override;
    // Schedules the removal at the first landing, then resolves the contact.
    bool onContact(SContactPoint& contact) override;
    // Near the ground: removal after 400 ticks at the latest; no records.
    void collectContacts(float dt, std::vector<SContactPoint>& contacts) override;
    void collectArgValues(TAnimationVals& list) override;
    void registerPackets() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSolidTrash"; }

    // The piece's own argument values, applied to its image.
    void setArgValues(const TAnimationVals& values);
    const TAnimationVals& getArgValues() const { return m_ArgValues; }
    // Writes the clone state into packet (opened by the caller).
    void writeCloneState(CNetPacket* packet) const;
    // Sends the clone state to every peer once.
    void sendCloneState();
    // Takes a clone state in; the piece stops being a replica.
    bool receiveCloneState(CNetPacket* packet);

    static bool canSpawnMore();
    static void adjustLiveCount(int32_t delta);
    static int32_t getLiveCount();

    int32_t getImageArg() const { return m_iImageArg; }
    int32_t getAnimArg() const { return m_iAnimArg; }
    int32_t getImagesCount() const { return m_iImagesCount; }
    int32_t getDestroyTick() const { return m_iDestroyTick; }
    float getImagePhase() const { return m_fImagePhase; }
    float getAnimPhase() const { return m_fAnimPhase; }
    float getAnimDuration() const { return m_fAnimDuration; }
    float getDestroyDelay() const { return m_fDestroyDelay; }
    bool isNetworkClone() const { return m_bNetworkClone; }
    bool hasReceivedState() const { return m_bStateReceived; }

protected:
    // A piece that never copies itself to other peers nor removes itself
    // (rope nodes).
    void setNetworkClone(bool clone) { m_bNetworkClone = clone; }
    void setDestroyDelay(float seconds) { m_fDestroyDelay = seconds; }

    TAnimationVals m_ArgValues;

private:
    void scheduleRemoval(int32_t ticks);

    int32_t m_iImageArg = 0;
    int32_t m_iAnimArg = 0;
    int32_t m_iImagesCount = 3;
    int32_t m_iDestroyTick = 0;
    float m_fImagePhase = 0.0f;
    float m_fAnimPhase = 0.0f;
    float m_fAnimDuration = 1.0f;
    bool m_bStateReceived = false;
    bool m_bNetworkClone = false;
    bool m_bCounted = false;
    float m_fDestroyDelay = 8.0f;
};

class CSolidDebris : public CSolidTrash
{
public:
    using TPartArgs = CQuickVector<int32_t, 16>;

    CSolidDebris(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CSolidDebris() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void setOrientation(const float angles[4]) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSolidDebris"; }

    // Keeps the first part of the key here and gives every further part to
    // a new piece made from this piece's configuration, while the budget lasts.
    void split(int32_t key);
    bool isSplit() const { return m_bSplit; }
    const std::map<int32_t, TPartArgs>& getParts() const { return m_Parts; }

private:
    std::map<int32_t, TPartArgs> m_Parts;
    bool m_bSplit = false;
    std::array<float, 4> m_Angles = {0, 0, 0, 0};
};
} // namespace SimulationSystem
