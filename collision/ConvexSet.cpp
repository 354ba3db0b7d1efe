/*
 * Owns the instances of a shape set's parts and drives them from the part roots for world
 * placement, extrusion and bounds. Instances sit at their parts' indices, and the lookups here
 * rest on that. Results that cost work are kept: bounds until the change counter moves, argument
 * listeners until setAnimation. The extrusion length also decides which vertices the distance
 * solver reads.
 */
#include "collision/ConvexSet.h"

#include <algorithm>
#include <atomic>

#include "collision/Animation.h"
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ShapeSet.h"

namespace Collision
{
namespace
{
// Eight entries, because drawOutlines picks one with the low three bits of the part's name hash.
const Vec4f kPalette[8] = {{1, 0, 0, 1},       {0, 1, 0, 1}, {0.25f, 0.25f, 1, 1}, {1, 1, 0, 1},
                           {1, 0, 1, 1},       {0, 1, 1, 1}, {1, 0.5f, 0.5f, 1},   {0.5f, 1, 0.5f, 1}};
// Each thread's sets take rising serials; two missions in one process
// (a host and its joiner) may make sets at the same time.
std::atomic<uint64_t> g_setSerials{0};
} // namespace

CConvexSet::CConvexSet(CShapeSet* shapeSet)
    : m_uSerial(g_setSerials.fetch_add(1, std::memory_order_relaxed)), m_pShapeSet(shapeSet),
      m_fRadius(shapeSet ? shapeSet->getRadius() : 0)
{
    if (!shapeSet)
        return;
    m_vInstances.reserve(shapeSet->parts().size());
    // Pushed in the order of parts(), which lets instance() find them by part index.
    for (CConvex* part : shapeSet->parts())
        m_vInstances.push_back(new CConvexInstance(this, part));
}

CConvexSet::~CConvexSet()
{
    for (CConvexInstance* instance : m_vInstances)
        delete instance;
}

CConvexInstance* CConvexSet::instanceOf(const CConvex* convex) const
{
    // A part index means something only within its own shape set, so the sets are compared before
    // the lookup.
    if (!convex || convex->getShapeSet() != m_pShapeSet)
        return nullptr;
    CConvexInstance* found = instance(convex->getPartIndex());
    return found && found->getConvex() == convex ? found : nullptr;
}

void CConvexSet::updateInstances(const Mat4d& bodyWorld)
{
    if (!m_pShapeSet)
        return;
    for (const CConvex* root : m_pShapeSet->roots())
        if (CConvexInstance* inst = instance(root->getPartIndex()))
            root->updateWorldGeometry(bodyWorld, *inst);
}

void CConvexSet::setExtrusion(const Vec3f* e, bool force)
{
    if (!e)
    {
        // Zero length is the switch by which CConvexSolver::distanceBetween goes back to the plain
        // world vertices.
        m_fExtrusionLength = 0;
        if (force)
            m_Extrusion = Vec3f();
        return;
    }
    // Compares squared lengths: a stored (1, 0, 0) and a new (1.3, 0, 0) differ by 0.09 and
    // nothing is done, while (1.4, 0, 0) differs by 0.16 and is taken.
    if (!force && (*e - m_Extrusion).lengthSquared() <= 0.1f)
        return;
    m_fExtrusionLength = e->length();
    if (m_pShapeSet)
        for (const CConvex* root : m_pShapeSet->roots())
            if (CConvexInstance* inst = instance(root->getPartIndex()))
                root->collectWorldPoints(*e, *inst);
    m_Extrusion = *e;
}

uint16_t CConvexSet::computeBounds()
{
    // The counters start apart (0 and 0xFFFF), so a fresh set computes its bounds without having
    // been marked as changed.
    if (m_uChangeCounter == m_uBoundsCounter)
        return m_uChangeCounter;
    // The parts are posed with the identity before their centres are read, which puts the bounds
    // in the body's own frame.
    const Mat4f identity = identity4f();
    if (m_pShapeSet)
        for (const CConvex* root : m_pShapeSet->roots())
            if (CConvexInstance* inst = instance(root->getPartIndex()))
                root->transformInstance(identity, *inst);
    // The box starts inside out, so the first sphere sets both sides on each axis.
    Vec3f lo(999999, 999999, 999999), hi(-999999, -999999, -999999);
    bool any = false;
    for (const CConvexInstance* inst : m_vInstances)
    {
        if (!inst->hasFaces())
            continue;
        any = true;
        const float r = inst->getRadius(false);
        const Vec3f c = inst->getBodyCentre();
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min(lo[k], c[k] - r);
            hi[k] = std::max(hi[k], c[k] + r);
        }
    }
    // The sphere is centred on the box around the parts' spheres, then widened to hold them. Two
    // spheres of radius 1 at x = 0 and x = 4 give a box from -1 to 5, centre 2 and radius 2 + 1 =
    // 3.
    m_BoundsCentre = any ? (lo + hi) * 0.5f : Vec3f();
    m_fRadius = 0;
    for (const CConvexInstance* inst : m_vInstances)
        if (inst->hasFaces())
            m_fRadius = std::max(m_fRadius, (inst->getBodyCentre() - m_BoundsCentre).length() + inst->getRadius(false));
    m_uBoundsCounter = m_uChangeCounter;
    return m_uChangeCounter;
}

float CConvexSet::getBoundingRadius()
{
    computeBounds();
    return m_fRadius;
}

Vec3f CConvexSet::getBoundsCentre()
{
    computeBounds();
    return m_BoundsCentre;
}

void CConvexSet::updateAnimations()
{
    for (auto it = m_vInstances.rbegin(); it != m_vInstances.rend(); ++it)
        if (CConvex* convex = (*it)->getConvex())
            convex->updateAnimation(**it);
}

void CConvexSet::resetContactCaches()
{
    for (auto it = m_vInstances.rbegin(); it != m_vInstances.rend(); ++it)
        (*it)->resetContactCache();
}

void CConvexSet::setAnimation(const CAnimation* animation)
{
    // The listener lists come from the parts' animations, so they are rebuilt on the next
    // listenersOf call. Pointers it returned earlier last only until then.
    m_bListenersFound = false;
    for (size_t i = 0; i < m_vInstances.size(); ++i)
    {
        const CCAnim* anim = nullptr;
        // Animation parts are matched by index; parts past the end of the animation's list get
        // null and so their default.
        if (animation && i < animation->parts().size())
            anim = animation->parts()[i];
        m_vInstances[i]->resetAnimation(anim);
    }
}

const std::vector<CConvexSet::SArgumentListener>* CConvexSet::listenersOf(int id)
{
    if (!m_bListenersFound)
    {
        m_Listeners.clear();
        for (size_t l = 0; l < m_vInstances.size(); ++l)
        {
            const CCAnim* animation = m_vInstances[l]->getAnimation();
            if (!animation)
                continue;
            const auto part = static_cast<int32_t>(l);
            // A part listens to its slot arguments and its keyframe ones;
            // it is listed once under each.
            auto listen = [&](int argument) {
                // Parts are visited in rising order, so looking at the last entry is enough to
                // keep a part from being listed twice. The index operator creates the list even
                // when findArgument then refuses, which is why the final lookup also treats an
                // empty list as none.
                std::vector<SArgumentListener>& parts = m_Listeners[argument];
                int slot = 0;
                if ((parts.empty() || parts.back().part != part) && animation->findArgument(argument, &slot))
                    parts.push_back({part, slot});
            };
            if (animation->hasSlotArguments())
                for (int s = 0; s < 4; ++s)
                    if (animation->slotId(s) >= 0)
                        listen(animation->slotId(s));
            for (int argument : animation->keyframeArguments())
                listen(argument);
        }
        m_bListenersFound = true;
    }
    const auto found = m_Listeners.find(id);
    return found == m_Listeners.end() || found->second.empty() ? nullptr : &found->second;
}

void CConvexSet::drawOutlines(const Vec4f* colour)
{
    for (const CConvexInstance* inst : m_vInstances)
        if (inst->hasFaces())
            inst->drawOutline(colour ? *colour : kPalette[inst->getConvex()->getNameHash() & 7]);
}
} // namespace Collision
