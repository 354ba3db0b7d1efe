/*
 * Lends the gunner's fire button to the target selection by emptying its entry in the input table,
 * and puts it back when the selection ends. control() drives this: it ends the selection of an
 * unconscious man, notices a selector that has gone, reads the menu and fire buttons, moves the
 * ray and then runs the turret's own step. An empty entry beside a filled m_pSavedFire is the
 * record that the button is lent out.
 */
#include "vehicles/platform/CommanderInputController.h"

#include "ai/ground/TankCommandsPool.h"
#include "characters/BotBody.h"
#include "turrets/Turret.h"

#include "objects/Bot.h"

#include "platform/input/ControlValue.h"
#include "platform/input/InputBuffer.h"

namespace SimulationSystem
{
namespace
{
// A gunner's consciousness loss at which he is out of action.
constexpr double kOutOfAction = 1.0;
} // namespace

CCommanderInputController::CCommanderInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CTurretInputController(gid, owner, typeCode), CCommanderSelector(owner)
{
}

bool CCommanderInputController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CTurretInputController::init(reader, attributes);
    CCommanderSelector::setCommander(nullptr);
    return true;
}

inputinterface::IControlValue** CCommanderInputController::fireSlot()
{
    auto& items = inputItems();
    return items.size() > static_cast<size_t>(kFireControl) ? &items[kFireControl] : nullptr;
}

bool CCommanderInputController::hasFireEntry()
{
    inputinterface::IControlValue** slot = fireSlot();
    return slot && *slot;
}

void CCommanderInputController::registerControls()
{
    // The base goes first because fireSlot() below reads the table of controls; with no fire entry
    // there, m_pSavedFire becomes null and no button can be lent or returned.
    CTurretInputController::registerControls();
    if (inputinterface::InputBuffer* buffer = getInputBuffer())
    {
        m_pCommandMenu = buffer->regControl(inputinterface::CONTROL_BUTTON, kCommandMenu, "");
        m_pMenuBuffer = buffer;
    }
    inputinterface::IControlValue** slot = fireSlot();
    m_pSavedFire = slot ? *slot : nullptr;
}

void CCommanderInputController::setSelecting(bool on)
{
    CCommanderSelector::setSelecting(on);
    inputinterface::IControlValue** slot = fireSlot();
    // The entry changes when it disagrees with the wish: on with a button present, or off with an
    // empty entry. The trigger is let go first, so that it does not stay pulled once the button
    // changes hands. If the selector could not be made the button is still taken, and the next
    // control() returns it.
    if (slot && (*slot != nullptr) == on)
    {
        if (CTurret* turret = getTurret())
            turret->setTrigger(false);
        *slot = on ? nullptr : m_pSavedFire;
    }
}

void CCommanderInputController::restoreFireControl()
{
    inputinterface::IControlValue** slot = fireSlot();
    if (!slot || *slot || !m_pSavedFire)
        return;
    if (CTurret* turret = getTurret())
        turret->setTrigger(false);
    *slot = m_pSavedFire;
}

void CCommanderInputController::control(float dt)
{
    if (const auto* body = botBodyOf(getControlledBody());
        body && body->getConsciousnessLoss() == kOutOfAction)
    {
        if (hasSelector())
            setSelecting(false);
        return;
    }
    // The selector object was removed from outside: the selection ends.
    if (!hasFireEntry() && !hasSelector())
    {
        CCommanderSelector::setSelecting(false);
        restoreFireControl();
    }
    if (inputinterface::isDown(inputinterface::asButton(m_pCommandMenu)))
        setSelecting(!hasSelector());
    // The saved pointer is read because the table entry is empty during a selection; outside one,
    // confirmTarget() finds no selector and does nothing.
    if (inputinterface::isDown(inputinterface::asButton(m_pSavedFire)))
        confirmTarget();
    updateSelectorPose();
    CTurretInputController::control(dt);
}

void CCommanderInputController::onActivationChanged(bool active)
{
    CCommanderSelector::setSelecting(false);
    restoreFireControl();
    CTurretInputController::onActivationChanged(active);
}

void CCommanderInputController::attach(CBot* body)
{
    CTurretInputController::attach(body);
    setCommander(body);
    if (CTankCommandsPool* pool = CTankCommandsPool::find(getOwner()); pool && body)
        pool->setTableViewer(body->getGID());
}

void CCommanderInputController::detach()
{
    CTurretInputController::detach();
    // The commander is held apart from the controlled body, so the closing state 2 can still name
    // him after the base has detached.
    setCommander(nullptr);
}

void CCommanderInputController::resetInputs()
{
    CTurretInputController::resetInputs();
    if (CTankCommandsPool* pool = CTankCommandsPool::find(getOwner()); pool && getControlledBody())
        pool->removeIssuer(getControlledBody()->getGID());
}

bool CCommanderInputController::uninit()
{
    CCommanderSelector::setSelecting(false);
    restoreFireControl();
    if (CTankCommandsPool* pool = CTankCommandsPool::find(getOwner()))
    {
        if (const CBot* crew = getControlledBody())
            pool->removeIssuer(crew->getGID());
        pool->setTableViewer(-1);
    }
    if (m_pMenuBuffer)
        m_pMenuBuffer->unRegControl(kCommandMenu);
    m_pMenuBuffer = nullptr;
    m_pCommandMenu = nullptr;
    return CTurretInputController::uninit();
}
} // namespace SimulationSystem
