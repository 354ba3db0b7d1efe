#pragma once
// Animated convex parts: a part's animation (CCAnim) turns the body's model
// animation arguments (id, value) into a pose and a visibility; CAnimation
// holds the part animations of one shape or keyframe-group file by part
// name; TPartState is the pose state each convex instance carries.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "collision/Types.h"

class CFGREADER;

namespace Collision
{
class CShapeSet;

// Animation slots of a part: three angles and the vis value; slot 4 stands
// for the keyframe arguments.
enum EAnimSlot : int
{
    ANIM_YAW = 0,
    ANIM_PITCH = 1,
    ANIM_ROLL = 2,
    ANIM_VIS = 3,
    ANIM_KEYFRAME = 4,
};

// A part stops colliding once its vis value reaches this.
constexpr float kHiddenVis = 0.95f;

struct SAnimKey
{
    float time = 0;  // on the argument's 0..1 scale
    Vec3f trans;
    Vec4f rot{0, 0, 0, 1}; // x, y, z, w
    uint8_t visible = 1;
};

struct TPartState
{
    uint8_t keyframesDirty = 1;
    uint8_t keyframeMatrixDirty = 1;
    Vec3f keyframeOffset;
    Vec4f keyframeRotation{0, 0, 0, 1};
    Mat4f keyframeMatrix = identity4f();
    uint8_t enabled = 1; // AND of the visible flags of the current keyframe poses
    float yaw = 0, pitch = 0, roll = 0; // radians
    float vis = 0;
    std::map<int, float> values; // keyframe argument values, 0..1

    bool isActive() const { return enabled != 0 && vis < kHiddenVis; }
    // Back to the rest pose; argument values stay.
    void resetPose();
};

class CCAnim
{
public:
    struct SEntry
    {
        int id = 0;
        std::vector<SAnimKey> keys; // in file order, ascending time
    };
    struct SSlotMap
    {
        float scale, offset;
    };
    struct SRange
    {
        float min = 0, max = 1;
    };

    CCAnim();

    // From a part's "object" block; "defarg" lines of the companion (may be
    // null) give argument defaults.
    void load(const CFGREADER& block, const CFGREADER* companion);

    // The slot (0 to 3, or 4 for a keyframe argument) through which the part
    // listens to argument id; false when it does not.
    bool findArgument(int id, int* slot) const;
    // Evaluates the keyframe pose into state when its keyframes are dirty.
    void evaluate(TPartState& state) const;
    static void interpolateKeys(float value, const std::vector<SAnimKey>& keys, Vec3f& trans, Vec4f& rot, bool& visible);

    bool hasSlotArguments() const { return m_bHasSlots; }
    int slotId(int slot) const { return m_aSlotIds[slot]; }
    const SSlotMap& slotMap(int slot) const { return m_aSlotMaps[slot]; }
    const SRange& inputRange(int slot) const { return m_aRanges[slot]; }
    bool isHiding(int id) const { return m_Hiding.count(id) != 0; }
    bool isKeyframeArgument(int id) const { return m_Keyframe.count(id) != 0; }
    // Every argument the part listens to through a keyframe (the slot
    // arguments among them).
    const std::set<int>& keyframeArguments() const { return m_Keyframe; }
    // Entries in evaluation order: higher "order" first, equal orders in file order.
    const std::multimap<int16_t, SEntry>& entries() const { return m_Entries; }
    const std::map<int, float>& defaults() const { return m_Defaults; }

    // The shared animation of parts without any.
    static const CCAnim* empty();

private:
    std::multimap<int16_t, SEntry> m_Entries; // keyed by -order
    std::map<int, float> m_Defaults;
    std::set<int> m_Keyframe;
    std::set<int> m_Hiding;
    int m_aSlotIds[4] = {-1, -1, -1, -1};
    bool m_bHasSlots = false;
    SSlotMap m_aSlotMaps[4];
    SRange m_aRanges[4];
};

class CAnimation
{
public:
    // Every named "object" block of config; the first block of a name wins.
    void load(const CFGREADER& config, const CFGREADER* companion);
    // The animation of that part name, or the empty one.
    const CCAnim* find(const std::string& name) const;
    // One entry per part of the shape set, in part order.
    void bindParts(const CShapeSet& shapes);
    const std::vector<const CCAnim*>& parts() const { return m_vParts; }

private:
    std::unordered_map<std::string, std::unique_ptr<CCAnim>, SNameHash> m_Names;
    std::vector<const CCAnim*> m_vParts;
};
} // namespace Collision
