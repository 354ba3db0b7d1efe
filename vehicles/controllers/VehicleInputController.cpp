/*
 * Feeds the player's driving controls into the body the crew member occupies. The controls are
 * registered with the input buffer, setCurrentType caches the seat, and control reads the
 * registered items by id and passes their values on. The cached pointer joins the last two steps:
 * while it is null, control does nothing.
 */
#include "vehicles/controllers/VehicleInputController.h"

#include "objects/ButtonReplay.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"

namespace SimulationSystem
{
namespace
{
namespace ids = inputinterface::controls;
constexpr int32_t kAxis = inputinterface::CONTROL_STICK_AXIS;
constexpr int32_t kButton = inputinterface::CONTROL_BUTTON;

} // namespace

const std::vector<SControlEntry>& CVehicleInputController::getControlTable()
{
    // Built once on first call and shared by all instances, so registration and unregistration
    // walk the same ids.
    static const std::vector<SControlEntry> table = {
        {ids::VC_GAS, "VC_GAS", kAxis, "LuaScripts/PCCurves/VC_GAS.cfg"},
        {ids::VC_TURN, "VC_TURN", kAxis, "LuaScripts/PCCurves/VC_TURN.cfg"},
        {ids::VC_ENGINE_SWITCH, "VC_ENGINE_SWITCH", kButton, ""},
        {ids::VC_BRAKE, "VC_BRAKE", kButton, ""},
        {ids::Landing_Lights, "Landing_Lights", kButton, ""},
    };
    return table;
}

CVehicleInputController::CVehicleInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CVehicleController(gid, owner, typeCode)
{
}

bool CVehicleInputController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    initController(reader, attributes, inputinterface::CONTROL_TABLE_SIZE);
    return true;
}

void CVehicleInputController::createInputs()
{
    m_Registration.registerTable(getInputBuffer(), getControlTable(), inputItems());
}

bool CVehicleInputController::uninit()
{
    CVehicleController::uninit();
    m_Registration.unregisterTable(getControlTable(), inputItems());
    // Not owned, so it is only forgotten; a later control call then returns at once.
    m_pVehicle = nullptr;
    return true;
}

void CVehicleInputController::setCurrentType(int32_t typeCode)
{
    CVehicleController::setCurrentType(typeCode);
    const CBot* crew = getControlledBody();
    // The seat is read here and not again in control, so a change of seat takes effect only with
    // the next call. A missing crew member or another kind of type clears the old binding.
    m_pVehicle = crew && isGroundOrNavalVehicleType(typeCode) ? crew->getSeat() : nullptr;
}

void CVehicleInputController::control(float timeStep)
{
    (void)timeStep;
    CControlled* vehicle = m_pVehicle;
    if (!vehicle)
        return;
    const std::vector<inputinterface::IControlValue*>& items = getInputItems();
    vehicle->setDriveControl(ids::VC_TURN, static_cast<float>(curvedAxisValue(controlAt(items, ids::VC_TURN))));
    vehicle->setDriveControl(ids::VC_GAS, static_cast<float>(curvedAxisValue(controlAt(items, ids::VC_GAS))));
    // The brake is replayed by events, not sampled like the axes: a tap pressed and released
    // between two ticks still gives 1, then 0.
    replayButton(inputinterface::asButton(controlAt(items, ids::VC_BRAKE)), [vehicle](bool pressed) {
        vehicle->setDriveControl(ids::VC_BRAKE, pressed ? 1.0f : 0.0f);
    });
}
} // namespace SimulationSystem
