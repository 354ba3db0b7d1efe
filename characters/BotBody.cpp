#include "characters/BotBody.h"

#include "characters/BotScript.h"
#include "characters/BotTypes.h"

#include "objects/Controlled.h"
#include "objects/Controller.h"
#include "objects/SimulationHost.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
const MissionManagerSpace::DBLandscape* landscapeOf(ISimulationHost* host)
{
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    return manager ? manager->getDBLandscape() : nullptr;
}
} // namespace

CBotBody::CBotBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CBot(gid, networkType, owner, typeCode), m_Motion(m_Config, landscapeOf(owner))
{
    registerBotScriptFunctions(*this);
}

bool CBotBody::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    m_Config = readBotConfig(reader);
    m_Motion = CBotMotion(m_Config, landscapeOf(getOwner()));
    const bool ok = CBot::init(reader, attributes);
    initPhysiology(reader, getOwner());
    if (reader && !isNetReplica() && getOwner())
    {
        for (int i = 0; i < reader->GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = reader->GetVar(i);
            if (std::strcmp(var->Name, "controller") != 0 || var->AllVals < 1)
                continue;
            // An entry that makes no controller is ignored.
            if (auto* controller = dynamic_cast<CController*>(getOwner()->createObject(var->apVal[0]->Text, 0, attributes)))
                addController(controller);
        }
        // The first controller's kind becomes active.
        if (!getControllers().empty())
            selectController(getControllers().front()->isArtificial());
    }
    uint32_t flags = getInfoFlags() | BOT_INFO_ALIVE;
    if (m_Config.cameraHidden)
        flags |= 0x10;
    setInfoFlags(flags);
    return ok;
}

float CBotBody::seatCanopy() const
{
    return getSeat() ? getSeat()->getCanopyOpen() : 0.0f;
}

void CBotBody::setParent(CPhysicsBody* parent)
{
    CBot::setParent(parent);
    auto* seat = dynamic_cast<CControlled*>(parent);
    setSeat(seat, seat ? seat->getType() : 0);
    const double origin[3] = {0.0, 0.0, 0.0};
    m_Motion.setPosition(origin);
    m_Motion.setTiltRotation({});
    if (isNetReplica())
        return;
    if (seat)
    {
        reselectController(seat->getType());
        m_Motion.setActionState(m_Motion.seatedState(seat->getCanopyOpen()));
    }
    else
        m_Motion.setActionState(BOT_SEATED);
    setActionState(m_Motion.getActionState());
}

void CBotBody::clearParent()
{
    const bool hadSeat = getSeat() != nullptr;
    CBot::clearParent();
    if (hadSeat)
    {
        setSeat(nullptr, 0);
        reselectController(0);
    }
    if (!isNetReplica() && m_Motion.getActionState() != BOT_LEAVING)
    {
        m_Motion.setTumbling(true);
        m_Motion.setActionState(BOT_LEAVING);
    }
    setActionState(m_Motion.getActionState());
}

void CBotBody::setKnockedOut(bool knockedOut)
{
    m_Motion.setKnockedOut(knockedOut, seatCanopy());
    setActionState(m_Motion.getActionState());
}

void CBotBody::readControls(SBotWalkControls& c, int32_t type)
{
    c.crouch = isControlDown(type, BC_DOWN_DOWN);
    c.stand = isControlDown(type, BC_DOWN_UP);
    c.lie = isControlDown(type, BC_LIE);
    c.forward = isControlPressed(type, BC_GO_FORWARD);
    c.backward = isControlPressed(type, BC_GO_BACKWARD);
    c.strafeLeft = isControlPressed(type, BC_GO_LEFT_STRAFE);
    c.strafeRight = isControlPressed(type, BC_GO_RIGHT_STRAFE);
    c.turnLeft = isControlPressed(type, BC_GO_LEFT);
    c.turnRight = isControlPressed(type, BC_GO_RIGHT);
    c.run = isControlPressed(type, BC_RUN);
}

void CBotBody::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    ++m_iTicks;
    m_Motion.setLife(getHealth());
    if (getHead())
    {
        SPhysiologyInput input;
        input.health = getHealth();
        input.alive = !m_Motion.isDead();
        input.playerControlled = isPlayerControlled();
        input.seated = getSeat() != nullptr;
        CBotPhysiology::simulate(timeStep, input);
        setKnockedOut(isKnockedOut());
    }
    m_Motion.setLastDt(timeStep);

    CController* active = getActiveController();
    if (active && getHead() && !m_Motion.isDead() && !getParent())
    {
        SBotWalkControls controls;
        readControls(controls, active->getCurrentType());
        m_Motion.stepControls(controls, getHealth());
        if (m_Motion.wantsWake())
            unfreeze();
    }
    stepBody(timeStep);
    setLife(m_Motion.getLife());
    if (m_Motion.updateLifeState(getParent() != nullptr))
    {
        uint32_t flags = getInfoFlags() & ~BOT_INFO_ALIVE;
        setInfoFlags(m_Motion.isDead() ? flags : flags | BOT_INFO_ALIVE);
        for (CController* controller : getControllers())
            controller->setInputBlocked(m_Motion.isDead());
    }
    if (m_Motion.stepRemovalCountdown())
        markForRemoval(true);
    if (getParent() && active)
        m_Motion.stepSeat(getSeat() != nullptr, seatCanopy(), isControlPressed(active->getCurrentType(), BC_SEAT_TOGGLE));
    setActionState(m_Motion.getActionState());
    if (isPlayerControlled())
        postHealthReport(timeStep);
}

void CBotBody::stepBody(float dt)
{
    if (getParent())
        return;
    m_Motion.stepFree(dt, nullptr);
    if (getHead())
        m_Motion.stepHeadDepth(dt, getHead()->getPosition(), m_iTicks);
}

void CBotBody::postHealthReport(float dt)
{
    if (!m_HealthReport.step(dt, getHealth()) || !getOwner())
        return;
    SBotHealthMessage payload = m_HealthReport.getReported();
    SStructMessage message;
    message.kind = BOT_HEALTH_MESSAGE;
    message.size = static_cast<int32_t>(sizeof payload);
    message.data = &payload;
    getOwner()->postOutMessage(message);
}
} // namespace SimulationSystem
