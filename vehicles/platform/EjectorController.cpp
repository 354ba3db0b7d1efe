/*
 * Works the eject control for a crew member without a player's input. Each control() advances a
 * running countdown or looks for a reason to start one, and starting sets the button that sits in
 * the input table at the index CEjectionPlace::update() reads.
 */
#include "vehicles/platform/EjectorController.h"

#include "vehicles/platform/CrewPlaces.h"

#include "world/CrewCommands.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/EjectOrder.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlIds.h"

#include <algorithm>

namespace SimulationSystem
{
CEjectorController::CEjectorController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CController(gid, owner, typeCode), m_EjectControl(inputinterface::CONTROL_BUTTON, "BC_EJECT", nullptr)
{
    setArtificial(true);
}

bool CEjectorController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // The eject control is the controller's own: it is there with or
    // without an input buffer.
    if (!initController(reader, attributes, inputinterface::CONTROL_TABLE_SIZE))
        registerControls();
    CFGREADER empty;
    const CFGREADER& c = reader ? *reader : empty;
    // The lower limit of 0.1 keeps the division in control() away from zero.
    m_fPreEjectDuration = std::clamp(c.GetVarFloat("PreEjectDuration", 1.0f), 0.1f, 60.0f);
    // NaN passes through the clamp, since its comparisons are all false, and is caught here by
    // being unequal to itself.
    if (!(m_fPreEjectDuration == m_fPreEjectDuration))
        m_fPreEjectDuration = 1.0f;
    m_bAlwaysEject = c.GetVarBoolean("AlwaysEject", false) ? 1 : 0;
    return true;
}

void CEjectorController::registerControls()
{
    auto& items = inputItems();
    if (items.size() <= static_cast<size_t>(CONTROL_EJECT))
        items.resize(static_cast<size_t>(inputinterface::CONTROL_TABLE_SIZE), nullptr);
    // The table holds the address of a member, so the entry is valid only as long as this
    // controller lives.
    items[CONTROL_EJECT] = &m_EjectControl;
}

void CEjectorController::control(float dt)
{
    CController::control(dt);
    // Progress reaches 1 after m_fPreEjectDuration seconds: with 2 s and steps of 0.1 s each adds
    // 0.05, so it takes 20. The step that starts the ejection adds nothing, as this runs before
    // the start.
    if (m_bEjecting)
        m_fProgress = std::min(m_fProgress + dt / m_fPreEjectDuration, 1.0f);
    ++m_iTickCount;
    if (m_bEjecting)
        return;
    if (m_bAlwaysEject)
    {
        startEjection();
        return;
    }
    if (m_iTickCount % kCheckSteps != 0)
        return;
    CBot* bot = getControlledBody();
    CPhysicsBody* place = bot ? bot->getParent() : nullptr;
    // The order is looked up on the seat, so a bot without a controlled body as parent, or a dead
    // one, does not start.
    if (dynamic_cast<CControlled*>(place) && getEjectOrder(place, false) == 0 && bot->isAlive())
        startEjection();
}

void CEjectorController::startEjection()
{
    m_bEjecting = 1;
    m_EjectControl.setValue(kEjectValue);
}

void CEjectorController::propagateCommand(const SScenarioMessage* command)
{
    CController::propagateCommand(command);
    applyCrewCommand(*this, command);
}
} // namespace SimulationSystem
