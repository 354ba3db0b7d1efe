// The windsock: the cloth model stepped every tick on every peer.
#include "world/Windsock.h"
#include "world/OwnArgs.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
CWindsock::CWindsock(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : TOwnArgsBody(gid, networkType, owner, GOT_WINDSOCK)
{
    addImageAttributes(CLOTH_IMAGE_ATTRIBUTES);
    setStatic(false);
}

bool CWindsock::init(CFGREADER* config, const SObjectAttr& attributes)
{
    // The base goes first: if it refuses, init fails before the cloth has read anything. With a
    // null config that the base accepts, the cloth keeps its built-in windsock values and init
    // still succeeds.
    if (!CStaticBody::init(config, attributes))
        return false;
    if (config)
        m_Cloth.read(*config);
    return true;
}

void CWindsock::stepCloth(float dt)
{
    const double* p = getStaticTransform().matrix + 12;
    // Elements 12 to 14 of the matrix hold the position. Only y is raised, so a tilted object
    // still samples straight above itself: at (100, 50, 200) with a podHeight of 6 the point is
    // (100, 56, 200).
    const double point[3] = {p[0], p[1] + m_Cloth.podHeight, p[2]};
    m_Cloth.step(dt, point, getOrientationAngles()[1]);
}

void CWindsock::update(float dt)
{
    CStaticBody::update(dt);
    stepCloth(dt);
}

void CWindsock::networkUpdate(float timeStep, float delay)
{
    // Names CPhysicsBody directly, so no CStaticBody override runs here. The delay goes to the
    // base only; the cloth advances by timeStep alone.
    CPhysicsBody::networkUpdate(timeStep, delay);
    stepCloth(timeStep);
}

std::array<SAnimationVal, 4> CWindsock::ownArgs() const
{
    std::array<SAnimationVal, 4> out;
    out[0] = SAnimationVal{m_Cloth.argNaturalOsc, m_Cloth.phase, 0.0f, 0, 0, 0};
    out[1] = SAnimationVal{m_Cloth.argRotation, m_Cloth.rotation, 0.0f, 0, 0, 0};
    out[2] = SAnimationVal{m_Cloth.argElevation, m_Cloth.elevation, 0.0f, 0, 0, 0};
    out[3] = SAnimationVal{m_Cloth.argRoll, m_Cloth.roll, 0.0f, 0, 0, 0};
    return out;
}
} // namespace SimulationSystem
