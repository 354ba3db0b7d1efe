#include "vehicles/AttachedVehicle.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Rand.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
// Image attribute bits every attached vehicle starts with.
constexpr uint16_t kImageAttributes = 16;
} // namespace

CAttachedVehicle::CAttachedVehicle(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CLandObject(gid, configHash, owner, GOT_VEHICLE)
{
    addImageAttributes(kImageAttributes);
}

bool CAttachedVehicle::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CLandObject::init(reader, attributes))
        return false;
    if (reader)
    {
        m_fImpulseToDestroy = reader->GetVarFloat("ImpulseToDestroy", 25000.0f);
        m_fImpulseMinimumLevel = reader->GetVarFloat("ImpulseMinimumLevel", 15000.0f);
    }
    // One of the smoke arguments, at random.
    const float r = static_cast<float>(win::rand()) / 32767.0f;
    m_iOwnSmokeArg = m_iSmokeArgBase + static_cast<int32_t>(std::floor(r * (static_cast<float>(m_iSmokeArgTotalNum) - 0.1f)));
    return true;
}

void CAttachedVehicle::updateFireAndSmoke(float timeStep)
{
    if (m_bDead)
    {
        if (m_fFireElapsed < m_fFireEffectTime)
        {
            m_fFireElapsed += timeStep;
            m_fFireIntensity = 1 - m_fFireElapsed / m_fFireEffectTime;
        }
        else
            m_fFireIntensity = 0;
        m_fSmokeIntensity = 0;
        return;
    }
    m_fDestructArgValue = 0;
    const float h = health();
    m_fSmokeIntensity = h <= m_fSmokeStartHealth ? 1 - h : 0;
}
} // namespace SimulationSystem
