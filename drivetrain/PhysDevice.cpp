// The device base and the client collection.
#include "drivetrain/PhysDevice.h"

#include "drivetrain/PhysHub.h"
#include "drivetrain/PhysPlatform.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "objects/ExpressionMan.h"
#include "objects/GameScript.h"
#include "objects/SimulationHost.h"

#include "script/CodeMan.h"
#include "script/CodeUnit.h"
#include "script/Types.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace SimulationSystem
{
namespace
{
// A part chain deeper than this is malformed (a cycle): the walk stops.
constexpr int kMaxPartDepth = 64;

// Element i goes to row i / 4, column i % 4, so the translation in elements 12 to 14 lands in the
// last row. Products in this file therefore apply the left matrix first.
Collision::Mat4d toMat4d(const double in[16])
{
    Collision::Mat4d m;
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = in[i];
    return m;
}

void fromMat4d(double out[16], const Collision::Mat4d& m)
{
    for (int i = 0; i < 16; ++i)
        out[i] = m.m[i / 4][i % 4];
}

// A device's offsets and directions lie within this many metres of the body.
constexpr float kMaxDeviceOffset = 100000.0f;

// Three floats from the variable when it holds three finite values within the body's reach; anything else
// (an overflowing number read as infinity) keeps the default, which would otherwise turn the device's
// frame and every wheel spin after it into NaN.
void readVector3(const CFGREADER* block, const char* name, float out[3])
{
    const CFGVARIABLE* var = block->GetVar(name, 3);
    if (!var)
        return;
    float value[3];
    for (int i = 0; i < 3; ++i)
    {
        value[i] = var->apVal[i]->F;
        // Written as a negated comparison so that NaN fails as well. Values are gathered apart and
        // copied at the end, so one bad number leaves the whole default vector.
        if (!(std::fabs(value[i]) <= kMaxDeviceOffset))
            return;
    }
    std::copy(value, value + 3, out);
}
} // namespace

CPhysDevice::CPhysDevice(CPhysPlatform* platform)
    : CExpDataContext(platform ? platform->getOwner() : nullptr), m_pPlatform(platform)
{
    registerVariable("UpdateCount", &m_iUpdateCount, makeSharedCCint());
}

// Defined here because the script instance is an incomplete type in the header, and its unique_ptr
// needs the full type to delete it.
CPhysDevice::~CPhysDevice() = default;

void CPhysDevice::init(CFGREADER* block)
{
    if (!block)
        return;
    // Loading also runs the script's function 0, so on a new device that code sees an empty name
    // and a zero origin and direction.
    loadScript(block->GetVarString("script", ""));
    m_sName = block->GetVarString("name", "");
    readVector3(block, "localorigin", m_LocalOrigin);
    readVector3(block, "localdir", m_LocalDirection);
    const char* group = block->GetVarString("dgroup", "");
    m_pDamageGroup = group && *group && m_pPlatform ? m_pPlatform->findByName(group) : nullptr;

    // -1 means the device follows the body; an unknown part name leaves it so.
    m_iConvexIndex = -1;
    const Collision::CShapeSet* shapes = m_pPlatform ? m_pPlatform->getActiveShapeSet() : nullptr;
    const char* part = block->GetVarString("AttachToConvex", "");
    if (shapes && part && *part)
        if (const Collision::CConvex* convex = shapes->findPart(part))
        {
            const auto& parts = shapes->parts();
            const auto at = std::find(parts.begin(), parts.end(), convex);
            // The limit keeps a large index from wrapping into a negative one, which would read as
            // no part.
            if (at != parts.end())
                m_iConvexIndex = static_cast<int16_t>(std::min<ptrdiff_t>(at - parts.begin(), INT16_MAX));
        }

    const char* hub = block->GetVarString("ControlHub", "");
    if (hub && *hub && m_pPlatform)
        if (auto* found = dynamic_cast<CPhysHub*>(m_pPlatform->findDevice(hub, "CHub")))
        {
            // Both sides of the link are set together, and uninit undoes both.
            m_pControlHub = found;
            found->addClient(this);
        }
}

void CPhysDevice::loadScript(const char* path)
{
    if (!path || !*path || !m_pPlatform || !m_pPlatform->getOwner())
        return;
    CExpressionMan* man = m_pPlatform->getOwner()->getExpressionMan();
    if (!man)
        return;
    CECodeUnit* unit = nullptr;
    {
        // Loading touches the units that scripts on other threads may be running.
        std::lock_guard<std::recursive_mutex> lock(man->getScriptLock());
        unit = man->loadCode(path, LF_READ_CACHE);
    }
    if (!unit)
        return;
    m_pScript = std::make_unique<CGameObjectExeInst>(unit, this);
    // Function 0 must succeed before "OnUpdate" is looked up. On failure the instance is dropped,
    // and simulate then skips the script.
    if (man->callScriptFunction(m_pScript.get(), 0, nullptr, nullptr, 0))
        m_iUpdateEntry = unit->findFunction("OnUpdate", 0);
    else
        m_pScript.reset();
}

void CPhysDevice::uninit()
{
    // The hub is told while the pointer is still held. A second call finds neither hub nor script
    // and does nothing.
    if (m_pControlHub)
        m_pControlHub->removeClient(this);
    m_pControlHub = nullptr;
    m_pScript.reset();
}

void CPhysDevice::simulate(float)
{
    ++m_iUpdateCount;
    // Refreshed before the script runs, so "OnUpdate" sees the frame and count of this step.
    updateWorldMatrix();
    // An entry of -1 means none was found, and 0 is the function already run at loading, so
    // neither is called here.
    if (!m_pScript || m_iUpdateEntry <= 0 || !m_pPlatform || !m_pPlatform->getOwner())
        return;
    if (CExpressionMan* man = m_pPlatform->getOwner()->getExpressionMan())
        man->callScriptFunction(m_pScript.get(), m_iUpdateEntry, nullptr, nullptr, 0);
}

void CPhysDevice::simulateReplica(float)
{
    ++m_iUpdateCount;
    updateWorldMatrix();
}

void CPhysDevice::getConvexMatrix(float out[16]) const
{
    Collision::Mat4d m = Collision::identity4d();
    const Collision::CShapeSet* shapes = m_pPlatform ? m_pPlatform->getActiveShapeSet() : nullptr;
    const Collision::CConvexSet* image = m_pPlatform ? m_pPlatform->getCollisionImage() : nullptr;
    // The index is checked against the shape set active now, which need not be the one init
    // searched. If it does not fit, the result is the identity.
    if (m_iConvexIndex >= 0 && shapes && image && static_cast<size_t>(m_iConvexIndex) < shapes->parts().size())
    {
        int depth = 0;
        // Walks from the part up to its root, multiplying each parent on the right: a point goes
        // through the part's own matrix first, then its parent's.
        for (const Collision::CConvexInstance* part = image->instanceOf(shapes->parts()[m_iConvexIndex]);
             part && depth < kMaxPartDepth; part = part->getParentInstance(), ++depth)
            m = Math::multiply(m, Math::convert<double>(part->getLocalMatrix()));
    }
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(m.m[i / 4][i % 4]);
}

void CPhysDevice::getFrameMatrix(double out[16]) const
{
    if (!m_pPlatform)
    {
        fromMat4d(out, Collision::identity4d());
        return;
    }
    double world[16];
    if (m_pPlatform->isNetReplica())
        std::memcpy(world, m_pPlatform->getWorldTransform(), sizeof world);
    else
        m_pPlatform->CSolidProperty::getWorldMatrix(world);
    if (m_iConvexIndex < 0)
    {
        std::memcpy(out, world, sizeof world);
        return;
    }
    float convex[16];
    getConvexMatrix(convex);
    Collision::Mat4d local;
    for (int i = 0; i < 16; ++i)
        local.m[i / 4][i % 4] = convex[i];
    // Part first, then body: a part moved by (1, 0, 0) on an unrotated body at (10, 0, 0) ends at
    // (11, 0, 0).
    fromMat4d(out, Math::multiply(local, toMat4d(world)));
}

void CPhysDevice::getWorldOrigin(double out[3]) const
{
    double frame[16];
    getFrameMatrix(frame);
    // A row vector times the matrix: local (1, 0, 2) on an unrotated body at (10, 5, 0) gives (11,
    // 5, 2).
    for (int j = 0; j < 3; ++j)
        out[j] = m_LocalOrigin[0] * frame[j] + m_LocalOrigin[1] * frame[4 + j] + m_LocalOrigin[2] * frame[8 + j] +
                 frame[12 + j];
}

void CPhysDevice::getWorldDirection(double out[3]) const
{
    double frame[16];
    getFrameMatrix(frame);
    // The translation row is left out, so moving the vehicle does not change the result. The
    // length is not normalised, and a zero local direction stays zero.
    for (int j = 0; j < 3; ++j)
        out[j] = m_LocalDirection[0] * frame[j] + m_LocalDirection[1] * frame[4 + j] +
                 m_LocalDirection[2] * frame[8 + j];
}

void CPhysDevice::updateWorldMatrix()
{
    double body[16];
    if (m_pPlatform && !m_pPlatform->isNetReplica())
        m_pPlatform->CSolidProperty::getWorldMatrix(body);
    else if (m_pPlatform)
        std::memcpy(body, m_pPlatform->getWorldTransform(), sizeof body);
    else
        fromMat4d(body, Collision::identity4d());
    // The y axis of the body, not of the attached part, so a turning part changes the direction
    // but not this reference.
    const Collision::Vec3d up(body[4], body[5], body[6]);
    double o[3], d[3];
    getWorldOrigin(o);
    getWorldDirection(d);
    const Collision::Vec3d direction(d[0], d[1], d[2]);
    // Direction (1, 0, 0) with up (0, 1, 0) gives side (0, 0, 1). Parallel vectors give zero, and
    // the length test then avoids dividing by it.
    Collision::Vec3d side = Math::cross(direction, up);
    if (side.length() > 0)
        side.normalize();
    // Computed anew because the body's up need not be square to the direction, as when the device
    // is pitched.
    Collision::Vec3d vertical = Math::cross(side, direction);
    if (vertical.length() > 0)
        vertical.normalize();
    for (int j = 0; j < 3; ++j)
    {
        m_WorldMatrix[j] = direction[j];
        m_WorldMatrix[4 + j] = vertical[j];
        m_WorldMatrix[8 + j] = side[j];
        m_WorldMatrix[12 + j] = o[j];
    }
    m_WorldMatrix[3] = m_WorldMatrix[7] = m_WorldMatrix[11] = 0;
    m_WorldMatrix[15] = 1;
}

void CPhysDevice::destroyDamageGroup()
{
    if (m_pDamageGroup)
        m_pDamageGroup->kill();
}

void CPhysDevice::onHubRemoved(const CPhysHub* hub)
{
    // Drops the pointer alone and leaves the hub's client list as it is, unlike uninit.
    if (hub && hub == m_pControlHub)
        m_pControlHub = nullptr;
}

// Duplicates are not filtered: a device added twice is listed twice and needs two removals.
void CClientsCollection::addClient(CPhysDevice* device) { m_Clients.push_back(device); }

uint32_t CClientsCollection::removeClient(CPhysDevice* device)
{
    const auto at = std::find(m_Clients.begin(), m_Clients.end(), device);
    if (at == m_Clients.end())
        return kNotAClient;
    const auto index = static_cast<uint32_t>(at - m_Clients.begin());
    // Keeps the order of the rest; removing index 1 of four returns 1, and the former index 2
    // becomes 1.
    m_Clients.erase(at);
    return index;
}
} // namespace SimulationSystem
