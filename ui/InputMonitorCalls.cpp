#include "ui/CallArguments.h"
#include "ui/GameInterface.h"

// The live input monitor and the game events the input settings screens
// inject: they work on the game thread's input buffer and the input
// interface, on the window thread.
void CGameInterface::onGetInputActions(SUVarValues& arguments)
{
    m_input.monitor = uicall::isSet(arguments, "state");
    if (!m_input.monitor || m_input.registered)
        return;
    // Once in the host's life: the axes of the map loaded now.
    m_input.registered = true;
    inputinterface::InputBuffer* buffer = gameInputBuffer();
    if (!buffer)
        return;
    for (const input::SInputCurve& curve : m_input.map.curves)
    {
        inputinterface::IControlValue* item = buffer->regControl(uiinput::MONITOR_KIND, curve.action, uiinput::MONITOR_CURVE);
        if (inputinterface::AxisValue* axis = inputinterface::asAxis(item))
            m_input.monitored[curve.action] = axis;
    }
}

void CGameInterface::onSetGameEvent(SUVarValues& arguments)
{
    const int32_t id = input::actionMapper.getEventId(uicall::textOf(arguments, "event"));
    if (input::g_pInputInterface)
        input::g_pInputInterface->sendEvent({id, 1, uicall::floatOr(arguments, "value", 0.0f)});
}

void CGameInterface::pushInputActions()
{
    if (!m_input.monitor)
        return;
    SUVarValuesTable table;
    for (const auto& [action, axis] : m_input.monitored)
    {
        SUVarValues& row = table[-1];
        row["action"] = action;
        row["mode"] = 1;
        row["value"] = static_cast<float>(axis->getCurvedValue());
        row["nValue"] = static_cast<float>(axis->getValue());
    }
    sendTable("setInputActions", table);
}
