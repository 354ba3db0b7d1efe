/*
 * Lays and fires a vehicle turret with the player's driving controls. setCurrentType resolves the
 * crew's seat to a turret, and control then sends it both axis values each tick and replays the
 * trigger's presses and releases. A null turret pointer, as before binding or after uninit, makes
 * control do nothing.
 */
#include "vehicles/controllers/VehicleTurretInputController.h"

#include "objects/ButtonReplay.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "objects/Bot.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
namespace ids = inputinterface::controls;
} // namespace

const std::vector<SControlEntry>& CVehicleTurretInputController::getControlTable()
{
    static const std::vector<SControlEntry> table = {
        {ids::VC_GAS, "VC_GAS", inputinterface::CONTROL_STICK_AXIS, "LuaScripts/PCCurves/VC_GAS.cfg"},
        {ids::VC_TURN, "VC_TURN", inputinterface::CONTROL_STICK_AXIS, "LuaScripts/PCCurves/VC_TURN.cfg"},
        {ids::VC_BRAKE, "VC_BRAKE", inputinterface::CONTROL_BUTTON, ""},
    };
    return table;
}

CVehicleTurretInputController::CVehicleTurretInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CVehicleTurretController(gid, owner, typeCode)
{
}

bool CVehicleTurretInputController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CVehicleTurretController::init(reader, attributes);
    return true;
}

void CVehicleTurretInputController::registerControls()
{
    m_Registration.registerTable(getInputBuffer(), getControlTable(), inputItems());
}

bool CVehicleTurretInputController::uninit()
{
    CVehicleTurretController::uninit();
    // Takes the same static table as registerControls, so an entry added there is also
    // unregistered here.
    m_Registration.unregisterTable(getControlTable(), inputItems());
    m_pTurret = nullptr;
    return true;
}

void CVehicleTurretInputController::setCurrentType(int32_t typeCode)
{
    CVehicleTurretController::setCurrentType(typeCode);
    const CBot* crew = getControlledBody();
    // The type code is tested before the seat is cast. The cast gives null for an empty seat or a
    // body of another class, so control never drives a wrong object.
    m_pTurret = crew && typeCode == GOT_VEHICLE_TURRET ? dynamic_cast<CVehicleTurret*>(crew->getSeat()) : nullptr;
}

void CVehicleTurretInputController::control(float timeStep)
{
    (void)timeStep;
    CVehicleTurret* turret = m_pTurret;
    if (!turret)
        return;
    const std::vector<inputinterface::IControlValue*>& items = getInputItems();
    turret->setYawCommand(static_cast<float>(curvedAxisValue(controlAt(items, ids::VC_TURN))));
    turret->setPitchCommand(static_cast<float>(curvedAxisValue(controlAt(items, ids::VC_GAS))));
    // Both edges matter: a press alone would leave the trigger at 1, and a click shorter than a
    // tick must still give 1, then 0.
    replayButton(inputinterface::asButton(controlAt(items, ids::VC_BRAKE)),
                 [turret](bool pressed) { turret->setMainTrigger(pressed ? 1.0f : 0.0f); });
}
} // namespace SimulationSystem
