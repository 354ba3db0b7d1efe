#pragma once
// The convex set of one body: one instance of every part of its shape set,
// the body-level bounds, the extrusion, the pair cache and the mass record.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "collision/MassProperties.h"
#include "collision/PairCache.h"
#include "collision/Types.h"

namespace Collision
{
class CShapeSet;
class CConvex;
class CConvexInstance;
class CAnimation;

class CConvexSet
{
public:
    explicit CConvexSet(CShapeSet* shapeSet);
    ~CConvexSet();
    CConvexSet(const CConvexSet&) = delete;
    CConvexSet& operator=(const CConvexSet&) = delete;

    // Places every part in the world from the body's world matrix.
    void updateInstances(const Mat4d& bodyWorld);
    // Sweeps the set along +-e (null: no sweep). Unless forced, a vector
    // within sqrt(0.1) of the stored one changes nothing.
    void setExtrusion(const Vec3f* e, bool force);
    void markChanged() { ++m_uChangeCounter; }
    void setUpdateTick(int32_t tick) { m_iUpdateTick = tick; }
    int32_t getUpdateTick() const { return m_iUpdateTick; }
    float getBoundingRadius();
    Vec3f getBoundsCentre();
    // Recomputes the bounds when the set changed; returns the change counter.
    uint16_t computeBounds();
    void updateAnimations();
    void resetContactCaches();
    // Binds an animation of the shape set (null: every part's default).
    void setAnimation(const CAnimation* animation);
    // A part that listens to an argument: its index in the set and the slot
    // it listens through (CCAnim::findArgument).
    struct SArgumentListener
    {
        int32_t part;
        int32_t slot;
    };
    // The parts that listen to argument id, in the parts' order; null when
    // none does. Found once for all arguments from the parts' animations
    // (a body binds its arguments to its parts by these), and again after
    // the animation changes.
    const std::vector<SArgumentListener>* listenersOf(int id);
    // Outlines of the active parts in colour, or each in its palette colour.
    void drawOutlines(const Vec4f* colour);
    // The set's mass record at unit density.
    const SMassProperties& computeMassProperties();

    CShapeSet* getShapeSet() const { return m_pShapeSet; }
    const std::vector<CConvexInstance*>& instances() const { return m_vInstances; }
    CConvexInstance* instance(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_vInstances.size()) ? m_vInstances[index] : nullptr;
    }
    // The instance of a part of this set's shape set, or null (a dummy, a
    // convex of another shape set, null).
    CConvexInstance* instanceOf(const CConvex* convex) const;
    CPairCache& pairCache() { return m_PairCache; }
    SMassProperties& massRecord() { return m_Mass; }
    float getExtrusionLength() const { return m_fExtrusionLength; }
    const Vec3f& getExtrusionVector() const { return m_Extrusion; }
    uint16_t getChangeCounter() const { return m_uChangeCounter; }
    // The set's place in the order the sets were made: unlike their
    // addresses, the same in every run of the same events.
    uint64_t getSerial() const { return m_uSerial; }
    uint64_t getOwnerValue() const { return m_uOwner; }
    void setOwnerValue(uint64_t value) { m_uOwner = value; }

private:
    uint64_t m_uSerial;
    uint64_t m_uOwner = 0;
    int32_t m_iUpdateTick = 0;
    CPairCache m_PairCache;
    CShapeSet* m_pShapeSet;
    std::vector<CConvexInstance*> m_vInstances; // owned, at the parts' indices
    std::unordered_map<int, std::vector<SArgumentListener>> m_Listeners;
    bool m_bListenersFound = false;
    uint16_t m_uChangeCounter = 0;
    uint16_t m_uBoundsCounter = 0xFFFF;
    Vec3f m_BoundsCentre;
    float m_fRadius;
    float m_fExtrusionLength = 0;
    Vec3f m_Extrusion;
    SMassProperties m_Mass;
};
} // namespace Collision
