#pragma once
// The base of every world object that stands still once placed: a physics
// body with a damage part that sets itself on the landscape from a
// position and a yaw, and replicates only its transform and enabled byte.
#include "objects/Damage.h"
#include "objects/PhysicsBody.h"

#include <array>
#include <cstdint>
#include <string>

class CNetPacket;

namespace SimulationSystem
{
// Packet slot, type and flag of the static state of every static body.
constexpr int STATIC_SLOT_STATE = 27;
constexpr uint8_t STATIC_STATE_PACKET_TYPE = 3;
// Collision group and mask of a static body.
constexpr uint32_t STATIC_COLLISION_GROUP = 0;
constexpr uint32_t STATIC_COLLISION_MASK = 8;
// The damage part's material code, MT_MISC.
constexpr int32_t STATIC_MATERIAL = 7;
// Landscape height query of the placement.
constexpr int32_t STATIC_HEIGHT_FLAGS = 6;

// The replicated transform: a 4 x 4 f64 matrix, row-major, rows 0..2 the
// rotation and row 3 (x, ground height, z, 1); then the orientation
// quaternion x, y, z, w as f32. 144 bytes little-endian on the wire.
struct SStaticTransform
{
    double matrix[16];
    float quaternion[4];
};
constexpr size_t kStaticTransformSize = 16 * 8 + 4 * 4;

class CStaticBody : public CPhysicsBody, public CDamage
{
public:
    CStaticBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CStaticBody() override;

    // The body's init; then the damage part's, whose answer is not used.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // The damage part first, then the body.
    bool uninit() override;
    // A change of a replica or to enabled goes out at the next update; a
    // local body being disabled sends at once.
    void setEnabled(bool enabled) override;
    // Slot 27 only, and only while "network" is on.
    void registerPackets() override;
    // Stands on the landscape at (x, z) whatever y it is given.
    void setPosition(const double position[3]) override;
    void update(float dt) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void interpolateNetState(SBodyRenderRecord& record) override { fillRootRenderState(record); }
    void collectAnimArgs(TArgTable& table) override { (void)table; }
    void sendMotionState(SBodyRenderRecord& record) override { (void)record; }
    void sendAnimStates(const TAnimationVals& args) override { (void)args; }
    // The images are computed once: later ticks only stamp them.
    void updateImages(const double centre[3], float radius, const float offset[3]) override;
    // Keeps the angles; the transform follows at the next setPosition.
    void setOrientation(const float angles[4]) override;
    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CStaticBody"; }

    using CPhysicsBody::simulate;
    virtual void markStateChanged() { m_bStateChanged = true; }
    // The transform (144 bytes), then the enabled byte; subclasses append theirs.
    virtual void writeStaticState(CNetPacket* packet);
    // Takes what writeStaticState wrote; nothing of an incomplete state.
    virtual void readStaticState(CNetPacket* packet);
    void sendStaticState();
    // The readable name of one part of a mission static: when the part
    // object id names a damageable mission static, its configuration's
    // "object_name" (the body's name when it has none) with "[id,index]";
    // otherwise the body's own name alone.
    virtual std::string getPartName(int32_t partObjectId, int16_t partIndex) const;
    // The name without the suffix, and whether the id names a damageable
    // mission static.
    std::string getPartObjectName(int32_t partObjectId, bool& damageable) const;
    // "[id,index]".
    static std::string partSuffix(int32_t partObjectId, int16_t partIndex);
    // The per-part kill (kind 3) and damage (kind 2) messages of the damage
    // part, as 2080-byte game-mission messages; nothing without a body.
    virtual void postPartKillEvent(int32_t attackerId, int32_t victimId, const double* position,
                                   int32_t partObjectId, int16_t partIndex);
    virtual void postPartDamageEvent(int32_t attackerId, int32_t victimId, float damage, const double* position,
                                     int32_t partObjectId, int16_t partIndex);
    // What a hit belongs to, for the thread's hit processing: the mission
    // static's id (-1 for none) and, in part, its part number (left as it
    // was when nothing names one). direction: the unit hit direction.
    virtual int32_t getHitTarget(const SHitRecord& hit, const float direction[3], int32_t& part)
    {
        (void)hit;
        (void)direction;
        (void)part;
        return -1;
    }

    const SStaticTransform& getStaticTransform() const { return m_Transform; }
    const std::array<float, 4>& getOrientationAngles() const { return m_Angles; }
    bool isStateChanged() const { return m_bStateChanged; }

protected:
    // Whether a packet holds a whole static state: the transform and the
    // enabled byte, and the given bytes of a subclass's own behind them.
    static bool holdsStaticState(const CNetPacket* packet, size_t own = 0);
    void setStaticTransform(const SStaticTransform& transform) { m_Transform = transform; }
    // The transform of the stored yaw with its translation at the point.
    void placeAt(const double position[3]);

private:
    bool receiveStaticState(CNetPacket* packet);

    std::array<float, 4> m_Angles = {0, 0, 0, 0};
    SStaticTransform m_Transform;
    bool m_bStateChanged = true;
    bool m_bImagesDone = false; // the full image update ran once
};
} // namespace SimulationSystem
