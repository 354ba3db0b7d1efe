/*
 * Supplies the driver's controllers with their inputs, for a player from one fixed control table
 * and for the AI from the base class alone. Both init methods ask the shared init for a full-size
 * item array. For the player, createInputs then registers the table's controls with the input
 * buffer, and uninit runs the same table again to take them out. Registration and removal must
 * therefore see identical entries, which is why both go through getControlTable.
 */
#include "vehicles/platform/PlatformControllers.h"

#include "platform/input/ControlIds.h"
#include "platform/input/ControlValue.h"

namespace SimulationSystem
{
namespace
{
namespace ids = inputinterface::controls;
constexpr int32_t kAxis = inputinterface::CONTROL_STICK_AXIS;
constexpr int32_t kButton = inputinterface::CONTROL_BUTTON;
// The aircraft controls the platform's devices reuse, by their numbers.
constexpr int32_t kAutoLevelLeft = 1;
constexpr int32_t kAutoLevelRight = 2;
constexpr int32_t kFlapsUp = 22;
constexpr int32_t kFlapsDown = 23;
constexpr int32_t kGear = 24;
// Shared by the pitch and yaw axes of the visor, so a change of this curve affects both.
constexpr const char* kVisorCurve = "LuaScripts/PCCurves/VC_VISOR.cfg";
} // namespace

// The table is built on the first call and then shared by all controllers; the returned reference
// stays valid until the program ends.
const std::vector<SControlEntry>& CPlatformInputController::getControlTable()
{
    // Each row gives number, name, kind and curve, in that order. The number is the index of the
    // value object in the control items, so it has to be unique and below CONTROL_TABLE_SIZE. The
    // five field-of-view rows at the end count up from BC_HEAD_FOV0 and rely on those numbers
    // being consecutive.
    static const std::vector<SControlEntry> table = {
        {ids::BC_HEAD_TRANS_X, "BC_HEAD_TRANS_X", kAxis, ""},
        {ids::BC_HEAD_TRANS_Y, "BC_HEAD_TRANS_Y", kAxis, ""},
        {ids::BC_HEAD_TRANS_Z, "BC_HEAD_TRANS_Z", kAxis, ""},
        {ids::BC_HEAD_ROLL, "BC_HEAD_ROLL", kAxis, ""},
        {ids::BC_HEAD_PITCH, "BC_HEAD_PITCH", kAxis, "LuaScripts/PCCurves/HEAD_AXIS_PITCH.cfg"},
        {ids::BC_HEAD_YAW, "BC_HEAD_YAW", kAxis, "LuaScripts/PCCurves/HEAD_AXIS_YAW.cfg"},
        {ids::BC_HEAD_ZOOM, "BC_HEAD_ZOOM", kAxis, "LuaScripts/PCCurves/DEFAULT_AXIS.cfg"},
        {ids::BC_EJECT, "BC_EJECT", kButton, ""},
        {ids::Canopy_Open_Close, "Canopy_Open_Close", kButton, ""},
        {ids::Window_Open_Close, "Window_Open_Close", kButton, ""},
        {ids::BombDoors_Toggle, "BombDoors_Toggle", kButton, ""},
        {ids::Landing_Lights, "Landing_Lights", kButton, ""},
        {ids::Navigation_Lights, "Navigation_Lights", kButton, ""},
        {ids::Formation_Lights, "Formation_Lights", kButton, ""},
        {ids::All_Engines_Switch, "All_Engines_Switch", kButton, ""},
        {ids::Switch_Radio_Channel, "Switch_Radio_Channel", kButton, ""},
        {ids::VC_GAS, "VC_GAS", kAxis, "LuaScripts/PCCurves/VC_GAS.cfg"},
        {ids::VC_TURN, "VC_TURN", kAxis, "LuaScripts/PCCurves/VC_TURN.cfg"},
        {ids::VC_ENGINE_SWITCH, "VC_ENGINE_SWITCH", kButton, ""},
        {ids::VC_BRAKE, "VC_BRAKE", kButton, ""},
        {ids::VC_GEARUP, "VC_GEARUP", kButton, ""},
        {ids::VC_GEARDOWN, "VC_GEARDOWN", kButton, ""},
        {ids::AttackSiren, "AttackSiren", kButton, ""},
        {ids::WindscreenWipers, "WindscreenWipers", kButton, ""},
        {ids::Cockpit_Lights, "Cockpit_Lights", kButton, ""},
        {ids::TC_VISOR_PITCH, "TC_VISOR_PITCH", kAxis, kVisorCurve},
        {ids::TC_VISOR_YAW, "TC_VISOR_YAW", kAxis, kVisorCurve},
        {ids::TC_VISOR_RESET, "TC_VISOR_RESET", kButton, ""},
        {ids::Radio_Volume_Decrease, "Radio_Volume_Decrease", kButton, ""},
        {ids::Radio_Volume_Increase, "Radio_Volume_Increase", kButton, ""},
        {kAutoLevelLeft, "autolevelflight_to_left", kButton, ""},
        {kAutoLevelRight, "autolevelflight_to_right", kButton, ""},
        {kFlapsUp, "flaps_up", kButton, ""},
        {kFlapsDown, "flaps_dn", kButton, ""},
        {kGear, "gear", kButton, ""},
        {ids::BC_HEAD_FOV0, "BC_HEAD_FOV0", kButton, ""},
        {ids::BC_HEAD_FOV0 + 1, "BC_HEAD_FOV1", kButton, ""},
        {ids::BC_HEAD_FOV0 + 2, "BC_HEAD_FOV2", kButton, ""},
        {ids::BC_HEAD_FOV0 + 3, "BC_HEAD_FOV3", kButton, ""},
        {ids::BC_HEAD_FOV0 + 4, "BC_HEAD_FOV4", kButton, ""},
    };
    return table;
}

CPlatformInputController::CPlatformInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CPlatformController(gid, owner, typeCode)
{
}

bool CPlatformInputController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // The size covers the whole number range and not just the rows of the table, because items are
    // addressed by control number and the numbers have gaps.
    initController(reader, attributes, inputinterface::CONTROL_TABLE_SIZE);
    return true;
}

void CPlatformInputController::createInputs()
{
    // The buffer is remembered before registering, so getRegisteredBuffer tells which one holds
    // the controls.
    m_pRegistered = getInputBuffer();
    m_Registration.registerTable(m_pRegistered, getControlTable(), inputItems());
}

bool CPlatformInputController::uninit()
{
    // The base is shut down first; the control items are still needed by the unregistering that
    // follows.
    CPlatformController::uninit();
    m_Registration.unregisterTable(getControlTable(), inputItems());
    // Only the pointer is dropped, as the buffer belongs to someone else; after this
    // getRegisteredBuffer returns null.
    m_pRegistered = nullptr;
    return true;
}

CPlatformAI::CPlatformAI(int32_t gid, ISimulationHost* owner, int32_t typeCode) : CPlatformController(gid, owner, typeCode)
{
}

bool CPlatformAI::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // The AI gets the same index range as a player, so code that reads a control by number works
    // with either. It does not override createInputs, so the named table above is not registered
    // for it.
    initController(reader, attributes, inputinterface::CONTROL_TABLE_SIZE);
    return true;
}
} // namespace SimulationSystem
