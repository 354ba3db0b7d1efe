/*
 * Holds the barrel's world frame and, for rendering, converts it to a position and orientation
 * relative to the turret. The turret is found when the body is attached and forgotten when it is
 * detached. The frame starts as all zeros, so setBarrelFrame has to run before the frame is of
 * use.
 */
#include "turrets/TurretRiffle.h"

#include "turrets/Turret.h"
#include "turrets/TurretMath.h"

#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include <algorithm>

namespace SimulationSystem
{
CTurretRiffle::CTurretRiffle(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsBody(gid, networkType, owner, typeCode)
{
}

CTurretRiffle::CTurretRiffle(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CTurretRiffle(gid, configHash, owner, GOT_VEHICLE_TURRET)
{
}

void CTurretRiffle::setBarrelFrame(const double frame[16])
{
    std::copy(frame, frame + 16, m_Frame);
}

void CTurretRiffle::setParent(CPhysicsBody* parent)
{
    CPhysicsBody::setParent(parent);
    // A turret already known is kept; a parent of another class leaves the pointer null.
    if (!m_pTurret)
        m_pTurret = dynamic_cast<CTurret*>(parent);
}

void CTurretRiffle::clearParent()
{
    // Read first, because the base call clears the parent the test below needs.
    CPhysicsBody* parent = getParent();
    CPhysicsBody::clearParent();
    if (parent && parent == m_pTurret)
        m_pTurret = nullptr;
}

void CTurretRiffle::fillChildRenderState(SBodyRenderRecord& record)
{
    CPhysicsBody::fillChildRenderState(record);
    // Without a turret the record keeps what the base class filled in.
    if (!m_pTurret)
        return;
    // The barrel's frame in its owner's axes.
    double inverse[16], local[16];
    inverse4d(inverse, m_pTurret->getWorldTransform());
    multiply4d(local, m_Frame, inverse);
    for (int i = 0; i < 3; ++i)
        record.m_State.m_Position[i] = local[12 + i];
    float rotation[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation[r * 3 + c] = static_cast<float>(local[r * 4 + c]);
    quaternionFromRotation3f(rotation, record.m_State.m_Orientation);
}
} // namespace SimulationSystem
