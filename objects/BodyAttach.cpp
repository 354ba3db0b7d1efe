// The body hierarchy: children on numbered attach sites of their parent,
// the parent link and the player focus that runs down the tree.
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "objects/CollisionImage.h"
#include "objects/GameScript.h"
#include "objects/MathHelpers.h"
#include "objects/PhysicsBody.h"
#include "objects/PhysicsBodyChanges.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"

#include "script/CodeUnit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Deeper part trees than this are taken as malformed.
constexpr int kMaxPartDepth = 256;

// The site's current transform becomes transform, its orientation the one
// of that transform.
void placeSite(SAttachSite& site, const double transform[16])
{
    float single[16];
    toMatrix4f(single, transform);
    float orientation[4];
    quaternionFromMatrix3f(single, orientation);
    site.setCurrent(transform, orientation);
}
} // namespace

CPhysicsBody* CPhysicsBody::getRootBody()
{
    CPhysicsBody* body = this;
    while (body->m_pParent)
        body = body->m_pParent;
    return body;
}

const SAttachInfo* CPhysicsBody::getAttachInfo(const CPhysicsBody* child) const
{
    if (child && child->m_pPlacedOn == this && child->m_pParent == this)
        return child->m_pPlacedInfo;
    auto found = m_Children.find(const_cast<CPhysicsBody*>(child));
    return found == m_Children.end() ? nullptr : &found->second;
}

const SAttachSite* CPhysicsBody::getAttachSite(const CPhysicsBody* child) const
{
    if (child && child->m_pPlacedOn == this && child->m_pParent == this)
        return child->m_pPlacedSite;
    const SAttachInfo* info = getAttachInfo(child);
    if (!info)
        return nullptr;
    auto site = m_AttachSites.find(info->m_iAttachSiteID);
    return site == m_AttachSites.end() ? nullptr : &site->second;
}

bool CPhysicsBody::attachChild(CPhysicsBody* child, int32_t siteId)
{
    if (!child || child == this || !m_AttachSites.count(siteId))
        return false;
    // A body cannot hang below itself: every walk up or down the tree
    // (world transforms, roots, queries) would never end.
    int32_t depth = 0;
    for (const CPhysicsBody* up = m_pParent; up; up = up->m_pParent)
        if (up == child || ++depth > 4096)
            return false;
    // A child has one parent: the old parent's map must not keep it.
    if (child->m_pParent && child->m_pParent != this)
        child->m_pParent->detachChild(child);
    SAttachInfo& info = m_Children[child];
    info = SAttachInfo{child, siteId};
    listChildren();
    child->m_pPlacedOn = this;
    child->m_pPlacedInfo = &info;
    child->m_iPlacedSiteId = siteId;
    child->m_pPlacedSite = &m_AttachSites.find(siteId)->second;
    child->setParent(this);
    if (getOwner())
        getOwner()->onHierarchyChanged();
    getRootBody()->onHierarchyChanged();
    return true;
}

void CPhysicsBody::detachChild(CPhysicsBody* child)
{
    auto found = m_Children.find(child);
    if (found == m_Children.end())
        return;
    child->clearParent();
    CPhysicsBodyParents::noteChange();
    child->m_pPlacedOn = nullptr;
    m_Children.erase(found);
    listChildren();
    if (getOwner())
        getOwner()->onHierarchyChanged();
    getRootBody()->onHierarchyChanged();
    child->onHierarchyChanged();
}

void CPhysicsBody::listChildren()
{
    m_ChildList.assign(m_Children.begin(), m_Children.end());
}

void CPhysicsBody::setParent(CPhysicsBody* parent)
{
    m_pParent = parent;
    CPhysicsBodyParents::noteChange();
    if (parent && parent->m_bPlayerFocus)
        setPlayerFocus(true);
}

void CPhysicsBody::setPlayerFocus(bool focus)
{
    m_bPlayerFocus = focus;
    for (auto& [child, info] : m_Children)
        child->setPlayerFocus(focus);
    if (auto image = m_pVisualImages->find(1); image != m_pVisualImages->end())
        image->second.m_bShown = focus ? 1 : 0;
    if (auto image = m_pVisualImages->find(2); image != m_pVisualImages->end())
        image->second.m_bShown = focus ? 0 : 1;
}

// "convex" = part name[, keep place]: the site moves with that part of the
// collision image. Kept (the default), the configured place holds while the
// part is at its load placement; otherwise it is taken in the part's frame.
void CPhysicsBody::bindSiteToPart(CFGREADER* block, SAttachSite& site) const
{
    const CFGVARIABLE* convex = block->GetVar("convex");
    if (!convex || convex->AllVals < 1 || !m_pCollisionImage)
        return;
    Collision::CShapeSet* shapes = m_pCollisionImage->getShapeSet();
    const Collision::CConvex* shape = shapes ? shapes->findPart(convex->apVal[0]->Text) : nullptr;
    Collision::CConvexInstance* part = m_pCollisionImage->instanceOf(shape);
    if (!part)
        return;
    site.m_pBoundPart = part;
    // The part's rest placement in the body frame.
    double placement[16];
    fromCollisionMatrix(placement, shape->getModelMatrix());
    const bool keepPlace = convex->AllVals < 2 || convex->apVal[1]->B;
    if (keepPlace)
    {
        double inverse[16];
        invertRigidTransform4d(inverse, placement);
        multiply4d(site.m_SiteTransform, site.m_SiteTransform, inverse);
    }
    else
    {
        double current[16];
        multiply4d(current, site.m_SiteTransform, placement);
        placeSite(site, current);
    }
}

void CPhysicsBody::updateAttachSitesFromParts()
{
    for (auto& [id, site] : m_AttachSites)
    {
        double current[16];
        std::memcpy(current, site.m_SiteTransform, sizeof current);
        // The depth bound keeps a malformed (cyclic) part chain from hanging the tick.
        int depth = 0;
        for (const Collision::CConvexInstance* part = site.m_pBoundPart; part && depth < kMaxPartDepth;
             part = part->getParentInstance(), ++depth)
        {
            double animated[16];
            fromCollisionMatrix(animated, part->getLocalMatrix());
            multiply4d(current, current, animated);
        }
        // A site whose parts hold keeps its stamp: the bodies on it keep theirs.
        placeSite(site, current);
    }
}

bool CPhysicsBody::isConvexAttachSite(const Collision::CConvexInstance* part) const
{
    return isConvexAttachSite(part, 0);
}

bool CPhysicsBody::isConvexAttachSite(const Collision::CConvexInstance* part, int depth) const
{
    if (!part || depth >= kMaxPartDepth)
        return false;
    for (const auto& [id, site] : m_AttachSites)
        if (site.m_pBoundPart == part)
            return true;
    const Collision::CConvex* convex = part->getConvex();
    if (!convex || !part->getSet())
        return false;
    for (const Collision::CConvex* sub : convex->parts())
        if (isConvexAttachSite(part->getSet()->instanceOf(sub), depth + 1))
            return true;
    return false;
}

CPhysicsBody* CPhysicsBody::loadAttachBlock(CFGREADER* block, const SObjectAttr& attributes)
{
    if (!block)
        return nullptr;
    const int32_t siteId = std::atoi(block->GetParam());
    if (m_AttachSites.count(siteId))
        return nullptr;

    SAttachSite site;
    float angles[3] = {0, 0, 0};
    if (block->GetVarFloatVector(angles, 3, "rotation"))
    {
        float r[9];
        rotationFromDegrees3f(r, angles[0], angles[1], angles[2]);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                site.m_SiteTransform[row * 4 + col] = r[row * 3 + col];
    }
    float position[3] = {0, 0, 0};
    if (block->GetVarFloatVector(position, 3, "position"))
        for (int i = 0; i < 3; ++i)
            site.m_SiteTransform[12 + i] = position[i];
    placeSite(site, site.m_SiteTransform);
    bindSiteToPart(block, site);
    m_AttachSites.emplace(siteId, site);

    if ((attributes.m_Flags0 & ATTR_NO_ATTACHED_OBJECTS) || isNetReplica() || !getOwner())
        return nullptr;
    const CFGVARIABLE* object = block->GetVar("object");
    if (!object || object->AllVals < 1)
        return nullptr;
    char path[256];
    std::snprintf(path, sizeof path, "%s", object->apVal[0]->Text);
    if (CGameObjectExeInst* script = getScriptInstance(); script && script->getUnit())
    {
        const int32_t entry = script->getUnit()->findFunction("OnObjectAttach", 2);
        if (entry >= 0)
        {
            ScriptValue args[2] = {intValue(siteId), textBufferValue(path)};
            ScriptValue result{};
            if (!callScript(entry, &result, args, 2) || !scriptResultIsTrue(result))
                std::snprintf(path, sizeof path, "%s", object->apVal[0]->Text);
            path[sizeof path - 1] = 0;
        }
    }
    if (!path[0])
        return nullptr;

    CGameObject* created = getOwner()->createObject(path, 0, attributes);
    if (!created)
        return nullptr;
    auto* body = dynamic_cast<CPhysicsBody*>(created);
    if (!body)
    {
        // Unattached, nobody would own it: report and take it out again.
        reportConfigError("attach object is not a body", path);
        getOwner()->removeObject(created);
        return nullptr;
    }
    attachChild(body, siteId);
    return body;
}
} // namespace SimulationSystem
