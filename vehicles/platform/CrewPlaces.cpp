#include "vehicles/platform/CrewPlaces.h"

#include "cameras/HeadShake.h"
#include "collision/bodies/DamageGroups.h"

#include "objects/Bot.h"
#include "objects/BodyReplication.h"
#include "objects/DamageVariants.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlValue.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kGravity = 9.8f;
constexpr float kShakeLevelScale = 1.0526316f;
constexpr float kCanopyRate = 0.25f;
constexpr int32_t CMD_PARENT_MIRROR = 2000;
constexpr int32_t CMD_PARENT_STATE = 20012;
constexpr uint16_t kReplicaArgFlags = 512;

// The horizontal part of a matrix row, normalised (left as it is when it
// has none).
void horizontal(const double* row, float out[3])
{
    out[0] = static_cast<float>(row[0]);
    out[1] = 0.0f;
    out[2] = static_cast<float>(row[2]);
    const float length = std::sqrt(out[0] * out[0] + out[2] * out[2]);
    if (length > 0.0f)
    {
        out[0] /= length;
        out[2] /= length;
    }
}

// Value n (0-based) of a value list, or the fallback.
float listValue(const CFGREADER& config, const char* name, int n, float fallback)
{
    const CFGVARIABLE* var = config.GetVar(name);
    return var && var->AllVals > n && var->apVal[n] ? var->apVal[n]->F : fallback;
}
} // namespace

CEjectionPlace::CEjectionPlace(int32_t gid, uint32_t configHash, ISimulationHost* owner, int32_t typeCode)
    : CControlled(gid, configHash, owner, typeCode)
{
}

CEjectionPlace::~CEjectionPlace() = default;

bool CEjectionPlace::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CControlled::init(reader, attributes);
    CFGREADER empty;
    const CFGREADER& c = reader ? *reader : empty;
    if (c.GetVar("GunGasPoisoning"))
    {
        m_fGasRate = listValue(c, "GunGasPoisoning", 0, m_fGasRate);
        m_fGasFactor = listValue(c, "GunGasPoisoning", 2, m_fGasFactor);
    }
    if (const CFGREADER* block = c.GetBlock("moveBotDeviator"))
    {
        m_pBotHeadShake = std::make_unique<CHeadShake>();
        m_pBotHeadShake->init(nullptr, block);
        m_pBotHeadShake->setLevel(1.0f);
    }
    m_fAccelBotDirK = c.GetVarFloat("accelBotDirK", 0.3f);
    m_fAccelBotDirSmooth = c.GetVarFloat("accelBotDirSmooth", 0.15f);
    m_fAccelBotSideK = c.GetVarFloat("accelBotSideK", 0.3f);
    m_fAccelBotSideSmooth = c.GetVarFloat("accelBotSideSmooth", 0.15f);
    m_fPriorityBotSpeed = c.GetVarFloat("PriorityBotSpeed", 1.0f);
    m_iAlongBotArg = c.GetVarInt("alongBotArg", kAlongArg);
    m_iSideBotArg = c.GetVarInt("sideBotArg", kSideArg);
    CCrewEjector::init(reader, this);
    return true;
}

void CEjectionPlace::setParent(CPhysicsBody* parent)
{
    CControlled::setParent(parent);
    if (!parent)
        return;
    setPartnerId(parent->getPartnerId());
    if (CBot* crew = getCrewMember())
        crew->setPartnerId(parent->getPartnerId());
}

void CEjectionPlace::update(float dt)
{
    CControlled::update(dt);
    CCrewEjector::simulate();

    // Once the eject control is seen set, the place stays ejecting while the
    // control is there, and the canopy opens.
    const auto* eject = inputinterface::asButton(getControlValue(CONTROL_EJECT));
    if (!eject)
        m_bEjecting = 0;
    else if (static_cast<uint8_t>(eject->getValue()) & EJECT_CONTROL_SET_BITS)
        m_bEjecting = 1;
    if (m_bEjecting)
        setCanopyOpen(getCanopyOpen() + (1.0f - getCanopyOpen()) * kCanopyRate);

    copyParentCommands(true);
    updateBotTilt(dt);
}

void CEjectionPlace::copyParentCommands(bool withMirror)
{
    CPhysicsBody* parent = getParent();
    if (!parent)
        return;
    int32_t bits = 0;
    if (withMirror && parent->getCommandI(CMD_PARENT_MIRROR, &bits))
        setCommandValue(CMD_PARENT_MIRROR, static_cast<uint32_t>(bits), 0);
    setCommandValue(CMD_PARENT_STATE, static_cast<uint32_t>(parent->getCommandOrDefault(CMD_PARENT_STATE, 0)), 0);
}

void CEjectionPlace::networkUpdate(float dt, float delay)
{
    CControlled::networkUpdate(dt, delay);
    updateBotTilt(dt);
}

void CEjectionPlace::updateReplicaImage(float dt)
{
    CPhysicsBody::updateReplicaImage(dt);
    copyParentCommands(false);
}

void CEjectionPlace::updateBotTilt(float dt)
{
    if (!m_pBotHeadShake)
        return;
    const TVec3f v = getAbsVelocity();
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double* world = getWorldTransform();
    const float gx = kGravity * static_cast<float>(world[1]);
    const float gz = -kGravity * static_cast<float>(world[9]);

    const float p = m_fPriorityBotSpeed != 0.0f ? m_fPriorityBotSpeed : 1.0f;
    const float level = std::clamp((speed - 0.05f * p) * (kShakeLevelScale / p), 0.0f, 1.0f);
    m_pBotHeadShake->setFrequency(level);
    m_pBotHeadShake->update(dt);
    float offset[3];
    m_pBotHeadShake->getOffset(offset);
    const float shakeDir = (offset[1] + gx) * level;
    const float shakeSide = (offset[2] + gz) * level;

    if (getBodyTicks() <= 1)
        std::copy(v.begin(), v.end(), m_LastVelocity);
    const float step = dt > 0.0f ? dt : 0.02f;
    const float a[3] = {(v[0] - m_LastVelocity[0]) / step + gx, (v[1] - m_LastVelocity[1]) / step,
                        (v[2] - m_LastVelocity[2]) / step + gz};
    std::copy(v.begin(), v.end(), m_LastVelocity);
    const float magnitude = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    float along = 0, side = 0;
    if (magnitude != 0.0f)
    {
        float forward[3], across[3];
        horizontal(world, forward);
        horizontal(world + 8, across);
        along = (a[0] * forward[0] + a[2] * forward[2]) * magnitude * m_fAccelBotDirK;
        side = -(a[0] * across[0] + a[2] * across[2]) * magnitude * m_fAccelBotSideK;
    }
    m_fAlongTilt += (std::clamp(along + shakeDir, -1.0f, 1.0f) - m_fAlongTilt) * m_fAccelBotDirSmooth;
    m_fSideTilt += (std::clamp(side + shakeSide, -1.0f, 1.0f) - m_fSideTilt) * m_fAccelBotSideSmooth;
}

void CEjectionPlace::collectArgValues(TAnimationVals& list)
{
    CControlled::collectArgValues(list);
    if (m_iAlongBotArg >= 0)
        addAnimationVal(list, m_iAlongBotArg, (m_fAlongTilt + 1.0f) * 0.5f, 0);
    if (m_iSideBotArg >= 0)
        addAnimationVal(list, m_iSideBotArg, (m_fSideTilt + 1.0f) * 0.5f, 0);
}

void CEjectionPlace::collectAnimArgs(TArgTable& table)
{
    CControlled::collectAnimArgs(table);
    if (m_iAlongBotArg >= 0)
        table.findOrInsert(m_iAlongBotArg) = SAnimationVal{m_iAlongBotArg, (m_fAlongTilt + 1.0f) * 0.5f, 0.0f, kReplicaArgFlags, 0, 0};
    if (m_iSideBotArg >= 0)
        table.findOrInsert(m_iSideBotArg) = SAnimationVal{m_iSideBotArg, (m_fSideTilt + 1.0f) * 0.5f, 0.0f, kReplicaArgFlags, 0, 0};
}

void CEjectionPlace::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    CControlled::receiveCustomMessage(senderId, message);
    if (!message || message->m_uKind != MSG_KILL_CREW)
        return;
    for (const auto& [child, info] : getChildren())
    {
        (void)info;
        if (!child || child->isNetReplica())
            continue;
        if (auto* damage = dynamic_cast<CDamageCommObj*>(child))
            damage->kill();
        else if (auto* groups = dynamic_cast<CDamageGroups*>(child))
            groups->kill();
    }
}

CControlled* CEjectionPlace::rootVehicle()
{
    if (!getParent())
        return nullptr;
    auto* root = dynamic_cast<CControlled*>(getRootBody());
    return root != this ? root : nullptr;
}

float CEjectionPlace::getSupply()
{
    CControlled* root = rootVehicle();
    return root ? root->getSupply() : 0.0f;
}

float CEjectionPlace::getGasConcentration()
{
    CControlled* root = rootVehicle();
    return root ? root->getGasConcentration() : 0.0f;
}

float CEjectionPlace::getVentilation()
{
    CControlled* root = rootVehicle();
    return root ? root->getVentilation() : 1.0f;
}

int32_t CEjectionPlace::addGasEmission(const void* source, float amount)
{
    CControlled* root = rootVehicle();
    return root ? root->addGasEmission(source, amount) : 0;
}
} // namespace SimulationSystem
