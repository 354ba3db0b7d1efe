/*
 * Turns a stored simulation host and object id into live objects and answers questions about them.
 * Each query goes through getObject, so every call looks the id up again and nothing found is
 * cached between calls. The typed getters compare the object's type code and give null on a
 * mismatch; the target, air, destroyed and engageable tests build on them. The free functions
 * below hold the thresholds for objects the caller has already resolved.
 */
#include "ai/plane/pilot/ObjectRef.h"

#include "aircraft/Plane.h"

#include "vehicles/CommObjProperties.h"

#include "world/Aerostat.h"
#include "world/StaticBlock.h"

#include "objects/Damage.h"
#include "objects/ExactCast.h"
#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kPlaneLifeLimit = 0.01f;
constexpr float kVehicleLifeLimit = 0.0001f;
// Far higher than the other limits: a static block at health 0.4 already counts as disabled, while
// a vehicle at 0.4 does not.
constexpr float kStaticBlockLifeLimit = 0.49f;
constexpr float kAirSpeedSquared = 100.0f; // (10 m/s)^2
constexpr double kAirHeight = 10.0;

// The null test must stay first, since the later tests use the body. The limit is inclusive: a
// plane at exactly 0.01 is disabled. A body with health left still counts as disabled when it is
// switched off or its position is invalid.
bool isDisabled(const CPhysicsBody* body, float lifeLimit)
{
    return !body || CDamage::getBodyHealth(body) <= lifeLimit || !body->isEnabled() || !body->isPositionValid();
}

// Static blocks are left out on purpose of both users: getSharedGroupOf answers null for them, and
// isValidTarget tests them separately by class.
bool hasGroupKind(int32_t type)
{
    switch (type)
    {
    case GOT_PLANE:
    case GOT_AEROSTAT:
    case GOT_VEHICLE:
    case GOT_SHIP:
    case GOT_TANK:
    case GOT_STATIC_VEHICLE:
    case GOT_SUBMARINE:
    case GOT_PHYS_PLATFORM:
        return true;
    default:
        return false;
    }
}
} // namespace

CGameObject* CObjectRef::getObject() const
{
    if (!m_pThread || m_uId == kNoObject)
        return nullptr;
    return m_pThread->getObjectByGID(static_cast<int32_t>(m_uId));
}

CPhysicsBody* CObjectRef::getPhysicsBody() const
{
    CGameObject* object = getObject();
    return object ? object->asPhysicsBody() : nullptr;
}

// Narrows double coordinates to float, so precision falls with distance from the origin: near
// 100000 the step between floats is about 0.008. A zero result can also be a real position, so
// check getPhysicsBody where the difference matters.
void CObjectRef::getPosition(float out[3]) const
{
    const CPhysicsBody* body = getPhysicsBody();
    for (int k = 0; k < 3; ++k)
        out[k] = body ? static_cast<float>(body->getPosition()[k]) : 0.0f;
}

void CObjectRef::getVelocity(float out[3]) const
{
    const CPhysicsBody* body = getPhysicsBody();
    for (int k = 0; k < 3; ++k)
        out[k] = body ? body->getVelocity()[k] : 0.0f;
}

void CObjectRef::getTravelDirection(float out[3]) const
{
    const CPhysicsBody* body = getPhysicsBody();
    if (body && (body->getType() == GOT_SHIP || body->getType() == GOT_SUBMARINE))
    {
        // This vector is not normalised: its length is the speed, and a ship at rest gives zero.
        // Normalise before using it as a direction.
        getVelocity(out);
        return;
    }
    const double* m = body ? body->getWorldTransform() : nullptr;
    for (int k = 0; k < 3; ++k)
        out[k] = m ? static_cast<float>(m[k]) : 0.0f;
}

CPlane* CObjectRef::getPlane() const
{
    CGameObject* object = getObject();
    return object && object->getType() == GOT_PLANE ? castExpecting<CPlane, CPlane>(object) : nullptr;
}

CAerostat* CObjectRef::getAerostat() const
{
    CGameObject* object = getObject();
    return object && object->getType() == GOT_AEROSTAT ? dynamic_cast<CAerostat*>(object) : nullptr;
}

CPhysicsBody* CObjectRef::getVehicle() const
{
    CPhysicsBody* body = getPhysicsBody();
    return body && (body->getType() == GOT_VEHICLE || body->getType() == GOT_TANK) ? body : nullptr;
}

CPhysicsBody* CObjectRef::getStaticVehicle() const
{
    CPhysicsBody* body = getPhysicsBody();
    return body && body->getType() == GOT_STATIC_VEHICLE ? body : nullptr;
}

CPhysicsBody* CObjectRef::getShip() const
{
    CPhysicsBody* body = getPhysicsBody();
    return body && (body->getType() == GOT_SHIP || body->getType() == GOT_SUBMARINE) ? body : nullptr;
}

CStaticBlock* CObjectRef::getStaticBlock() const
{
    CGameObject* object = getObject();
    return object && object->getType() == GOT_STATIC ? dynamic_cast<CStaticBlock*>(object) : nullptr;
}

CPhysicsBody* CObjectRef::getPhysPlatform() const
{
    CPhysicsBody* body = getPhysicsBody();
    return body && body->getType() == GOT_PHYS_PLATFORM ? body : nullptr;
}

// Looks at the detail type alone, so the same body may also be returned by one of the getters that
// go by type.
CPhysicsBody* CObjectRef::getAAA() const
{
    CPhysicsBody* body = getPhysicsBody();
    return body && body->getDetailType() == DET_AAA ? body : nullptr;
}

bool CObjectRef::isValidTarget() const
{
    CGameObject* object = getObject();
    if (!object)
        return false;
    if (hasGroupKind(object->getType()))
        return true;
    // The type code is not enough here: an object of type GOT_STATIC must also be a CStaticBlock,
    // the same condition getStaticBlock applies.
    return object->getType() == GOT_STATIC && dynamic_cast<CStaticBlock*>(object) != nullptr;
}

bool CObjectRef::isInAir() const
{
    if (getAerostat())
        return true;
    return isPlaneMovingOrAirborne(getPlane());
}

bool CObjectRef::isDestroyed() const
{
    CGameObject* object = getObject();
    if (!object)
        return true;
    // The cast may give null; the disabled tests then report the object as destroyed.
    const auto* body = dynamic_cast<const CPhysicsBody*>(object);
    switch (object->getType())
    {
    case GOT_PLANE:
        return isObjectDisabled(body);
    case GOT_AEROSTAT:
        return isAerostatDisabled(body);
    case GOT_VEHICLE:
    case GOT_TANK:
    case GOT_STATIC_VEHICLE:
        return isVehicleDisabled(body);
    case GOT_SHIP:
    case GOT_SUBMARINE:
        return isShipDisabled(body);
    default:
        break;
    }
    if (getStaticBlock())
        return isStaticBlockDisabled(body);
    if (object->getType() == GOT_PHYS_PLATFORM)
        return isPhysPlatformDisabled(body);
    // Every kind isValidTarget accepts has its own test above. A kind added there needs one here
    // too, or it will count as destroyed from the start.
    return true;
}

bool CObjectRef::isEngageable() const
{
    CGameObject* object = getObject();
    if (!object)
        return false;
    if (const CPlane* plane = getPlane())
        return plane->isEngageable();
    if (const CAerostat* aerostat = getAerostat())
        return aerostat->isEngageable();
    // Vehicles and ships keep their flag in their common-object properties;
    // every other kind (and a body without the properties) may be engaged.
    switch (object->getType())
    {
    case GOT_VEHICLE:
    case GOT_TANK:
    case GOT_STATIC_VEHICLE:
    case GOT_SHIP:
    case GOT_SUBMARINE:
        if (const auto* properties = dynamic_cast<const CCommObjProperties*>(object))
            return properties->isEngageable();
        return true;
    default:
        return true;
    }
}

bool isPlaneMovingOrAirborne(const CPlane* plane)
{
    if (!plane)
        return false;
    // Compares squares to avoid a root: velocity (8, 6, 0) gives 64 + 36 = 100 and passes, while
    // (6, 6, 0) gives 72 and leaves the answer to the altitude.
    const float* v = plane->getVelocity();
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return squared >= kAirSpeedSquared || plane->getTrueAltitude() >= kAirHeight;
}

bool isObjectDisabled(const CPhysicsBody* aircraft) { return isDisabled(aircraft, kPlaneLifeLimit); }
bool isAerostatDisabled(const CPhysicsBody* aerostat) { return isDisabled(aerostat, kPlaneLifeLimit); }
bool isVehicleDisabled(const CPhysicsBody* vehicle) { return isDisabled(vehicle, kVehicleLifeLimit); }
bool isShipDisabled(const CPhysicsBody* ship) { return isDisabled(ship, kVehicleLifeLimit); }
bool isStaticBlockDisabled(const CPhysicsBody* block) { return isDisabled(block, kStaticBlockLifeLimit); }
bool isPhysPlatformDisabled(const CPhysicsBody* platform) { return isDisabled(platform, kVehicleLifeLimit); }

IObjectGroup* getSharedGroupOf(const CGameObject* object)
{
    if (!object || !hasGroupKind(object->getType()))
        return nullptr;
    // The kind was checked above, so this hands over ships and vehicles as well as planes, despite
    // the callee's name.
    return getPlaneSharedGroup(dynamic_cast<const CPhysicsBody*>(object));
}

IObjectGroup* getPlaneSharedGroup(const CPhysicsBody* aircraft) { return findObjectGroup(aircraft); }
} // namespace AI
