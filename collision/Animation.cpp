/*
 * Parses each part's animation from configuration blocks and turns argument values into an offset,
 * a rotation and an enabled flag. CAnimation::load builds one CCAnim per named block, and
 * bindParts then lines these up with the parts of a shape set, so loading has to come first. A
 * loaded CCAnim is only read; the changing values and the resulting pose live in the TPartState
 * passed to evaluate. That state's dirty flag decides whether the pose is computed again.
 */
#include "collision/Animation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "collision/Convex.h"
#include "collision/ShapeSet.h"
#include "platform/common/CfgReader.h"
#include "platform/common/CfgValues.h"
#include "platform/math/Angles.h"

namespace Collision
{
namespace
{
// Indexed by slot number, so the order must match EAnimSlot. The two tables below stop at roll,
// because vis has no angle range.
const char* const kSlotKeys[4] = {"yawanim", "pitchanim", "rollanim", "visanim"};
const char* const kRangeKeys[3] = {"yawrange", "pitchrange", "rollrange"};
const char* const kInputKeys[3] = {"yawanimrange", "pitchanimrange", "rollanimrange"};

// Keys are appended in file order and not sorted, while the search in interpolateKeys relies on
// ascending times. hides is only ever raised, when a key is invisible.
void loadKeys(const CFGREADER& arg, std::vector<SAnimKey>& keys, bool& hides)
{
    for (int i = 0; i < arg.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = arg.GetBlock(i);
        if (arg.GetBlockID(i, "key") != 0)
            continue;
        SAnimKey key;
        key.time = block->GetVarFloat("time", 0.0f);
        readValues(block, "trans", key.trans.data(), 3);
        readValues(block, "rot", key.rot.data(), 4);
        key.visible = block->GetVarInt("vis", 1) != 0 ? 1 : 0;
        hides = hides || !key.visible;
        keys.push_back(key);
    }
}
} // namespace

void TPartState::resetPose()
{
    yaw = pitch = roll = vis = 0;
    keyframeRotation = Vec4f(0, 0, 0, 1);
    keyframeMatrix = identity4f();
    // The argument values are kept, so the next evaluate rebuilds the pose from them.
    keyframesDirty = keyframeMatrixDirty = 1;
    enabled = 1;
}

// Each map is a scale and an offset. An input of 0.5 gives angle 0 in all three angle slots, for
// example pitch: 0.5 * pi - pi/2 = 0.
CCAnim::CCAnim()
    : m_aSlotMaps{{2 * Math::kPiF, -Math::kPiF}, {Math::kPiF, -Math::kPiF / 2}, {2 * Math::kPiF, -Math::kPiF}, {1, 0}}
{
}

const CCAnim* CCAnim::empty()
{
    static const CCAnim s_empty;
    return &s_empty;
}

void CCAnim::load(const CFGREADER& block, const CFGREADER* companion)
{
    for (int slot = 0; slot < 4; ++slot)
    {
        const CFGVARIABLE* var = block.GetVar(kSlotKeys[slot]);
        if (!var)
            continue;
        int id = var->apVal[0]->I;
        if (id >= 0)
        {
            m_bHasSlots = true;
            if (slot < ANIM_VIS)
            {
                float range[2];
                // Degrees become radians here: a range of -45 to 45 gives scale 1.571 and offset
                // -0.785.
                if (readValues(&block, kRangeKeys[slot], range, 2))
                    m_aSlotMaps[slot] = {(range[1] - range[0]) / 180.0f * Math::kPiF, range[0] / 180.0f * Math::kPiF};
                float input[2];
                if (readValues(&block, kInputKeys[slot], input, 2))
                    m_aRanges[slot] = {input[0], input[1]};
            }
        }
        else if (slot == ANIM_VIS)
        {
            // A negative vis id inverts the part's vis.
            id = id == INT32_MIN ? INT32_MAX : -id;
            // Scale -1 and offset 1 turn a vis of 0.25 into 0.75.
            m_aSlotMaps[slot] = {-1, 1};
        }
        m_aSlotIds[slot] = id;
    }

    for (int i = 0; i < block.GetAllBlocks(); ++i)
    {
        if (block.GetBlockID(i, "arg") != 0)
            continue;
        const CFGREADER* arg = block.GetBlock(i);
        SEntry entry;
        entry.id = std::atoi(arg->GetParam());
        int order = arg->GetVarInt("order", 0);
        // The key is the negated order in an int16_t; the clamp at -32767 keeps the negation
        // within range, since 32768 would not fit.
        order = order < -32767 ? -32767 : (order > 32767 ? 32767 : order);
        bool hides = false;
        loadKeys(*arg, entry.keys, hides);
        m_Keyframe.insert(entry.id);
        if (hides)
            m_Hiding.insert(entry.id);
        const int id = entry.id;
        // multimap::insert places an entry after its equals: file order.
        m_Entries.insert({static_cast<int16_t>(-order), std::move(entry)});
        if (companion)
            for (int v = 0; v < companion->GetAllVars(); ++v)
            {
                const CFGVARIABLE* line = companion->GetVar(v);
                if (companion->GetVarID(v, "defarg:2") != 0)
                    continue;
                const int target = line->apVal[0]->I;
                // A negative target applies to every argument id. Later matching lines overwrite
                // earlier ones.
                if (target == id || target < 0)
                    m_Defaults[id] = line->apVal[1]->F;
            }
    }

    if (m_bHasSlots)
        for (int id : m_aSlotIds)
            if (id >= 0)
                m_Keyframe.insert(id);
}

bool CCAnim::findArgument(int id, int* slot) const
{
    // Slots are asked first because load also puts their ids into m_Keyframe; the other way round
    // they would be reported as ANIM_KEYFRAME. If two slots share an id, the lower one wins.
    if (m_bHasSlots)
        for (int s = 0; s < 4; ++s)
            if (m_aSlotIds[s] >= 0 && m_aSlotIds[s] == id)
            {
                *slot = s;
                return true;
            }
    if (m_Keyframe.count(id))
    {
        *slot = ANIM_KEYFRAME;
        return true;
    }
    return false;
}

void CCAnim::evaluate(TPartState& state) const
{
    // Whoever changes state.values must raise this flag, or the old pose stays.
    if (!state.keyframesDirty)
        return;
    state.keyframesDirty = 0;
    Vec3f offset;
    Math::Rotation3<float> rotation;
    bool enabled = true;
    for (const auto& [order, entry] : m_Entries)
    {
        (void)order;
        // The state's own value comes first, then the configured default, then 0.
        float v = 0;
        if (auto it = state.values.find(entry.id); it != state.values.end())
            v = it->second;
        else if (auto d = m_Defaults.find(entry.id); d != m_Defaults.end())
            v = d->second;
        Vec3f t;
        Vec4f r(0, 0, 0, 1);
        bool visible = true;
        // interpolateKeys takes the front key unchecked, so an entry without keys must skip it; it
        // then adds no movement and stays visible.
        if (!entry.keys.empty())
            interpolateKeys(v, entry.keys, t, r, visible);
        offset += t;
        // Rotations do not commute, so the entry order affects the result. Offsets are simply
        // summed, not turned by earlier rotations.
        rotation = rotation * Math::Rotation3<float>(r);
        // One hidden entry is enough to disable the part.
        enabled = enabled && visible;
    }
    state.keyframeOffset = offset;
    state.keyframeRotation = rotation.q;
    state.enabled = enabled ? 1 : 0;
}

void CCAnim::interpolateKeys(float value, const std::vector<SAnimKey>& keys, Vec3f& trans, Vec4f& rot, bool& visible)
{
    const int n = static_cast<int>(keys.size());
    const SAnimKey* pick = nullptr;
    // At or beyond the ends of 0..1 the first or last key is taken whole, whatever its own time.
    if (value <= 0 || n < 2)
        pick = &keys.front();
    else if (value >= 1)
        pick = &keys.back();
    if (pick)
    {
        trans = pick->trans;
        rot = pick->rot;
        visible = pick->visible != 0;
        return;
    }
    // Halves the span until lo and hi are neighbours. With times 0, 0.5 and 1, a value of 0.75
    // ends between the last two keys with t = 0.5; a value of exactly 0.5 ends at the middle key
    // with t = 1.
    int lo = 0, hi = n - 1;
    while (hi - lo > 1)
    {
        const int mid = (lo + hi) / 2;
        if (value > keys[mid].time)
            lo = mid;
        else
            hi = mid;
    }
    const SAnimKey& a = keys[hi - 1];
    const SAnimKey& b = keys[hi];
    const float t = (value - a.time) / (b.time - a.time);
    rot = Math::slerp(a.rot, b.rot, t).normalized();
    trans = a.trans * (1 - t) + b.trans * t;
    // Visibility switches instead of blending; at exactly t = 0.5 the earlier key still decides.
    visible = (t > 0.5f ? b.visible : a.visible) != 0;
}

void CAnimation::load(const CFGREADER& config, const CFGREADER* companion)
{
    for (int i = 0; i < config.GetAllBlocks(); ++i)
    {
        if (config.GetBlockID(i, "object") != 0)
            continue;
        const CFGREADER* block = config.GetBlock(i);
        const std::string name = block->GetVarString("name", "");
        // Names stay taken across repeated calls too, so an animation already handed out by find
        // is not replaced.
        if (name.empty() || m_Names.count(name))
            continue;
        auto anim = std::make_unique<CCAnim>();
        anim->load(*block, companion);
        m_Names.emplace(name, std::move(anim));
    }
}

const CCAnim* CAnimation::find(const std::string& name) const
{
    auto it = m_Names.find(name);
    // Never null, so a part without an animation needs no special case.
    return it == m_Names.end() ? CCAnim::empty() : it->second.get();
}

void CAnimation::bindParts(const CShapeSet& shapes)
{
    // The pointers are borrowed from m_Names or the shared empty animation. A part whose animation
    // is loaded later stays on the empty one until the next bind.
    m_vParts.clear();
    for (const CConvex* part : shapes.parts())
        m_vParts.push_back(find(part->getName()));
}
} // namespace Collision
