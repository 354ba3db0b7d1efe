/*
 * Registers head-look axes with an input buffer and stores each returned control in the caller's
 * table under its id, with the curve file chosen by that id.
 */
#include "ai/ground/vehicle/HeadControls.h"

#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"

namespace AI::HeadControls
{
namespace controls = inputinterface::controls;

const char* curveOf(int32_t controlId)
{
    switch (controlId)
    {
    case controls::BC_HEAD_YAW:
        return "LuaScripts/PCCurves/HEAD_AXIS_YAW.cfg";
    case controls::BC_HEAD_PITCH:
        return "LuaScripts/PCCurves/HEAD_AXIS_PITCH.cfg";
    case controls::BC_HEAD_ZOOM:
        return "LuaScripts/PCCurves/DEFAULT_AXIS.cfg";
    default:
        return "";
    }
}

void registerAxes(inputinterface::InputBuffer& buffer, std::vector<inputinterface::IControlValue*>& items,
                  std::span<const int32_t> ids)
{
    // The table must already reach past the largest id, as nothing is resized here. An id without
    // a curve is still registered, with an empty file name.
    for (int32_t id : ids)
        items[static_cast<size_t>(id)] = buffer.regControl(inputinterface::CONTROL_STICK_AXIS,
                                                           inputinterface::getControlName(id), curveOf(id));
}
} // namespace AI::HeadControls
