/*
 * Simulates a seat that depends on the vehicle it is attached to. Each update runs the base and
 * the crew ejector, follows the eject control and opens the canopy, copies two commands from the
 * parent and moves the seated figure's tilt, which the animation methods then publish as
 * arguments. On the network side the same work is split: networkUpdate() steps the tilt and
 * updateReplicaImage() copies the parent's state. Air queries are passed to the root vehicle, with
 * fixed answers when there is none.
 */
#include "vehicles/platform/CrewPlaces.h"

#include "vehicles/platform/TiltDeviation.h"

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
// Share of the remaining way that the canopy opens in one update, whatever dt is: from closed it
// goes 0.25, 0.4375, 0.578 and so on, slowing as it nears 1.
constexpr float kCanopyRate = 0.25f;
constexpr int32_t CMD_PARENT_MIRROR = 2000;
constexpr int32_t CMD_PARENT_STATE = 20012;
constexpr uint16_t kReplicaArgFlags = 512;

// Value n (0-based) of a value list, or the fallback.
float listValue(const CFGREADER& config, const char* name, int n, float fallback)
{
    const CFGVARIABLE* var = config.GetVar(name);
    // The count is checked before the entry is read, so a list that is too short leaves the
    // caller's default in place.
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
        // The first and third values of the list are used; passing the members as fallbacks keeps
        // their 0.05 where one is missing.
        m_fGasRate = listValue(c, "GunGasPoisoning", 0, m_fGasRate);
        m_fGasFactor = listValue(c, "GunGasPoisoning", 2, m_fGasFactor);
    }
    if (const CFGREADER* block = c.GetBlock("moveBotDeviator"))
    {
        m_pBotHeadShake = std::make_unique<CHeadShake>();
        m_pBotHeadShake->init(nullptr, block);
        m_pBotHeadShake->setLevel(1.0f);
    }
    readShakeTiltGains(c, true, m_fAccelBotDirK, m_fAccelBotDirSmooth, m_fAccelBotSideK, m_fAccelBotSideSmooth);
    m_fPriorityBotSpeed = c.GetVarFloat("PriorityBotSpeed", 1.0f);
    // A negative argument number in the configuration switches that tilt's output off; a missing
    // key gives 662 and 663 here, not the members' -1.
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
    // The crew member may already be seated when the place is attached, so he is moved to the new
    // family along with it.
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
    // The flag is a latch. A value of 0x10 meets the mask 0x38 and sets it, a later 0 leaves it
    // set, and it is cleared once the control is missing from the table.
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
    // The mirror command is copied only if the parent has it, so otherwise the place keeps its own
    // value. The state command below is written regardless, as 0 when the parent lacks it.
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
    // A replica takes over the parent's state but leaves the mirror command alone.
    copyParentCommands(false);
}

void CEjectionPlace::updateBotTilt(float dt)
{
    if (!m_pBotHeadShake)
        return;
    // The figure's pair of the vehicle's tilt, with the place's own velocity
    // and the shake's offset at full scale.
    const TVec3f v = getAbsVelocity();
    const STiltGains gains{m_fAccelBotDirK, m_fAccelBotDirSmooth,
                           m_fAccelBotSideK, m_fAccelBotSideSmooth, m_fPriorityBotSpeed, 1.0f, -1.0f};
    // The last velocity and both tilts are members because each step builds on the one before; the
    // tick test tells the step that the body is new and has no earlier velocity to compare with.
    stepTiltDeviation(dt, v.data(), getWorldTransform(), getBodyTicks() <= 1, m_pBotHeadShake.get(), gains,
                      m_LastVelocity, m_fAlongTilt, m_fSideTilt);
}

void CEjectionPlace::collectArgValues(TAnimationVals& list)
{
    CControlled::collectArgValues(list);
    // Animation arguments run from 0 to 1 while the tilt is centred on 0: upright gives 0.5, -1
    // gives 0 and a tilt of 0.5 gives 0.75.
    if (m_iAlongBotArg >= 0)
        addAnimationVal(list, m_iAlongBotArg, (m_fAlongTilt + 1.0f) * 0.5f, 0);
    if (m_iSideBotArg >= 0)
        addAnimationVal(list, m_iSideBotArg, (m_fSideTilt + 1.0f) * 0.5f, 0);
}

void CEjectionPlace::collectAnimArgs(TArgTable& table)
{
    CControlled::collectAnimArgs(table);
    // The entry is assigned whole, so it replaces anything the base put under the same number.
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
        // Replicas are passed over, so the kill is applied to children simulated here. A child
        // that is both kinds of damage object is killed once, through the first cast.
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
    // The place must never be returned as its own root: the air methods below call the same method
    // on the result and would recurse without end.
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
    // The neutral value is 1 and not 0 because getRecoveryRate() multiplies by it: a detached
    // place recovers at its plain m_fGasFactor.
    return root ? root->getVentilation() : 1.0f;
}

int32_t CEjectionPlace::addGasEmission(const void* source, float amount)
{
    CControlled* root = rootVehicle();
    return root ? root->addGasEmission(source, amount) : 0;
}
} // namespace SimulationSystem
