#include "cameras/TurretCameraBody.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
constexpr float kDegToRad = 0.017453292f;
}

CTurretCamera::CTurretCamera(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsBody(gid, networkType, owner, typeCode)
{
}

CTurretCamera::CTurretCamera(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CTurretCamera(gid, configHash, owner, GOT_TURRETCAMERA)
{
}

bool CTurretCamera::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (reader)
    {
        m_fMinimumFov = reader->GetVarFloat("MinimumFOVGrad", 20) * kDegToRad;
        m_fMaximumFov = reader->GetVarFloat("MaximumFOVGrad", 120) * kDegToRad;
        m_bRotationEnabled = reader->GetVarBoolean("RotationEnabled", true);
        m_bFollowTurretSight = reader->GetVarBoolean("FollowTurretSight", true);
    }
    return CPhysicsBody::init(reader, attributes);
}

CVisorCamera::CVisorCamera(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CTurretCamera(gid, configHash, owner, GOT_VISORCAMERA)
{
}

bool CVisorCamera::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (reader)
        m_bHmdSingleEye = reader->GetVarBoolean("HMDSingleEye", true);
    return CTurretCamera::init(reader, attributes);
}

void CVisorCameraCarrier::removeVisorCamera(const CPhysicsBody* camera)
{
    const auto it = std::find(m_VisorCameras.begin(), m_VisorCameras.end(), camera);
    if (it != m_VisorCameras.end())
        m_VisorCameras.erase(it);
}

int32_t CVisorCameraCarrier::findVisorIndex(const CPhysicsBody* body) const
{
    const auto it = std::find(m_VisorCameras.begin(), m_VisorCameras.end(), body);
    return it == m_VisorCameras.end() ? 0 : static_cast<int32_t>(it - m_VisorCameras.begin()) + 1;
}

CVisorCamera* CVisorCameraCarrier::nextVisorCamera(const CPhysicsBody* current) const
{
    if (m_VisorCameras.empty())
        return nullptr;
    const int32_t place = findVisorIndex(current);
    if (place == 0)
        return m_VisorCameras.front();
    return place < static_cast<int32_t>(m_VisorCameras.size()) ? m_VisorCameras[place] : nullptr;
}

void CVisorCameraCarrier::readCarrierConfig(const CFGREADER* config)
{
    if (config)
        m_bNoVisorCameraWhenOpened = config->GetVarBoolean("NoVisorCameraWhenOpened", true);
}
} // namespace SimulationSystem
