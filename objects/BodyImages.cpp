// The image step around the per-tick hooks: bringing the collision and hit
// images up to date with the current render record, the bounding radius that
// covers a body and its children, the debug outlines and the sound position.
#include "collision/ConvexSet.h"

#include "objects/CollisionImage.h"
#include "objects/GameScript.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/sound/Sound.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
const Collision::Vec4f kCollisionOutline{1, 1, 1, 1};
const Collision::Vec4f kHitOutline{1, 0, 0, 1};

double distance3(const TVec3d& a, const TVec3d& b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

void CPhysicsBody::refreshImageOutlines()
{
    if (!getOwner() || !getOwner()->isOutlineOn() || !m_pCollisionImage)
        return;
    m_pCollisionImage->drawOutlines(&kCollisionOutline);
    if (m_pHitImage)
        m_pHitImage->drawOutlines(&kHitOutline);
}

void CPhysicsBody::update(float timeStep)
{
    // Outlines drawn from images of an older generation would lag the body.
    // The host's switch first: while it is off (every tick but a debugging
    // view's) the generation the images were made for is left unread.
    const ISimulationHost* host = getOwner();
    if (host && host->isOutlineOn() && m_uImagesGenerationSeen == m_uImageGeneration)
        refreshImageOutlines();
    if (m_iOnSimulate >= 0)
    {
        const ScriptValue dt = floatValue(timeStep);
        callScript(m_iOnSimulate, nullptr, &dt, 1);
    }
    ageContacts();
}

void CPhysicsBody::updateReplicaImage(float timeStep)
{
    (void)timeStep;
    refreshImageOutlines();
}

void CPhysicsBody::updateSoundPosition(float timeStep)
{
    (void)timeStep;
    if (m_pSoundObject && m_iTickCounter != 0)
        m_pSoundObject->updatePosition(m_WorldTransform);
}

bool CPhysicsBody::applyArgs(const TAnimationVals& args, bool attachSitesOnly)
{
    return applyArgsToImage(m_CollisionBindings, m_pCollisionImage, args, attachSitesOnly);
}

void CPhysicsBody::updateImages(const double centre[3], float radius, const float offset[3])
{
    (void)centre;
    (void)radius;
    bool refreshed = false;
    if (m_pCollisionImage && m_uImagesGenerationSeen != m_uImageGeneration)
    {
        applyArgsToImage(m_CollisionBindings, m_pCollisionImage, m_pCurrent->m_Args, false, m_pCurrent->m_uArgLayout);
        const Collision::Mat4d world = toCollisionMatrix(m_WorldTransform);
        m_pCollisionImage->updateInstances(world);
        m_pCollisionImage->setUpdateTick(m_iTickCounter);
        if (m_pHitImage)
        {
            applyArgsToImage(m_HitBindings, m_pHitImage, m_pCurrent->m_Args, false, m_pCurrent->m_uArgLayout);
            m_pHitImage->updateInstances(world);
        }
        m_uImagesGenerationSeen = m_uImageGeneration;
        refreshed = true;
    }
    if (!m_pCollisionImage)
        return;
    const bool extrude = offset && (offset[0] != 0 || offset[1] != 0 || offset[2] != 0);
    if (extrude)
    {
        const Collision::Vec3f sweep(offset[0], offset[1], offset[2]);
        m_pCollisionImage->setExtrusion(&sweep, refreshed);
    }
    else
        // Forced, so that the stored offset is zeroed too: a later offset
        // near the old one must not be skipped while no sweep is in effect.
        m_pCollisionImage->setExtrusion(nullptr, true);
}

void CPhysicsBody::updateBoundingSphere(uint8_t imageIndex)
{
    if (m_iTickCounter == 0 || m_bStatic || !m_pCollisionImage || !isEnabled() || m_bSkipInQueries)
        return;
    // A root body refreshes on its collision-update ticks only; a child
    // whenever its parent asks.
    if (!m_pParent && !isCollisionUpdateTick())
        return;
    growBoundingSphere(imageIndex);
}

void CPhysicsBody::updateRootBoundingSphere(uint8_t imageIndex)
{
    if (m_iTickCounter == 0 || m_bStatic || !m_pCollisionImage || m_bSkipInQueries || !isCollisionUpdateTick())
        return;
    growBoundingSphere(imageIndex);
}

void CPhysicsBody::growBoundingSphere(uint8_t imageIndex)
{
    const bool hit = imageIndex != 0;
    Collision::CConvexSet* image = hit && m_pHitImage ? m_pHitImage : m_pCollisionImage;
    float& radius = m_RadiusOverrides[hit ? 1 : 0];
    radius = image->getBoundingRadius();
    for (const auto& [child, info] : m_Children)
        child->updateBoundingSphere(imageIndex);

    const TVec3d own = getBoundsCenterWorld(hit);
    for (const auto& [child, info] : m_Children)
    {
        if (child->m_iTickCounter <= 0 || !child->m_pCollisionImage || !child->isEnabled() || child->m_bSkipInQueries)
            continue;
        const double reach = child->getRadius(hit) + distance3(child->getBoundsCenterWorld(hit), own);
        radius = std::max(radius, static_cast<float>(reach));
    }
}
} // namespace SimulationSystem
