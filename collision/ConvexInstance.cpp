/*
 * Keeps what one body holds for one convex: its animation state, world arrays, mass validity and
 * anchor points. Geometric queries are passed on to the shared convex with this instance as the
 * argument. Changes to arguments or slots only mark the pose for update and clear mass data; the
 * matrices are rebuilt later by the convex. Mass invalidation climbs from a part through its
 * parents to the record of the set, which therefore has to contain the instances of those parents.
 */
#include "collision/ConvexInstance.h"

#include "collision/Convex.h"
#include "collision/ConvexSet.h"

namespace Collision
{
namespace
{
int32_t g_serials = 0;
int32_t g_anchors = 0;
} // namespace

int32_t nextInstanceSerial()
{
    // Serials wrap without touching -1, the mark of an instance out of play.
    const int32_t serial = g_serials;
    // Wrapping by hand avoids signed overflow. Serials are unique only until the counter has gone
    // round once.
    g_serials = g_serials == INT32_MAX ? 0 : g_serials + 1;
    return serial;
}

CConvexInstance::CConvexInstance(CConvexSet* set, CConvex* convex)
    : m_iSerial(nextInstanceSerial()), m_pSet(set), m_pConvex(convex), m_pAnim(CCAnim::empty())
{
    if (!convex)
        return;
    // The instance starts in the rest pose. The arrays are sized here once because the convex
    // later fills them by index without resizing, so its mesh must not grow afterwards.
    m_Local = convex->getPivotMatrix();
    m_BodyCentre = convex->getModelCentre();
    m_pAnim = convex->getDefaultAnimation();
    m_vWorldFaceNormals.resize(convex->faces().size());
    m_vWorldEdgeNormals.resize(convex->edges().size());
    m_vWorldVertices.resize(convex->vertices().size());
}

void CConvexInstance::drawOutline(const Vec4f& colour) const
{
    if (m_pConvex)
        m_pConvex->drawOutline(*this, colour);
}

float CConvexInstance::getRadius(bool withExtrusion) const
{
    float r = m_pConvex ? m_pConvex->getRadius() : 0;
    if (withExtrusion && m_pSet)
        r += m_pSet->getExtrusionLength();
    return r;
}

float CForestConvexInstance::getRadius(bool withExtrusion) const
{
    // A negative own radius means none was set. When one is set, the extrusion is not added to it.
    return m_fOwnRadius >= 0 ? m_fOwnRadius : CConvexInstance::getRadius(withExtrusion);
}

int CConvexInstance::intersectSegment(const Vec3d& from, const Vec3d& to, Vec3d* pointsOut, Vec3d* normalsOut,
                                      int capacity, int8_t side) const
{
    return m_pConvex ? m_pConvex->intersectSegment(from, to, pointsOut, normalsOut, capacity, *this, side) : 0;
}

float CConvexInstance::distanceToPoint(const Vec3d& point, float radius, Vec3d& pointOut, Vec3f& normalOut) const
{
    return m_pConvex ? m_pConvex->distanceToPoint(point, radius, pointOut, normalOut, this) : 1;
}

bool CConvexInstance::hasFaces() const
{
    // A part counts by its vertices and its active state; the face list itself is not consulted.
    return m_pConvex && !m_pConvex->vertices().empty() && m_State.isActive();
}

CConvexInstance* CConvexInstance::getParentInstance() const
{
    const CConvex* parent = m_pConvex ? m_pConvex->getParent() : nullptr;
    return parent && m_pSet ? m_pSet->instanceOf(parent) : nullptr;
}

void CConvexInstance::setArgument(int id, float value, int slot)
{
    // A negative slot asks for a search: the first of the four slots bound to this id takes the
    // value, and without a match it is stored as a keyframe argument.
    if (slot < 0)
    {
        slot = ANIM_KEYFRAME;
        if (m_pAnim && m_pAnim->hasSlotArguments())
            for (int s = 0; s < 4; ++s)
                if (m_pAnim->slotId(s) == id)
                {
                    slot = s;
                    break;
                }
    }
    if (slot < ANIM_KEYFRAME)
    {
        setPartState(slot, value);
        return;
    }
    if (slot != ANIM_KEYFRAME)
        return;
    // Clamped to 0..1; NaN counts as 0.
    const float c = value > 1 ? 1.0f : (value >= 0 ? value : 0.0f);
    auto it = m_State.values.find(id);
    // Repeating the stored value costs no update. The first value for an id always passes, even 0.
    if (it != m_State.values.end() && it->second == c)
        return;
    m_State.keyframesDirty = m_State.keyframeMatrixDirty = 1;
    m_State.values[id] = c;
    bool activityChanged = false;
    if (m_pAnim && m_pAnim->isHiding(id))
    {
        // An argument that can hide the part is evaluated at once instead of at the next update,
        // because markChanged must know now whether the part appeared or vanished.
        const bool before = m_State.isActive();
        m_pAnim->evaluate(m_State);
        activityChanged = before != m_State.isActive();
    }
    markChanged(activityChanged);
}

void CConvexInstance::setPartState(int slot, float value)
{
    if (slot < 0 || slot > ANIM_VIS)
        return;
    const CCAnim* anim = m_pAnim ? m_pAnim : CCAnim::empty();
    const CCAnim::SRange& range = anim->inputRange(slot);
    float x;
    if (range.min == 0 && range.max == 1)
        x = value;
    else if (range.max != range.min)
    {
        // Maps the input range to 0..1: for -45..45 the value 0 gives 0.5, and with scale 2 and
        // offset 1 the slot receives 2. An input range of exactly 0..1 skips this and is not
        // clamped; an empty range leaves just the offset.
        x = (value - range.min) / (range.max - range.min);
        x = x > 1 ? 1.0f : (x >= 0 ? x : 0.0f);
    }
    else
        x = 0;
    const CCAnim::SSlotMap& map = anim->slotMap(slot);
    const float result = x * map.scale + map.offset;
    float* target[4] = {&m_State.yaw, &m_State.pitch, &m_State.roll, &m_State.vis};
    const bool before = m_State.isActive();
    if (*target[slot] != result)
        *target[slot] = result;
    markChanged(before != m_State.isActive());
}

void CConvexInstance::markChanged(bool activityChanged)
{
    m_bNeedsUpdate = 1;
    if (activityChanged)
    {
        // Appearing or vanishing changes this part's own mass data, so the climb starts here and
        // the set is told as well.
        invalidateMassUpward();
        if (m_pSet)
            m_pSet->markChanged();
        return;
    }
    // Only the pose within the parent changed: the parent's data moves.
    CConvex* parent = m_pConvex ? m_pConvex->getParent() : nullptr;
    // A moved part keeps its own mass data, and the climb starts at the parent. A root has no
    // parent instance, so only the set's record is cleared.
    CConvexInstance* up = parent && m_pSet ? m_pSet->instance(parent->getPartIndex()) : nullptr;
    if (up)
        up->invalidateMassUpward();
    else if (m_pSet)
        m_pSet->massRecord().valid = 0;
}

void CConvexInstance::invalidateMassUpward()
{
    CConvexInstance* current = this;
    // Stopping at the first instance already invalid is enough as long as its ancestors were
    // cleared with it. Whoever sets the flag again must therefore validate parents only after
    // their parts.
    while (current && current->m_bMassValid)
    {
        current->m_bMassValid = 0;
        CConvex* parent = current->m_pConvex ? current->m_pConvex->getParent() : nullptr;
        if (!parent)
        {
            if (current->m_pSet)
                current->m_pSet->massRecord().valid = 0;
            return;
        }
        current = current->m_pSet ? current->m_pSet->instance(parent->getPartIndex()) : nullptr;
    }
}

void CConvexInstance::resetAnimation(const CCAnim* animation)
{
    // Null selects the convex's default animation, or the empty one when there is no convex.
    m_pAnim = animation ? animation : (m_pConvex ? m_pConvex->getDefaultAnimation() : CCAnim::empty());
    m_State.resetPose();
    m_bNeedsUpdate = 1;
    invalidateMassUpward();
    if (m_pSet)
    {
        // A root whose own data was not valid yet still moves the record.
        m_pSet->massRecord().valid = 0;
        m_pSet->markChanged();
    }
}

void CConvexInstance::resetContactCache()
{
    m_iTracked = 0;
    // The new serial separates this instance from anything recorded under the old one. It is never
    // -1, so an instance that was out of play takes part in contacts again.
    m_iSerial = nextInstanceSerial();
}

int32_t CConvexInstance::addAnchor(const Vec3d& worldPoint, const Vec3f& worldDirection)
{
    const int32_t id = g_anchors;
    g_anchors = g_anchors == INT32_MAX ? 0 : g_anchors + 1;
    if (m_Anchors.count(id))
        return id;
    // The world matrix read as a rigid transform: transposed rotation, negated translation.
    const Vec3d rel = worldPoint - Math::translationOf(m_World);
    TAnchorPoint anchor;
    for (int j = 0; j < 3; ++j)
    {
        // The dot product with each world axis undoes the rotation, which needs unit,
        // perpendicular rows. With no rotation and a translation of (10, 0, 0), the world point
        // (12, 1, 0) becomes (2, 1, 0). Subtracting in double first keeps the small local value
        // exact enough for float.
        const Vec3d axis(m_World.m[j][0], m_World.m[j][1], m_World.m[j][2]);
        anchor.localPosition[j] = static_cast<float>(rel.dot(axis));
        anchor.localDirection[j] = static_cast<float>(Vec3d(worldDirection).dot(axis));
    }
    anchor.worldDirection = worldDirection;
    anchor.worldPosition = worldPoint;
    anchor.tick = m_pSet ? m_pSet->getUpdateTick() : 0;
    m_Anchors.emplace(id, anchor);
    return id;
}

const TAnchorPoint* CConvexInstance::findAnchor(int32_t id) const
{
    auto it = m_Anchors.find(id);
    return it == m_Anchors.end() ? nullptr : &it->second;
}

void CConvexInstance::removeAnchor(int32_t id)
{
    m_Anchors.erase(id);
}

void CConvexInstance::updateAnchors()
{
    // World positions are derived from the fixed local ones each time, so errors do not build up
    // over ticks. The world matrix must already be the new one.
    for (int i = 0; i < m_iTracked; ++i)
        m_aTracked[i].world = Math::transformPoint(Vec3d(m_aTracked[i].local), m_World);
    const Mat4f rotation = Math::convert<float>(m_World);
    for (auto& [id, anchor] : m_Anchors)
    {
        (void)id;
        anchor.worldDirection = Math::transformDirection(anchor.localDirection, rotation);
        anchor.worldPosition = Math::transformPoint(Vec3d(anchor.localPosition), m_World);
    }
}
} // namespace Collision
