/*
 * Places viewpoint bodies on their host and answers what a view asks of them: zoom input, look
 * lock and eye use. setParent() caches the host's turret or carrier interface and clearParent()
 * drops it, so the queries work from those links and give their fallback answers when unattached.
 * A visor camera adds the carrier link and asks it before, or instead of, the turret. The carrier
 * keeps its cameras in attach order, which is the order nextVisorCamera() steps through.
 */
#include "cameras/TurretCameraBody.h"

#include "cameras/RigMath.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlValue.h"
#include "platform/input/ResponseCurve.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// The crew's sight zoom control, and the controller types of a turret's
// gunner and of a vehicle's crew that carry it.
constexpr int32_t kZoomControl = 282;
constexpr int32_t kTurretController = 8;
constexpr int32_t kVehicleController = 37;
} // namespace

// The base fills the record first; the sight's pose then replaces position and orientation, and an
// early return keeps the base's pose.
void CTurretCamera::fillChildRenderState(SBodyRenderRecord& record)
{
    CPhysicsBody::fillChildRenderState(record);
    const CPhysicsBody* turret = getParent();
    const SAttachSite* site = turret && m_pMount ? turret->getAttachSite(this) : nullptr;
    float sight[16];
    // Without a mount site is null, so the test stops before m_pMount is used.
    if (!m_bFollowTurretSight || !site || !m_pMount->getCurrentSightFrame(sight))
        return;
    // Row vectors: p' = (p - site) x R^T, the rotation sight x R^T.
    const double* r = site->m_SiteTransform;
    double rotation[9];
    for (int i = 0; i < 3; ++i)
    {
        // Each coordinate is the distance from the site along one of its axes. If the site's first
        // row is (0, 0, 1) and the sight lies 2 further along z, the first coordinate is 2.
        double offset = 0;
        for (int k = 0; k < 3; ++k)
            offset += (sight[12 + k] - r[12 + k]) * r[i * 4 + k];
        record.m_State.m_Position[i] = offset;
        for (int j = 0; j < 3; ++j)
        {
            double v = 0;
            for (int k = 0; k < 3; ++k)
                v += sight[i * 4 + k] * r[j * 4 + k];
            rotation[i * 3 + j] = v;
        }
    }
    frameQuaternion(rotation, record.m_State.m_Orientation);
}

// The cast gives null for a parent of another kind, so the link can be missing while the body is
// attached.
void CTurretCamera::setParent(CPhysicsBody* parent)
{
    CPhysicsBody::setParent(parent);
    m_pMount = dynamic_cast<ITurretCameraMount*>(parent);
}

void CTurretCamera::clearParent()
{
    CPhysicsBody::clearParent();
    m_pMount = nullptr;
}

// valid tells a missing control from one at rest, since both can return 0. It is false if the host
// has no crew interface, no crew member or no such control.
float CTurretCamera::readCrewZoom(const CPhysicsBody* host, int32_t controllerType, bool& valid)
{
    valid = false;
    const auto* vehicle = dynamic_cast<const CControlled*>(host);
    CBot* bot = vehicle ? vehicle->getCrewMember() : nullptr;
    const inputinterface::IControlValue* control = bot ? bot->getControl(controllerType, kZoomControl) : nullptr;
    if (!control)
        return 0.0f;
    valid = true;
    const double raw = control->get().value;
    const inputinterface::CResponseCurve* curve = control->getCurve();
    return curve ? curve->evaluate(static_cast<float>(raw)) : static_cast<float>(raw);
}

float CTurretCamera::getZoomInput(bool& valid) const
{
    if (!m_pMount)
    {
        valid = false;
        return 0.0f;
    }
    return readCrewZoom(getParent(), kTurretController, valid);
}

bool CTurretCamera::isLookLocked() const
{
    return m_pMount && m_pMount->isSightLookLocked();
}

// Without a mount rightEyeAim is left untouched, so a caller must look at valid before using it.
bool CTurretCamera::getEyeSettings(bool& valid, bool& rightEyeAim) const
{
    valid = m_pMount != nullptr;
    if (!m_pMount)
        return false;
    rightEyeAim = true;
    return m_pMount->isSightSingleEye();
}

void CVisorCamera::setParent(CPhysicsBody* parent)
{
    CTurretCamera::setParent(parent);
    m_pCarrier = dynamic_cast<CVisorCameraCarrier*>(parent);
}

// Both links must go when the body is detached, or later queries would still call into the old
// host.
void CVisorCamera::clearParent()
{
    m_pCarrier = nullptr;
    CTurretCamera::clearParent();
}

// A carrier whose crew lacks the control is no dead end: the turret's controller type is tried on
// the same parent, and that second reading decides valid.
float CVisorCamera::getZoomInput(bool& valid) const
{
    if (m_pCarrier)
    {
        const float zoom = readCrewZoom(getParent(), kVehicleController, valid);
        if (valid)
            return zoom;
    }
    return CTurretCamera::getZoomInput(valid);
}

// The turret sight's lock is not consulted here, even when the parent is a turret as well.
bool CVisorCamera::isLookLocked() const
{
    return m_pCarrier && m_pCarrier->isLookLocked();
}

bool CVisorCamera::getEyeSettings(bool& valid, bool& rightEyeAim) const
{
    valid = true;
    rightEyeAim = true;
    return m_bHmdSingleEye;
}

CTurretCamera::CTurretCamera(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsBody(gid, networkType, owner, typeCode)
{
}

CTurretCamera::CTurretCamera(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CTurretCamera(gid, configHash, owner, GOT_TURRETCAMERA)
{
}

// The keys are read before the base is initialised, so they are set even if the base fails. A null
// reader keeps the member defaults, which are the same 20 and 120 degrees in radians.
bool CTurretCamera::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (reader)
    {
        m_fMinimumFov = reader->GetVarFloat("MinimumFOVGrad", 20) * Math::kRadiansPerDegreeF;
        m_fMaximumFov = reader->GetVarFloat("MaximumFOVGrad", 120) * Math::kRadiansPerDegreeF;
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

// A camera that is not listed leaves the list unchanged.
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
    // The 1-based place is also the index of the following entry. With three cameras, the first
    // has place 1 and leads to index 1, the second; the last has place 3 and gives null.
    return place < static_cast<int32_t>(m_VisorCameras.size()) ? m_VisorCameras[place] : nullptr;
}

void CVisorCameraCarrier::readCarrierConfig(const CFGREADER* config)
{
    if (config)
        m_bNoVisorCameraWhenOpened = config->GetVarBoolean("NoVisorCameraWhenOpened", true);
}
} // namespace SimulationSystem
